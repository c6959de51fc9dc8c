#include "printlist/ListFileLoader.h"

#include "app/AppError.h"
#include "app/GuardedRoutine.h"
#include "app/PathUtils.h"
#include "app/PointerCode.h"
#include "platform/Dialogs.h"
#include "platform/FileErrors.h"
#include "printlist/ListFileText.h"
#include "printlist/PrintList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readWholeFile(const QString &path)
{
    // Not blocking, so that opening a pipe nobody writes to returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        raiseFileError(errno, path);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        raiseFileError(error, path);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        raiseFileError(EISDIR, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw AppError(
            AppError::PathFileAccessError,
            QStringLiteral("Not a regular file, so it cannot be read as a list: %1").arg(path));
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            raiseFileError(error, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

ListFileLoader::ListFileLoader(Dialogs &dialogs, PrintList &list, PointerAccess pointer)
    : m_dialogs(dialogs), m_list(list), m_pointer(std::move(pointer))
{}

void ListFileLoader::run()
{
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton5_Click "));
    Dialogs::OpenFileRequest request;
    guard.step(100, [&] {
        request.multiSelect = true;
        request.title = QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
        request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    });
    QString answer;
    guard.step(108, [&] { answer = m_dialogs.showOpen(request); });
    if (answer.isEmpty())
        return;
    const QStringList pieces = answer.split(QChar(0));
    // A print run may be going on: its hourglass must come back, not the arrow.
    int foundPointer = DefaultPointer;
    guard.step(114, [&] {
        foundPointer = m_pointer.code();
        m_pointer.set(Hourglass);
    });
    if (pieces.size() == 1) {
        guard.step(118, [&] { ReadListFile(pieces.first()); });
    } else {
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            guard.step(124, [&] {
                ReadListFile(CleanPath(pieces.first() + QLatin1Char('/') + pieces.at(i)));
            });
        }
    }
    guard.step(128, [&] { m_pointer.set(foundPointer); });
}

void ListFileLoader::ReadListFile(const QString &path)
{
    if (!FileExists(path)) {
        m_dialogs.messageBox(QStringLiteral("File not found"), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::None);
        return;
    }
    ListFileText text(readWholeFile(path));
    // Large lists go in by batches, with the window answering in between.
    QElapsedTimer sinceYield;
    sinceYield.start();
    while (!text.atEnd()) {
        m_list.AppendEntries(text.nextEntries(4096));
        if (sinceYield.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceYield.restart();
        }
    }
}
