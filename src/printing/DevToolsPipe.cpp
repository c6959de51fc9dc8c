/*
 * Starts a headless browser as a child process and talks to it over two pipes that become its
 * descriptors 3 and 4. call() ends each JSON message with a NUL, queues it in m_outgoing and
 * writes what the non-blocking pipe takes, a write notifier sending the rest. readMessages()
 * gathers bytes in m_incoming and hands each whole message to handle(), which gives it to the
 * waiting answer in m_pending by id, or emits it as an event. When the process finishes or stop()
 * runs, its process group is killed, unanswered calls get an error and ended() is emitted.
 */
#include "printing/DevToolsPipe.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long the browser is given to close down by itself once its pipe is
// closed, before it is ended.
constexpr int CloseLimitMs = 5000;

// QUILLMOOR_DEVTOOLS_TRACE shows every message, for finding out what a page did.
bool tracing()
{
    // Read once, on the first call; setting the variable later changes nothing.
    static const bool on = !qEnvironmentVariableIsEmpty("QUILLMOOR_DEVTOOLS_TRACE");
    return on;
}

void trace(const char *direction, const QByteArray &message)
{
    if (tracing())
        std::fprintf(stderr, "%s %s\n", direction, message.left(600).constData());
}

// Leaves -1 behind, so a second close does nothing and isRunning() sees the pipe as gone.
void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

DevToolsPipe::DevToolsPipe(QObject *parent) : QObject(parent), m_program(defaultProgram()) {}

DevToolsPipe::~DevToolsPipe()
{
    // Whoever waits for answers may be going too: they are told nothing.
    blockSignals(true);
    // Emptied before stop(), so its failPending() finds no answer to call.
    m_pending.clear();
    stop();
}

QString DevToolsPipe::defaultProgram()
{
    // Debian's launcher only runs the program below it: started directly, the
    // browser is this process's own child.
    const QString installed = QStringLiteral("/usr/lib/chromium/chromium-headless-shell");
    if (QFileInfo(installed).isExecutable())
        return installed;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("chromium-headless-shell"));
    // With nothing found, the bare name is left for QProcess to look up, and start() reports the
    // failure.
    return found.isEmpty() ? QStringLiteral("chromium-headless-shell") : found;
}

void DevToolsPipe::setProgram(const QString &program)
{
    // The same program (the default one named by nothing) keeps the browser running.
    const QString wanted = program.isEmpty() ? defaultProgram() : program;
    // An empty program while the default already runs gives equal strings: the browser is left
    // untouched.
    if (wanted == m_program)
        return;
    // The old program's browser is ended, failing its pending calls; the next start() uses the new
    // name.
    stop();
    m_program = wanted;
}

bool DevToolsPipe::isRunning() const
{
    // The pipe is checked too because closePipes() sets m_toBrowser to -1 while the QProcess may
    // still exist.
    return m_process && m_process->state() != QProcess::NotRunning && m_toBrowser >= 0;
}

qint64 DevToolsPipe::processId() const
{
    return isRunning() ? m_process->processId() : 0;
}

bool DevToolsPipe::start()
{
    if (isRunning())
        return true;
    // Clears what a browser that ended by itself left: process object, profile and pipes.
    stop();
    m_problem.clear();
    // Each start gets a fresh profile folder, removed again when m_profile is reset.
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/quillmoor-browser-XXXXXX"));
    if (!m_profile->isValid()) {
        m_problem = QStringLiteral("no private folder for the browser's profile: ") +
                    m_profile->errorString();
        return false;
    }
    // Our ends of the pipes stay here; the browser's ends become its 3 and 4.
    int commands[2];
    int answers[2];
    // Index 0 of each pair is its read end, 1 its write end; close-on-exec keeps all four from the
    // browser until the child modifier duplicates its two onto 3 and 4, which dup2 leaves open
    // across exec.
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return false;
    }
    const int browserReads = commands[0];
    const int browserWrites = answers[1];
    m_toBrowser = commands[1];
    m_fromBrowser = answers[0];
    ::fcntl(m_toBrowser, F_SETFL, O_NONBLOCK);
    ::fcntl(m_fromBrowser, F_SETFL, O_NONBLOCK);

    QStringList arguments{QStringLiteral("--remote-debugging-pipe"),
                          QStringLiteral("--user-data-dir=") + m_profile->path(),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          // Hidden pages work as a shown one does: their
                          // timers are not throttled, their renderers not
                          // lowered in priority.
                          QStringLiteral("--disable-background-timer-throttling"),
                          QStringLiteral("--disable-renderer-backgrounding"),
                          QStringLiteral("--disable-backgrounding-occluded-windows"),
                          QStringLiteral("--disable-dev-shm-usage"),
                          QStringLiteral("--hide-scrollbars"), QStringLiteral("--mute-audio"),
                          // Pages are laid out as on a desktop screen.
                          QStringLiteral("--window-size=1280,1024")};
    // The sandbox cannot start for root (containers, CI).
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    if (qEnvironmentVariableIsEmpty("QUILLMOOR_BROWSER_LOG"))
        m_process->setStandardErrorFile(QProcess::nullDevice());
    else
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child, between fork and exec.
    m_process->setChildProcessModifier([browserReads, browserWrites] {
        // Out of the terminal's process group; gone if this process goes.
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Moved out of the way first, so that neither lands on the other.
        const int reads = ::fcntl(browserReads, F_DUPFD_CLOEXEC, 10);
        const int writes = ::fcntl(browserWrites, F_DUPFD_CLOEXEC, 10);
        ::dup2(reads, 3);
        ::dup2(writes, 4);
    });
    // Both a normal end and a failed start go to onFinished().
    connect(m_process.get(), &QProcess::finished, this, &DevToolsPipe::onFinished);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFinished();
    });
    // After the start this process closes its copies of the browser's ends; left open, the read
    // end would never report end of file when the browser exits.
    m_process->start();
    ::close(browserReads);
    ::close(browserWrites);
    if (!m_process->waitForStarted()) {
        m_problem =
            QStringLiteral("%1 could not be started: %2").arg(m_program, m_process->errorString());
        closePipes();
        return false;
    }
    // The read notifier stays on while the browser runs; the write notifier only while a full pipe
    // holds back m_outgoing.
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fromBrowser, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &DevToolsPipe::readMessages);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_toBrowser, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &DevToolsPipe::writeQueued);
    emit started();
    return true;
}

void DevToolsPipe::call(const QString &method, const QJsonObject &params, const QString &sessionId,
                        QObject *context, Answer answer)
{
    // When no browser can be started, the answer gets the error at once, before call() returns.
    if (!isRunning() && !start()) {
        if (answer)
            answer({},
                   m_problem.isEmpty() ? QStringLiteral("the browser is not running") : m_problem);
        return;
    }
    // m_nextId survives stop() and start(), so ids are not reused while this object lives.
    const qint64 id = m_nextId++;
    QJsonObject message{{QStringLiteral("id"), id},
                        {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QStringLiteral("sessionId"), sessionId);
    // Without an answer no entry is kept; handle() then finds no id and drops the reply.
    if (answer)
        m_pending.insert(id, Pending{context, context != nullptr, std::move(answer)});
    const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    trace(">>", text);
    m_outgoing += text;
    // Compact JSON escapes control characters, so the NUL can only mark the end of this message.
    m_outgoing += '\0';
    writeQueued();
}

void DevToolsPipe::writeQueued()
{
    // A partial write removes only what went; the rest waits for the notifier.
    while (!m_outgoing.isEmpty() && m_toBrowser >= 0) {
        const ssize_t written =
            ::write(m_toBrowser, m_outgoing.constData(), size_t(m_outgoing.size()));
        if (written > 0) {
            m_outgoing.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        // The browser closed its end: it is going.
        m_outgoing.clear();
        break;
    }
    // Off whenever nothing waits, so the notifier does not fire on an always-writable pipe.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void DevToolsPipe::readMessages()
{
    char chunk[65536];
    for (;;) {
        // Reads until the pipe is empty (an error such as EAGAIN) or at end of file.
        const ssize_t got = ::read(m_fromBrowser, chunk, sizeof chunk);
        if (got > 0) {
            m_incoming.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // End of file: the browser closed descriptor 4; onFinished() follows when its process
        // ends.
        if (got == 0 && m_readNotifier)
            m_readNotifier->setEnabled(false); // the browser is ending
        break;
    }
    qsizetype end;
    // A handler may stop the browser: the buffer is then empty.
    while ((end = m_incoming.indexOf('\0')) >= 0) {
        const QByteArray message = m_incoming.left(end);
        m_incoming.remove(0, end + 1);
        handle(message);
    }
}

void DevToolsPipe::handle(const QByteArray &message)
{
    trace("<<", message);
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.contains(QStringLiteral("id"))) {
        // JSON numbers are read as doubles; ids below 2^53 come back exact.
        const auto found = m_pending.find(qint64(object.value(QStringLiteral("id")).toDouble()));
        if (found == m_pending.end())
            return;
        // Taken out before the answer runs, so an answer that calls again or stops the browser
        // cannot meet this entry.
        const Pending pending = std::move(found.value());
        m_pending.erase(found);
        if (pending.hasContext && !pending.context)
            return;
        const QJsonObject error = object.value(QStringLiteral("error")).toObject();
        // An error with no message still gives "error", so a failed call never gets an empty
        // error.
        const QString problem =
            object.contains(QStringLiteral("error"))
                ? error.value(QStringLiteral("message")).toString(QStringLiteral("error"))
                : QString();
        pending.answer(object.value(QStringLiteral("result")).toObject(), problem);
        return;
    }
    // A message without an id is an event; one that fails to parse gives an empty object and an
    // event with an empty method.
    emit eventArrived(object.value(QStringLiteral("method")).toString(),
                      object.value(QStringLiteral("params")).toObject(),
                      object.value(QStringLiteral("sessionId")).toString());
}

void DevToolsPipe::failPending(const QString &error)
{
    // Swapped out first, so calls made from these answers land in a fresh table and are not failed
    // here.
    const QHash<qint64, Pending> pending = std::exchange(m_pending, {});
    for (const Pending &call : pending) {
        if (!call.hasContext || call.context)
            call.answer({}, error);
    }
}

void DevToolsPipe::closePipes()
{
    m_readNotifier.reset();
    m_writeNotifier.reset();
    closeDescriptor(m_toBrowser);
    closeDescriptor(m_fromBrowser);
    m_incoming.clear();
    m_outgoing.clear();
}

void DevToolsPipe::onFinished()
{
    if (!m_process)
        return;
    // Open pipes mean this end has not been reported yet; otherwise only the group kill below
    // runs.
    const bool wasRunning = m_toBrowser >= 0;
    closePipes();
    // What the browser started goes with it.
    if (m_process->processId() > 0)
        ::kill(-pid_t(m_process->processId()), SIGKILL);
    if (!wasRunning)
        return;
    failPending(QStringLiteral("the browser ended"));
    emit ended();
}

void DevToolsPipe::kill()
{
    // Kills the same group as onFinished(), closing no pipe and waiting for nothing.
    if (m_process && m_process->processId() > 0)
        ::kill(-pid_t(m_process->processId()), SIGKILL);
}

void DevToolsPipe::stop()
{
    if (!m_process)
        return;
    // Taken now: once reset, the process and its id are gone.
    const auto group = pid_t(m_process->processId());
    const bool wasRunning = m_toBrowser >= 0;
    // Disconnected first so the wait below does not run onFinished() and report the end twice.
    disconnect(m_process.get(), nullptr, this, nullptr);
    // A closed pipe tells the browser to close down; it is ended past the limit.
    closePipes();
    // Up to five seconds to close down, then killed and waited for as long again.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(CloseLimitMs)) {
        m_process->kill();
        m_process->waitForFinished(CloseLimitMs);
    }
    // Ends processes the browser left in its group, even when it exited itself.
    if (group > 0)
        ::kill(-group, SIGKILL);
    m_process.reset();
    // Deletes the profile folder, only now that the browser no longer uses it.
    m_profile.reset();
    if (wasRunning) {
        failPending(QStringLiteral("the browser ended"));
        emit ended();
    }
}
