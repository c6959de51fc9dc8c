/*
 * Runs the built print program as a child process on the offscreen platform, against a CUPS
 * scheduler isolated in a temporary folder. Checks cover the exit status, standard error, the
 * JSON-lines report, and the PDF, title and options files that two capture queues keep per job.
 * initTestCase must run first: it creates both queues, joins them in a class and makes a named
 * pipe, and cleanupTestCase deletes the class and queues. Pages come from TestWebServer objects
 * inside this process, so runPrint waits in a local event loop that keeps them answering. Tests
 * that only write PDFs point CUPS_SERVER at a socket path nothing here creates.
 */
#include "support/CaptureQueues.h"
#include "support/PdfText.h"
#include "support/TestWebServer.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// quillmoor-print as a script runs it, against a real CUPS scheduler with
// capture queues and a class of two, and pages served by the test itself.
class TestQuillmoorPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mixedListPrintsWhatLoadsInOrder();
    void jobOptionsReachTheJob();
    void waitFollowsJobsToTheEnd();
    void pdfDirNeedsNoPrinter();
    void badCommandLines_data();
    void badCommandLines();
    void noPrinterExitsBeforeRendering();
    void folderOfSeveralExtensions();
    void classSpreadsJobsOverItsQueues();
    void savedOptionsComeFirst();
    void stopSignalsLeaveARowForEveryEntry_data();
    void stopSignalsLeaveARowForEveryEntry();
    void killedRunKeepsItsFinishedRows();
    void resumePrintsOnlyWhatIsLeft();
    void rootNeedsNoVariable();
    void reportTellsWhatHappened();
    void passwordInAnAddressIsNeverShown();
    void folderScanHidesNothing();
    void entriesThatNameNothingPrintNothing();
    void instanceOptionsApply();
    void pdfFilesAskNoPrintService_data();
    void pdfFilesAskNoPrintService();
    void pagesPrintWhatTheirScriptsShow_data();
    void pagesPrintWhatTheirScriptsShow();
    void cookiesAndHeadersReachTheEntriesOwnHosts_data() { addForeignFrameRows(); }
    void cookiesAndHeadersReachTheEntriesOwnHosts();
    void httpLogin_data();
    void httpLogin();
    void loginGoesToTheEntriesSitesOnly_data() { addForeignFrameRows(); }
    void loginGoesToTheEntriesSitesOnly();
    void readersStyleAndScriptsOff();
    void pageSetupAsAsked_data();
    void pageSetupAsAsked();
    void marginsAndScaleMoveTheText();
    void savedPageSetupShapesThePrint();
    void endsAfterItsEngineProcesses();
    void headerAndFooterOnEveryPage_data();
    void headerAndFooterOnEveryPage();
    void pagesPastTheEndPrintNothing_data();
    void pagesPastTheEndPrintNothing();
    void renderLimitIsSet();

private:
    struct Result
    {
        // -1 means a crash, death by signal, or a run still going after two minutes. errors holds
        // standard error and stays empty in the last case.
        int status = -1;
        QString errors;
    };
    // Runs the program while this test's event loop keeps serving pages;
    // started() is called once it runs.
    QRectF textBoundsWith(const QStringList &options);
    // Saves the options for the queue as lpoptions does; the file's path.
    QString saveOptions(const QString &queue, const QByteArray &options);
    // An empty cupsServer leaves CUPS_SERVER as this process has it. started gets the running
    // process before the wait begins, for example to set timers that signal it.
    Result runPrint(const QStringList &arguments, const QByteArray &cupsServer = QByteArray(),
                    const std::function<void(QProcess &)> &started = {});
    // Runs a CUPS administration command and returns whether it succeeded. cleanupTestCase ignores
    // the result.
    static bool administer(const QString &program, const QStringList &arguments)
    {
        return CaptureQueues::administer(program, arguments);
    }
    QStringList captured(const QString &queue, const QString &suffix = "pdf") const;
    QByteArray capturedFile(const QString &queue, const QString &name) const;
    QList<QJsonObject> report(const QString &path) const;
    QString writePage(const QString &name, const QString &marker);
    static void addForeignFrameRows();

    // Holds each queue's capture folder, the pages, reports, named pipe and saved options. It
    // lasts for the whole test object, so captures from earlier tests remain, and tests count new
    // ones against a before value.
    QTemporaryDir m_dir;
    QString m_queueA;
    QString m_queueB;
    // The class whose members are both queues, so a job sent to it may land in either.
    QString m_class;
};

void TestQuillmoorPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without a usable scheduler, the whole test case fails here with a hint.
    QVERIFY2(CaptureQueues::isolate(m_dir.path()),
             "no CUPS scheduler: tools/start-test-cups.sh starts one");
    // The process id in the names keeps the queues of separate runs on one scheduler apart.
    const QString suffix = QString::number(getpid());
    m_queueA = "quillmoor-cli-a-" + suffix;
    m_queueB = "quillmoor-cli-b-" + suffix;
    m_class = "quillmoor-cli-class-" + suffix;
    for (const QString &queue : {m_queueA, m_queueB}) {
        // Each queue keeps its jobs in a folder of m_dir named after it. lpadmin -c makes the
        // queue a member of the class, creating the class with the first member.
        QVERIFY(CaptureQueues::add(queue, m_dir.filePath(queue)));
        QVERIFY(administer("lpadmin", {"-p", queue, "-c", m_class}));
    }
    // The class is enabled and set to accept jobs only once both members belong to it.
    QVERIFY(administer("cupsenable", {m_class}));
    QVERIFY(administer("cupsaccept", {m_class}));
    // The named pipe for the bad-line row that gives a pipe as the report.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600), 0);
}

void TestQuillmoorPrint::cleanupTestCase()
{
    // The class is deleted before its member queues.
    administer("lpadmin", {"-x", m_class});
    for (const QString &queue : {m_queueA, m_queueB})
        administer("lpadmin", {"-x", queue});
}

TestQuillmoorPrint::Result
TestQuillmoorPrint::runPrint(const QStringList &arguments, const QByteArray &cupsServer,
                             const std::function<void(QProcess &)> &started)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program render without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!cupsServer.isEmpty())
        environment.insert("CUPS_SERVER", QString::fromLocal8Bit(cupsServer));
    process.setProcessEnvironment(environment);
    // A process group of its own, so a test may signal all of it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop ends when the program finishes or after 120 s, whichever is first.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM), arguments);
    // started runs only if the process really started, and before the loop, so any timers it sets
    // fire while the loop runs.
    if (started && process.waitForStarted())
        started(process);
    loop.exec();
    // A program still running after two minutes is killed and reported as status -1 with no errors
    // text.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash or death by signal also gives -1, which is how SIGKILL in
    // killedRunKeepsItsFinishedRows shows up.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList TestQuillmoorPrint::captured(const QString &queue, const QString &suffix) const
{
    // Names the files with this suffix in the queue's capture folder. Tests use the count, and the
    // last name as the newest job.
    return CaptureQueues::captured(m_dir.filePath(queue), suffix);
}

QByteArray TestQuillmoorPrint::capturedFile(const QString &queue, const QString &name) const
{
    QFile file(m_dir.filePath(queue + "/" + name));
    // Returns an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QJsonObject> TestQuillmoorPrint::report(const QString &path) const
{
    QFile file(path);
    QList<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Yields one object per non-empty line. A line that is not JSON still counts, as an empty
    // object, and resumePrintsOnlyWhatIsLeft counts on that.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

QString TestQuillmoorPrint::saveOptions(const QString &queue, const QByteArray &options)
{
    // The user's saved options for the queue, as lpoptions writes them.
    QDir().mkpath(m_dir.filePath("home/.cups"));
    QFile saved(m_dir.filePath("home/.cups/lpoptions"));
    if (!saved.open(QIODevice::WriteOnly))
        return QString();
    // A single Dest line replaces the whole file. Callers remove it right after their run, so
    // later runs find no saved options.
    saved.write("Dest " + queue.toUtf8() + " " + options + "\n");
    return saved.fileName();
}

QString TestQuillmoorPrint::writePage(const QString &name, const QString &marker)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The page holds only the marker in an h1, and the charset meta makes the engine read it as
    // UTF-8. An empty path comes back if the file cannot be written.
    file.write(QStringLiteral("<html><head><meta charset='utf-8'></head><body><h1>%1</h1>"
                              "</body></html>")
                   .arg(marker)
                   .toUtf8());
    return file.fileName();
}

void TestQuillmoorPrint::mixedListPrintsWhatLoadsInOrder()
{
    TestWebServer server;
    server.route("/served.html", TestWebServer::page("<h1>SERVEDMARK</h1>"));
    // This route never answers, so with --timeout 2 its entry is skipped as a timeout.
    TestWebServer::Reply never;
    never.answers = false;
    server.route("/never.html", never);
    // The six entries are a local page, a local page with a non-ASCII name, a served page, a path
    // the server lacks, a file that does not exist, and the silent route. The first three print
    // and the rest are skipped.
    const QStringList entries = {
        writePage("local.html", "LOCALMARK"), writePage("Grüße Straße.html", "GRUSSMARK"),
        server.url("/served.html"),           server.url("/gone.html"),
        m_dir.filePath("missing.html"),       server.url("/never.html")};
    QFile list(m_dir.filePath("mixed.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // One entry per line in UTF-8, so the non-ASCII path reaches the program unchanged.
    list.write(entries.join("\n").toUtf8() + "\n");
    list.close();
    const QString reportPath = m_dir.filePath("mixed.jsonl");
    const Result result = runPrint(
        {"-d", m_queueA, "--list", list.fileName(), "--timeout", "2", "--report", reportPath});
    // Status 1 because some entries were skipped even though the run went through.
    QCOMPARE(result.status, 1);

    // Jobs may reach the capture folder after the program has exited, so the count is polled for
    // up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueA).size(), 3, 30000);
    const QStringList jobs = captured(m_queueA);
    const QStringList markers = {"LOCALMARK", "GRUSSMARK", "SERVEDMARK"};
    // Captures follow entry order. Job i carries marker i, and its .title file holds entry i
    // exactly as listed.
    for (int i = 0; i < 3; ++i) {
        QString title = jobs.at(i);
        title.replace(".pdf", ".title");
        QCOMPARE(QString::fromUtf8(capturedFile(m_queueA, title)), entries.at(i));
        QVERIFY(pdfText(capturedFile(m_queueA, jobs.at(i))).contains(markers.at(i)));
    }
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 6);
    const QStringList outcomes = {"printed", "printed", "printed", "skipped", "skipped", "skipped"};
    const QStringList reasons = {"", "", "", "http-404", "not-found", "timeout"};
    // Every entry has a row, skipped or not, indexed from 1 in list order. Printed entries have an
    // empty reason.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(lines.at(i).value("index").toInt(), i + 1);
        QCOMPARE(lines.at(i).value("entry").toString(), entries.at(i));
        QCOMPARE(lines.at(i).value("outcome").toString(), outcomes.at(i));
        QCOMPARE(lines.at(i).value("reason").toString(), reasons.at(i));
    }
    // A printed row carries the scheduler's job id and its page count, one here.
    QVERIFY(lines.at(0).value("job_id").toInt() > 0);
    QCOMPARE(lines.at(0).value("pages").toInt(), 1);
}

void TestQuillmoorPrint::jobOptionsReachTheJob()
{
    // Earlier tests may have left options files, so the check waits for one more than were there
    // before.
    const QStringList before = captured(m_queueB, "options");
    const QString page = writePage("options.html", "OPTIONSMARK");
    // -q keeps output quiet. Both -n 2, as copies=2, and the -o value must reach the options file
    // the queue saw.
    const Result result =
        runPrint({"-d", m_queueB, "-n", "2", "-o", "sides=two-sided-long-edge", "-q", page});
    QCOMPARE(result.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueB, "options").size(), before.size() + 1, 30000);
    const QString options =
        QString::fromUtf8(capturedFile(m_queueB, captured(m_queueB, "options").last()));
    QVERIFY2(options.contains("copies=2"), qPrintable(options));
    QVERIFY2(options.contains("sides=two-sided-long-edge"), qPrintable(options));
}

void TestQuillmoorPrint::waitFollowsJobsToTheEnd()
{
    const QString reportPath = m_dir.filePath("wait.jsonl");
    // --wait keeps the program until each job has ended, so every row can report the job
    // completed.
    const Result result = runPrint({"-d", m_queueA, "--wait", "-q", "--report", reportPath,
                                    writePage("w1.html", "W1"), writePage("w2.html", "W2")});
    QCOMPARE(result.status, 0);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 2);
    for (const QJsonObject &line : lines)
        QCOMPARE(line.value("job_state").toString(), QStringLiteral("completed"));
}

void TestQuillmoorPrint::pdfDirNeedsNoPrinter()
{
    const QString folder = m_dir.filePath("pdfs");
    // CUPS_SERVER names a socket nothing creates, so this run can succeed only without a
    // scheduler.
    const Result result = runPrint({"--pdf-dir", folder, "-q", writePage("p1.html", "PDFONE"),
                                    writePage("Ünïcode p2.html", "PDFTWO")},
                                   m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Files are numbered in entry order and named after the entry's file name. The space became an
    // underscore and the non-ASCII letters stayed.
    QCOMPARE(files, QStringList({"0001-p1.html.pdf", "0002-Ünïcode_p2.html.pdf"}));
    QFile second(QDir(folder).filePath(files.at(1)));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QVERIFY(pdfText(second.readAll()).contains("PDFTWO"));
}

void TestQuillmoorPrint::badCommandLines_data()
{
    // Every check of the options has a row in tst_printoptions; these show
    // the exit status and a problem found only once the program runs.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown option") << QStringList({"--colour", "x.html"}) << "colour";
    QTest::newRow("no entries") << QStringList() << "no entries";
    QTest::newRow("report that is a pipe")
        << QStringList({"--report", m_dir.filePath("pipe"), "x.html"}) << "not a regular file";
    QTest::newRow("browser that cannot be started")
        << QStringList({"--pdf-dir", "/tmp", "--browser", "/nonexistent/chromium", "x.html"})
        << "/nonexistent/chromium";
}

void TestQuillmoorPrint::badCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const Result result = runPrint(arguments);
    // A bad command line exits with status 2 and names the problem on standard error.
    QCOMPARE(result.status, 2);
    QVERIFY2(result.errors.contains(named), qPrintable(result.errors));
}

void TestQuillmoorPrint::noPrinterExitsBeforeRendering()
{
    TestWebServer server;
    server.route("/page.html", TestWebServer::page("<p>never rendered</p>"));
    // With no reachable scheduler, the run ends with status 3 and says the scheduler cannot be
    // reached.
    const Result unreachable =
        runPrint({server.url("/page.html")}, m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(unreachable.status, 3);
    QVERIFY2(unreachable.errors.contains("cannot be reached"), qPrintable(unreachable.errors));
    // An unknown queue also gives status 3, and the message names the queue.
    const Result unknown = runPrint({"-d", "quillmoor-no-such-queue", server.url("/page.html")});
    QCOMPARE(unknown.status, 3);
    QVERIFY2(unknown.errors.contains("quillmoor-no-such-queue"), qPrintable(unknown.errors));
    // Neither run asked for the page, so the printer check happens before any load.
    QVERIFY(server.requests().isEmpty());
}

void TestQuillmoorPrint::classSpreadsJobsOverItsQueues()
{
    const int beforeA = int(captured(m_queueA).size());
    const int beforeB = int(captured(m_queueB).size());
    QStringList pages;
    for (int i = 0; i < 6; ++i)
        pages << writePage(QStringLiteral("class-%1.html").arg(i),
                           QStringLiteral("CLASS%1").arg(i));
    // --wait-jobs follows the six jobs before the program exits.
    const Result result = runPrint(QStringList({"-d", m_class, "-q", "--wait-jobs"}) + pages);
    QCOMPARE(result.status, 0);
    // The sum is polled first, so the per-queue checks run only once all six jobs are in. A rise
    // in each queue shows the class spread the jobs.
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueA).size() + captured(m_queueB).size(),
                              beforeA + beforeB + 6, 30000);
    QVERIFY(captured(m_queueA).size() > beforeA);
    QVERIFY(captured(m_queueB).size() > beforeB);
}

void TestQuillmoorPrint::savedOptionsComeFirst()
{
    const QString lpoptions = saveOptions(m_queueB, "sides=two-sided-short-edge media=A5");
    QVERIFY(!lpoptions.isEmpty());
    const QString page = writePage("saved.html", "SAVEDMARK");
    const int before = int(captured(m_queueB, "options").size());
    // The saved line sets sides and media=A5, and -o media=A4 on the command line must replace
    // only the media. The saved sides must still reach the job.
    QCOMPARE(runPrint({"-d", m_queueB, "-q", "-o", "media=A4", page}).status, 0);
    // Removed before the check, so a failing comparison cannot leave saved options behind for
    // later tests.
    QFile::remove(lpoptions);
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueB, "options").size(), before + 1, 30000);
    const QString options =
        QString::fromUtf8(capturedFile(m_queueB, captured(m_queueB, "options").last()));
    QVERIFY2(options.contains("sides=two-sided-short-edge"), qPrintable(options));
    QVERIFY2(options.contains("media=A4") && !options.contains("media=A5"), qPrintable(options));
}

void TestQuillmoorPrint::stopSignalsLeaveARowForEveryEntry_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<bool>("toGroup");
    QTest::addColumn<QStringList>("outcomes");
    const QStringList finished = {"printed", "not-started", "not-started"};
    // Every row expects exit status 130. One signal lets the current document finish and marks the
    // rest not-started. A second signal stops the current document at once.
    QTest::newRow("Ctrl+C: the current document is finished")
        << int(SIGINT) << 1 << false << finished;
    QTest::newRow("SIGTERM: the same") << int(SIGTERM) << 1 << false << finished;
    QTest::newRow("Ctrl+C twice: stopped at once")
        << int(SIGINT) << 2 << false << QStringList({"stopped", "not-started", "not-started"});
    // As a terminal's Ctrl+C and timeout send them: the engine's processes get one too.
    QTest::newRow("Ctrl+C to the whole group") << int(SIGINT) << 1 << true << finished;
    QTest::newRow("SIGTERM to the whole group") << int(SIGTERM) << 1 << true << finished;
    QTest::newRow("SIGHUP to the whole group") << int(SIGHUP) << 1 << true << finished;
}

void TestQuillmoorPrint::stopSignalsLeaveARowForEveryEntry()
{
    QFETCH(int, signalNumber);
    QFETCH(int, signalCount);
    QFETCH(bool, toGroup);
    QFETCH(QStringList, outcomes);
    TestWebServer server;
    // The page answers only after 4 s, so signals at 1 s and 1.2 s arrive while the first entry is
    // still loading.
    TestWebServer::Reply slow = TestWebServer::page("<h1>SLOWMARK</h1>");
    slow.delayMs = 4000;
    server.route("/slow.html", slow);
    const QString reportPath = m_dir.filePath("interrupted.jsonl");
    const Result result = runPrint(
        {"-d", m_queueA, "--report", reportPath, server.url("/slow.html"),
         writePage("after-interrupt.html", "NEVERPRINTED"), server.url("/slow.html")},
        QByteArray(), [&](QProcess &process) {
            // While the first entry loads.
            for (int i = 0; i < signalCount; ++i)
                QTimer::singleShot(1000 + 200 * i, &process, [&process, signalNumber, toGroup] {
                    // A negative pid signals the whole process group that runPrint made with
                    // setpgid, engine processes included. The timers use the process as context,
                    // so none fires after runPrint has destroyed it.
                    const auto pid = pid_t(process.processId());
                    ::kill(toGroup ? -pid : pid, signalNumber);
                });
        });
    // Status 130 whether the first document was finished or stopped.
    QCOMPARE(result.status, 130);
    QVERIFY2(result.errors.contains("stopping after the current document"),
             qPrintable(result.errors));
    const QList<QJsonObject> lines = report(reportPath);
    // There is still one row per entry, the unreached ones written as not-started.
    QCOMPARE(lines.size(), outcomes.size());
    for (int i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(lines.at(i).value("index").toInt(), i + 1);
        QCOMPARE(lines.at(i).value("outcome").toString(), outcomes.at(i));
    }
    // Standard error sums the run up, for example "1 printed" and "2 not started" after one
    // signal.
    const QString summary = outcomes.first() == "printed" ? "1 printed" : "1 stopped";
    QVERIFY2(result.errors.contains(summary) && result.errors.contains("2 not started"),
             qPrintable(result.errors));
}

void TestQuillmoorPrint::killedRunKeepsItsFinishedRows()
{
    TestWebServer server;
    TestWebServer::Reply never;
    never.answers = false;
    server.route("/never.html", never);
    const QString reportPath = m_dir.filePath("killed.jsonl");
    // Rows left by an earlier run at this path would be counted too.
    QFile::remove(reportPath);
    const QString folder = m_dir.filePath("killed-pdfs");
    const Result result =
        runPrint({"--pdf-dir", folder, "-q", "--jobs", "1", "--report", reportPath,
                  writePage("k1.html", "KILLONE"), writePage("k2.html", "KILLTWO"),
                  server.url("/never.html")},
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit(), [&](QProcess &process) {
                     // Killed hard as soon as two rows are in: nothing may be written after that.
                     auto *poll = new QTimer(&process);
                     // Polled every 50 ms. The third entry never answers, so the run is still busy
                     // when the second row appears and the kill arrives.
                     connect(poll, &QTimer::timeout, &process, [this, &process, reportPath] {
                         if (report(reportPath).size() >= 2)
                             ::kill(pid_t(process.processId()), SIGKILL);
                     });
                     poll->start(50);
                 });
    // SIGKILL ends the process as a crash, which runPrint turns into -1.
    QCOMPARE(result.status, -1);
    const QList<QJsonObject> lines = report(reportPath);
    // Exactly the two rows seen before the kill remain, and both are whole. PDF output marks a
    // finished entry as written.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).value("outcome").toString(), QStringLiteral("written"));
    QCOMPARE(lines.at(1).value("entry").toString(), m_dir.filePath("k2.html"));
}

void TestQuillmoorPrint::resumePrintsOnlyWhatIsLeft()
{
    const QStringList pages = {writePage("r1.html", "RESUMEONE"), writePage("r2.html", "RESUMETWO"),
                               writePage("r3.html", "RESUMETHREE")};
    const QString reportPath = m_dir.filePath("resume.jsonl");
    QFile earlier(reportPath);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // The first entry printed, the second failed, the third never started;
    // a note of the user's; then a row cut short by a killed run.
    const QByteArray earlierText =
        "{\"index\":1,\"entry\":\"" + pages.at(0).toUtf8() +
        "\",\"outcome\":\"printed\"}\n"
        "{\"index\":2,\"entry\":\"" +
        pages.at(1).toUtf8() +
        "\",\"outcome\":\"failed\"}\n"
        "{\"index\":3,\"entry\":\"" +
        pages.at(2).toUtf8() + "\",\"outcome\":\"not-started\"}\n# run by hand\n{\"index\":3,\"ent";
    earlier.write(earlierText);
    earlier.close();
    const QString folder = m_dir.filePath("resumed-pdfs");
    // The same three pages are given again, and the earlier report decides which are still to do.
    const Result result =
        runPrint(QStringList({"--pdf-dir", folder, "--resume", reportPath}) + pages,
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    // Only entries 2 and 3 are written, and each keeps its entry number in the file name.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({"0002-r2.html.pdf", "0003-r3.html.pdf"}));
    // A resume only adds: every earlier line stays as it was.
    QFile after(reportPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // A line break now follows the cut row, so the new rows start on lines of their own.
    QVERIFY(after.readAll().startsWith(earlierText + "\n"));
    const QList<QJsonObject> lines = report(reportPath);
    // The count is seven: the five earlier lines (the note and the cut row count as empty
    // objects), then rows for entries 2 and 3 at positions 5 and 6.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(5).value("index").toInt(), 2);
    QCOMPARE(lines.at(5).value("outcome").toString(), QStringLiteral("written"));
    QCOMPARE(lines.at(6).value("index").toInt(), 3);
    // Standard error also counts what the earlier run had printed.
    QVERIFY2(result.errors.contains("1 printed before"), qPrintable(result.errors));

    // Everything is printed now: a second resume prints nothing.
    const Result again =
        runPrint(QStringList({"--pdf-dir", folder, "-q", "--resume", reportPath}) + pages,
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Entries 2 and 3 now have rows as well, so nothing is left, the run succeeds, and no line is
    // added.
    QCOMPARE(again.status, 0);
    QCOMPARE(report(reportPath).size(), 7);
}

void TestQuillmoorPrint::rootNeedsNoVariable()
{
    if (geteuid() != 0)
        QSKIP("the browser's sandbox runs for other users");
    const QString folder = m_dir.filePath("root-pdfs");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed here, unlike in runPrint, and the program must still write the
    // PDF and say the sandbox is off.
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM),
                  {"--pdf-dir", folder, writePage("root.html", "ROOTMARK")});
    // Blocking is enough here, since no server of this test has to answer.
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(errors.contains("sandbox is off"), qPrintable(errors));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"0001-root.html.pdf"}));
}

void TestQuillmoorPrint::reportTellsWhatHappened()
{
    TestWebServer server;
    // A 302 to /landed.html, so that row's url is the landed address.
    TestWebServer::Reply moved;
    moved.status = 302;
    moved.extraHeaders = "Location: /landed.html\r\n";
    server.route("/moved.html", moved);
    server.route("/landed.html", TestWebServer::page("<h1>LANDEDMARK</h1>"));
    TestWebServer::Reply slow = TestWebServer::page("<h1>SLOWMARK</h1>");
    slow.delayMs = 1500;
    server.route("/slow.html", slow);
    // A page that sends itself elsewhere once loaded.
    server.route("/navaway.html",
                 TestWebServer::page("<p>LEAVING</p><script>onload = () => setTimeout(() => "
                                     "location.href = '/second.html', 10)</script>"));
    server.route("/second.html", TestWebServer::page("<h1>SECONDMARK</h1>"));
    // A port that nothing listens on: taken and let go again.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("https://127.0.0.1:%1/").arg(closed.serverPort());
    // The port is closed again before the run, so connecting to it is refused.
    closed.close();
    const QString reportPath = m_dir.filePath("told.jsonl");
    // The five entries are the slow page, the redirect, the refused port, HTTPS to the plain HTTP
    // server, and the page that moves on by itself.
    const Result result = runPrint(
        {"--pdf-dir", m_dir.filePath("told-pdfs"), "--report", reportPath, server.url("/slow.html"),
         server.url("/moved.html"), refused,
         // its failed TLS handshake is logged by the engine
         server.url("/landed.html").replace("http:", "https:"), server.url("/navaway.html")},
        m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Status 1, since the refused and TLS entries were skipped.
    QCOMPARE(result.status, 1);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 5);
    // The url column holds where the page ended up: /second.html, after the script moved on.
    QCOMPARE(lines.at(4).value("url").toString(), server.url("/second.html"));
    QCOMPARE(lines.at(1).value("outcome").toString(), QStringLiteral("written"));
    QCOMPARE(lines.at(1).value("url").toString(), server.url("/landed.html"));
    // It loaded while the slow one was waited for: its time counts from there.
    QVERIFY2(lines.at(1).value("seconds").toDouble() >= 1.0,
             qPrintable(QString::number(lines.at(1).value("seconds").toDouble())));
    QCOMPARE(lines.at(2).value("reason").toString(), QStringLiteral("refused"));
    QCOMPARE(lines.at(3).value("reason").toString(), QStringLiteral("tls"));
    // The engine's own log lines stay out of the way.
    QVERIFY2(!result.errors.contains("ERROR:"), qPrintable(result.errors));
}

void TestQuillmoorPrint::passwordInAnAddressIsNeverShown()
{
    TestWebServer server;
    TestWebServer::Reply page = TestWebServer::page("<h1>BEHINDLOGIN</h1>");
    // The page requires this login, and the entry below carries it inside the address.
    page.login = "bob:hunter2";
    server.route("/memo.html", page);
    const QString entry = server.url("/memo.html").replace("http://", "http://bob:hunter2@");
    const QString reportPath = m_dir.filePath("secret.jsonl");
    const int before = int(captured(m_queueA).size());
    // The {url} footer prints the address on the page, where the password must not appear either.
    const Result result =
        runPrint({"-d", m_queueA, "--report", reportPath, "--page-footer", "{url}", entry});
    QCOMPARE(result.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueA).size(), before + 1, 30000);
    const QString job = captured(m_queueA).last();
    const QByteArray title = capturedFile(m_queueA, QString(job).replace(".pdf", ".title"));
    // The job title keeps the user name and drops the password.
    QCOMPARE(title, server.url("/memo.html").replace("http://", "http://bob@").toUtf8());
    QFile reportFile(reportPath);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QByteArray reported = reportFile.readAll();
    QVERIFY2(reported.contains("\"outcome\":\"printed\"") && reported.contains("bob@"), reported);
    // Neither the report nor standard error holds the password.
    QVERIFY2(!reported.contains("hunter2"), reported);
    QVERIFY2(!result.errors.contains("hunter2"), qPrintable(result.errors));
    const QString pdf = pdfText(capturedFile(m_queueA, job));
    QVERIFY2(pdf.contains("BEHINDLOGIN") && !pdf.contains("hunter2"), qPrintable(pdf));
}

void TestQuillmoorPrint::folderOfSeveralExtensions()
{
    const QString root = m_dir.filePath("extensions");
    QVERIFY(QDir().mkpath(root));
    for (const char *name : {"four.html", "one.htm", "two.txt", "three.md"}) {
        QFile file(root + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file's content is its own name.
        file.write(name);
    }
    const QString folder = m_dir.filePath("extension-pdfs");
    // three.md matches none of the listed extensions and is not printed.
    const Result result =
        runPrint({"--pdf-dir", folder, "-q", "--folder", root, "--extension", "html,htm,txt"},
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    // In name order whatever the extension, each file once ("htm" takes "html" too).
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({"0001-four.html.pdf", "0002-one.htm.pdf", "0003-two.txt.pdf"}));
}

void TestQuillmoorPrint::folderScanHidesNothing()
{
    const QString root = m_dir.filePath("scan");
    // Five folders of 60 letters each make a path longer than 300 characters, and the page at its
    // end must still be found.
    const QString deep = root + "/" + QStringList(5, QString(60, QLatin1Char('d'))).join('/');
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(deep.size() > 300);
    QFile page(deep + "/deep.htm");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<h1>DEEPMARK</h1>");
    page.close();
    // A link to a file that does not exist, named .htm so the scan takes it up.
    QVERIFY(QFile::link(root + "/missing.htm", root + "/broken.htm"));
    const QString folder = m_dir.filePath("scan-pdfs");
    const Result result = runPrint({"--pdf-dir", folder, "--folder", root},
                                   m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Status 0 all the same. The deep page prints, and the broken link is named on standard error
    // and counted as left out.
    QCOMPARE(result.status, 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"0001-deep.htm.pdf"}));
    QVERIFY2(result.errors.contains(root + "/broken.htm"), qPrintable(result.errors));
    QVERIFY2(result.errors.contains("1 left out by the folder scan"), qPrintable(result.errors));
}

void TestQuillmoorPrint::entriesThatNameNothingPrintNothing()
{
    const QString page = writePage("named.html", "NAMEDMARK");
    QFile list(m_dir.filePath("blank-lines.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Only one line of the list names a document, and the blank and whitespace lines must make no
    // rows.
    list.write("\n   \n\t\n" + page.toUtf8() + "\n\n");
    list.close();
    const QString fifo = m_dir.filePath("fifo-folder/waiting.htm");
    QVERIFY(QDir().mkpath(m_dir.filePath("fifo-folder")));
    // A named pipe with a .htm name that nothing writes to. Opening it for reading would wait
    // until a writer came, so the run must recognise it first.
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    const int before = int(captured(m_queueA).size());
    // The scheduler's last job id before the run, so jobs made by this run can be counted.
    const int lastJob = CaptureQueues::lastJob(m_queueA);
    const QString reportPath = m_dir.filePath("nothing.jsonl");
    const Result result =
        runPrint({"-d", m_queueA, "-q", "--report", reportPath, "--list", list.fileName(),
                  "--folder", m_dir.filePath("fifo-folder"), "mailto:someone@quillmoor.example",
                  "ftp://quillmoor.example/", "javascript:alert(1)", ""});
    // Status 1, since entries were skipped.
    QCOMPARE(result.status, 1);
    const QList<QJsonObject> lines = report(reportPath);
    // Entries on the command line come first, then the list's one line, then the folder's pipe.
    QCOMPARE(lines.size(), 6);
    // The four command-line entries (a mail address, an FTP address, a script address and an empty
    // string) are each refused.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(lines.at(i).value("outcome").toString(), QStringLiteral("skipped"));
        QCOMPARE(lines.at(i).value("reason").toString(), QStringLiteral("refused"));
    }
    QCOMPARE(lines.at(4).value("entry").toString(), page);
    QCOMPARE(lines.at(4).value("outcome").toString(), QStringLiteral("printed"));
    QCOMPARE(lines.at(5).value("entry").toString(), fifo);
    // The pipe is reported as not a document, and the run finished rather than waiting on it.
    QCOMPARE(lines.at(5).value("reason").toString(), QStringLiteral("not-a-document"));
    // Only the one document went to the printer.
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueA).size(), before + 1, 30000);
    // Exactly one job is counted, checked at the scheduler as well as in the capture folder.
    QCOMPARE(CaptureQueues::jobsAfter(m_queueA, lastJob), 1);
}

void TestQuillmoorPrint::instanceOptionsApply()
{
    // An instance of the queue, as lpoptions -p QUEUE/INSTANCE writes it.
    const QString lpoptions = m_dir.filePath("home/.cups/lpoptions");
    QVERIFY(QDir().mkpath(m_dir.filePath("home/.cups")));
    QFile saved(lpoptions);
    QVERIFY(saved.open(QIODevice::WriteOnly));
    // These saved options belong to the draft instance of queue B only.
    saved.write("Dest " + m_queueB.toUtf8() + "/draft sides=two-sided-short-edge\n");
    saved.close();
    const int before = int(captured(m_queueB, "options").size());
    // -d with queue/instance must give the job the instance's saved sides.
    const Result result =
        runPrint({"-d", m_queueB + "/draft", "-q", writePage("instance.html", "INSTANCEMARK")});
    // Removed before checking, so later runs find no saved options.
    QFile::remove(lpoptions);
    QCOMPARE(result.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueB, "options").size(), before + 1, 30000);
    const QString options =
        QString::fromUtf8(capturedFile(m_queueB, captured(m_queueB, "options").last()));
    QVERIFY2(options.contains("sides=two-sided-short-edge"), qPrintable(options));
}

void TestQuillmoorPrint::pdfFilesAskNoPrintService_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("paperSize"); // PAPERSIZE
    QTest::addColumn<QSizeF>("points");
    // With no media option, the paper comes from PAPERSIZE: letter, 612 x 792 points. With -o
    // media=A5, the option wins.
    QTest::newRow("the system's paper")
        << QStringList() << QByteArray("letter") << QSizeF(612, 792);
    QTest::newRow("the paper asked for")
        << QStringList({"-o", "media=A5"}) << QByteArray("letter") << QSizeF(419.5, 595.3);
}

void TestQuillmoorPrint::pdfFilesAskNoPrintService()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, paperSize);
    QFETCH(QSizeF, points);
    // A print service that takes connections and never answers.
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    int connections = 0;
    QList<QTcpSocket *> held;
    // Every connection is counted and its socket held open unanswered, so a program asking this
    // service would hang rather than fail at once.
    connect(&hung, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = hung.nextPendingConnection()) {
            ++connections;
            held << socket;
        }
    });
    // Each row gets its own folder, told apart by its number of options.
    const QString folder = m_dir.filePath("no-service-" + QString::number(options.size()));
    // runPrint copies this process's environment, so setting the variable here reaches the child,
    // and it is unset again after the run.
    qputenv("PAPERSIZE", paperSize);
    // The silent service is given as the scheduler, and writing PDFs must not connect to it at
    // all.
    const Result result = runPrint(
        options + QStringList({"--pdf-dir", folder, "-q", writePage("ns1.html", "NOSERVICE")}),
        "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    qunsetenv("PAPERSIZE");
    QCOMPARE(result.status, 0);
    QCOMPARE(connections, 0);
    QFile pdf(folder + "/0001-ns1.html.pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QSizeF paper = pdfPageSize(pdf.readAll());
    // Width and height must be within 2 points of the row's size.
    QVERIFY2(qAbs(paper.width() - points.width()) < 2 && qAbs(paper.height() - points.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
}

QTEST_MAIN(TestQuillmoorPrint)
// Pages served by the test whose scripts change them after the load event.
static void routeScriptedPages(TestWebServer &server)
{
    // EARLYTEXT is set 300 ms and LATETEXT 2 s after the script runs.
    server.route(
        "/timers.html",
        TestWebServer::page(
            "<p id='a'>start</p><p id='b'></p><script>"
            "setTimeout(() => document.getElementById('a').textContent = 'EARLYTEXT', 300);"
            "setTimeout(() => document.getElementById('b').textContent = 'LATETEXT', 2000);"
            "</script>"));
    server.route("/table.html",
                 TestWebServer::page("<table id='t'></table><script>"
                                     "fetch('/rows.json').then(r => r.json()).then(rows => {"
                                     "  for (const row of rows) {"
                                     "    const line = document.createElement('tr');"
                                     "    line.textContent = row;"
                                     "    document.getElementById('t').appendChild(line);"
                                     "  }});</script>"));
    // The rows answer 700 ms late, after the page's load event.
    TestWebServer::Reply rows;
    rows.body = "[\"ROWONE\", \"ROWTWO\", \"ROWTHREE\"]";
    rows.contentType = "application/json";
    rows.delayMs = 700;
    server.route("/rows.json", rows);
    // The rows' headers come at once, their body 700 ms later.
    server.route("/slowbody.html",
                 TestWebServer::page("<table id='t'></table><script>"
                                     "fetch('/slowrows.json').then(r => r.json()).then(rows => {"
                                     "  for (const row of rows) {"
                                     "    const line = document.createElement('tr');"
                                     "    line.textContent = row;"
                                     "    document.getElementById('t').appendChild(line);"
                                     "  }});</script>"));
    // The same rows, with the 700 ms wait moved from the headers to the body.
    TestWebServer::Reply slowRows = rows;
    slowRows.delayMs = 0;
    slowRows.bodyDelayMs = 700;
    server.route("/slowrows.json", slowRows);
    // A div with id late and text ADDEDLATE is added 1 s in.
    server.route("/element.html",
                 TestWebServer::page("<script>setTimeout(() => {"
                                     "  const late = document.createElement('div');"
                                     "  late.id = 'late';"
                                     "  late.textContent = 'ADDEDLATE';"
                                     "  document.body.appendChild(late);"
                                     "}, 1000);</script><p>page</p>"));
    // Polls every 50 ms; what it waited for comes after 400 ms.
    server.route("/interval.html",
                 TestWebServer::page("<p id='s'>Loading...</p><script>let n = 0;"
                                     "const poll = setInterval(() => {"
                                     "  if (++n < 8) return;"
                                     "  document.getElementById('s').textContent = 'POLLEDTEXT';"
                                     "  clearInterval(poll);"
                                     "}, 50);</script>"));
    // Changes itself every 20 ms for ever, from an interval.
    server.route("/ticking.html",
                 TestWebServer::page("<p id='n'>TICKINGPAGE</p><script>let i = 0;"
                                     "setInterval(() => document.getElementById('n').dataset.i = "
                                     "++i, 20);</script>"));
    // Changes itself every 30 ms for ever.
    server.route("/busy.html", TestWebServer::page("<p id='n'>BUSYPAGE</p><script>let i = 0;"
                                                   "(function tick() {"
                                                   "  document.getElementById('n').dataset.i = ++i;"
                                                   "  setTimeout(tick, 30);"
                                                   "})();</script>"));
}

void TestQuillmoorPrint::pagesPrintWhatTheirScriptsShow_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::addColumn<QString>("reason");
    // The default settle wait lasts through changes after load, so even the text set 2 s later is
    // printed.
    QTest::newRow("text set 300 ms and 2 s after load")
        << QByteArray("/timers.html") << QStringList() << QStringList({"EARLYTEXT", "LATETEXT"})
        << QStringList() << QString();
    // --settle 0 prints at the load event, before either timer has fired.
    QTest::newRow("the same at the load event")
        << QByteArray("/timers.html") << QStringList({"--settle", "0"}) << QStringList()
        << QStringList({"EARLYTEXT", "LATETEXT"}) << QString();
    // A fixed 4 s delay with no settle wait covers both timers.
    QTest::newRow("a fixed delay instead")
        << QByteArray("/timers.html") << QStringList({"--settle", "0", "--delay", "4"})
        << QStringList({"EARLYTEXT", "LATETEXT"}) << QStringList() << QString();
    QTest::newRow("rows fetched from the server")
        << QByteArray("/table.html") << QStringList() << QStringList({"ROWONE", "ROWTHREE"})
        << QStringList() << QString();
    QTest::newRow("rows not yet fetched at the load event")
        << QByteArray("/table.html") << QStringList({"--settle", "0"}) << QStringList()
        << QStringList({"ROWONE"}) << QString();
    QTest::newRow("rows whose body comes after their headers")
        << QByteArray("/slowbody.html") << QStringList() << QStringList({"ROWONE", "ROWTHREE"})
        << QStringList() << QString();
    QTest::newRow("an element added after a timer")
        << QByteArray("/element.html") << QStringList() << QStringList({"ADDEDLATE"})
        << QStringList() << QString();
    // On a page that keeps changing, --settle 1 ends the wait after 1 s. The page is printed with
    // reason unsettled, and the run gets status 1.
    QTest::newRow("never settles: printed at the settle limit")
        << QByteArray("/busy.html") << QStringList({"--settle", "1"}) << QStringList({"BUSYPAGE"})
        << QStringList() << "unsettled";
    QTest::newRow("content shown once an interval's polling ends")
        << QByteArray("/interval.html") << QStringList() << QStringList({"POLLEDTEXT"})
        << QStringList({"Loading"}) << QString();
    QTest::newRow("an interval that changes the page for ever")
        << QByteArray("/ticking.html") << QStringList({"--settle", "1"})
        << QStringList({"TICKINGPAGE"}) << QStringList() << "unsettled";
    QTest::newRow("waited for an element that comes")
        << QByteArray("/element.html") << QStringList({"--settle", "0", "--wait-for", "div#late"})
        << QStringList({"ADDEDLATE"}) << QStringList() << QString();
    // The selector never matches, so printing happens at the 3 s timeout with reason
    // selector-missing. The element added at 1 s is on the page by then.
    QTest::newRow("waited for an element that never comes")
        << QByteArray("/element.html")
        << QStringList({"--settle", "0", "--timeout", "3", "--wait-for", "#nothing"})
        << QStringList({"ADDEDLATE"}) << QStringList() << "selector-missing";
}

void TestQuillmoorPrint::pagesPrintWhatTheirScriptsShow()
{
    QFETCH(QByteArray, path);
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    QFETCH(QString, reason);
    TestWebServer server;
    routeScriptedPages(server);
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    // Each row uses its own temporary folder and report.
    const Result result =
        runPrint(QStringList({"--pdf-dir", folder.path(), "-q", "--report", reportPath}) + options +
                     QStringList({server.url(path)}),
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Printed, but not as asked: the run says so in its status.
    QCOMPARE(result.status, reason.isEmpty() ? 0 : 1);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    // PDF output writes one row marked written, and its pdf field names the file to read.
    QCOMPARE(lines.first().value("outcome").toString(), QStringLiteral("written"));
    QCOMPARE(lines.first().value("reason").toString(), reason);
    QFile pdf(lines.first().value("pdf").toString());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll());
    for (const QString &marker : std::as_const(shown))
        QVERIFY2(text.contains(marker), qPrintable(marker + " missing from: " + text));
    for (const QString &marker : std::as_const(notShown))
        QVERIFY2(!text.contains(marker), qPrintable(marker + " printed: " + text));
}

// The head line "Name: value" of a request, case aside; empty when missing.
static QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    // Request lines end in CR LF, and splitting on LF then trimming drops the CR. The first
    // matching line wins, and a colon at the very start of a line does not count.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Serves a page at path that shows a frame from the other server: named by
// another host ("localhost", not the entry's "127.0.0.1"), or by the same
// host on the other server's port.
static void routePageWithForeignFrame(TestWebServer &server, const QByteArray &path,
                                      TestWebServer &other, bool sameHost,
                                      const QByteArray &login = {})
{
    TestWebServer::Reply frame = TestWebServer::page("<p>FRAME</p>");
    frame.login = login;
    other.route("/frame.html", frame);
    QString frameUrl = other.url("/frame.html");
    if (!sameHost)
        frameUrl.replace("127.0.0.1", "localhost");
    const QByteArray source = frameUrl.toUtf8();
    server.route(path, TestWebServer::page("<h1>PAGE</h1><iframe src='" + source + "'></iframe>"));
}

void TestQuillmoorPrint::addForeignFrameRows()
{
    // Two tests share these rows through their _data slots.
    QTest::addColumn<bool>("sameHost");
    QTest::newRow("another host") << false;
    QTest::newRow("another port of the same host") << true;
}

void TestQuillmoorPrint::cookiesAndHeadersReachTheEntriesOwnHosts()
{
    QFETCH(bool, sameHost);
    TestWebServer other;
    TestWebServer server;
    routePageWithForeignFrame(server, "/private.html", other, sameHost);
    QTemporaryDir folder;
    // The theme cookie names the entry's host as its domain and session names none, yet both must
    // reach the page.
    const Result result = runPrint({"--pdf-dir", folder.path(), "-q", "--settle", "0", "--cookie",
                                    "session=abc123", "--cookie", "theme=dark; domain=127.0.0.1",
                                    "--http-header", "X-Token: t0ken", server.url("/private.html")},
                                   m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    QVERIFY(!server.heads().isEmpty());
    // The first request the server saw is for the page itself.
    const QByteArray head = server.heads().first();
    QVERIFY2(head.startsWith("GET /private.html "), head);
    QCOMPARE(headerOf(head, "X-Token"), QByteArray("t0ken"));
    const QByteArray cookies = headerOf(head, "Cookie");
    QVERIFY2(cookies.contains("session=abc123") && cookies.contains("theme=dark"), cookies);
    // The frame's server is asked once, for the frame, and without the token.
    QCOMPARE(other.heads().size(), 1);
    QCOMPARE(headerOf(other.heads().first(), "X-Token"), QByteArray());
}

void TestQuillmoorPrint::httpLogin_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("right password") << QByteArray("s3cret") << QString() << true;
    QTest::newRow("wrong password") << QByteArray("guess") << "http-401" << false;
}

void TestQuillmoorPrint::httpLogin()
{
    QFETCH(QByteArray, password);
    QFETCH(QString, reason);
    QFETCH(bool, shown);
    TestWebServer server;
    TestWebServer::Reply members = TestWebServer::page("<h1>MEMBERSPAGE</h1>");
    members.login = "reader:s3cret";
    server.route("/members.html", members);
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    // The password reaches the child through the copied environment and is cleared right after the
    // run.
    qputenv("QUILLMOOR_PASSWORD", password);
    const Result result = runPrint({"--pdf-dir", folder.path(), "-q", "--report", reportPath,
                                    "--user", "reader", server.url("/members.html")},
                                   m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    qunsetenv("QUILLMOOR_PASSWORD");
    // A wrong password skips the entry with reason http-401, and the run gets status 1.
    QCOMPARE(result.status, shown ? 0 : 1);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("reason").toString(), reason);
    if (shown) {
        QFile pdf(lines.first().value("pdf").toString());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdfText(pdf.readAll()).contains("MEMBERSPAGE"));
    } else {
        QCOMPARE(lines.first().value("outcome").toString(), QStringLiteral("skipped"));
    }
    // Asked once without and once with the login: a wrong one is not tried again.
    QCOMPARE(server.requests().count("/members.html"), 2);
}

void TestQuillmoorPrint::loginGoesToTheEntriesSitesOnly()
{
    QFETCH(bool, sameHost);
    TestWebServer other;
    TestWebServer server;
    // The frame requires the same login the entry is given.
    routePageWithForeignFrame(server, "/public.html", other, sameHost, "reader:s3cret");
    QTemporaryDir folder;
    qputenv("QUILLMOOR_PASSWORD", "s3cret");
    const Result result =
        runPrint({"--pdf-dir", folder.path(), "-q", "--user", "reader", server.url("/public.html")},
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    qunsetenv("QUILLMOOR_PASSWORD");
    // The page prints; the frame of the other site stays empty and never gets the password.
    QCOMPARE(result.status, 0);
    // The frame's server did get requests, so an empty Authorization on each one shows the login
    // was withheld, not merely unasked for.
    QVERIFY(!other.heads().isEmpty());
    for (const QByteArray &head : other.heads())
        QCOMPARE(headerOf(head, "Authorization"), QByteArray());
}

void TestQuillmoorPrint::readersStyleAndScriptsOff()
{
    TestWebServer server;
    server.route("/styled.html",
                 TestWebServer::page("<nav>NAVIGATIONBAR</nav><p>ARTICLETEXT</p>"
                                     "<p id='s'></p><script>"
                                     "document.getElementById('s').textContent = 'SCRIPTTEXT';"
                                     "</script>"));
    // A user style sheet that hides the nav element.
    QFile css(m_dir.filePath("reader.css"));
    QVERIFY(css.open(QIODevice::WriteOnly));
    css.write("nav { display: none }\n");
    css.close();
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    // --no-scripts must keep the page's script from ever setting SCRIPTTEXT.
    const Result result =
        runPrint({"--pdf-dir", folder.path(), "-q", "--report", reportPath, "--style",
                  css.fileName(), "--no-scripts", server.url("/styled.html")},
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    QFile pdf(lines.first().value("pdf").toString());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll());
    QVERIFY2(text.contains("ARTICLETEXT"), qPrintable(text));
    QVERIFY2(!text.contains("NAVIGATIONBAR"), qPrintable(text));
    QVERIFY2(!text.contains("SCRIPTTEXT"), qPrintable(text));
}

// A document of several pages, each page's start marked.
static QString writeLongPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray body = "<html><body style='margin:0'>";
    // Four 50 mm blocks, each followed by a page break, so PART1 to PART4 fall on pages 1 to 4.
    for (int page = 1; page <= 4; ++page)
        body +=
            "<div style='height:50mm;break-after:page'>PART" + QByteArray::number(page) + "</div>";
    file.write(body + "</body></html>");
    return file.fileName();
}

void TestQuillmoorPrint::pageSetupAsAsked_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSizeF>("size"); // points
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QByteArray>("pageStyle"); // CSS the page brings, or none
    const QStringList all = {"PART1", "PART2", "PART3", "PART4"};
    // A5 turned is 595 x 420 points, with both settings given in one -o value.
    QTest::newRow("A5 turned, two options in one -o")
        << QStringList({"-o", "media=A5 landscape"}) << QSizeF(595, 420) << "A5"
        << "landscape" << all << QByteArray();
    // The IPP orientation value must come out as landscape, and Letter turned is 792 x 612.
    QTest::newRow("orientation as IPP names it")
        << QStringList({"-o", "orientation-requested=4", "-o", "media=Letter"}) << QSizeF(792, 612)
        << "Letter"
        << "landscape" << all << QByteArray();
    // Pages 2 and 3 of four keep the A4 paper from PAPERSIZE, 595 x 842, and show only PART2 and
    // PART3.
    QTest::newRow("pages 2 to 3") << QStringList({"-P", "2-3"}) << QSizeF(595, 842) << "A4"
                                  << "portrait" << QStringList({"PART2", "PART3"}) << QByteArray();
    QTest::newRow("pages 2 to 3 as lp's -o page-ranges")
        << QStringList({"-o", "page-ranges=2-3"}) << QSizeF(595, 842) << "A4"
        << "portrait" << QStringList({"PART2", "PART3"}) << QByteArray();
    // The @page rule, brought here with --style, overrides -o landscape. The PDF is A5 portrait,
    // and so is the report.
    QTest::newRow("the page's own @page size wins, and the report says so")
        << QStringList({"-o", "landscape"}) << QSizeF(420, 595) << "A5"
        << "portrait" << all << QByteArray("@page { size: A5 portrait; }");
}

void TestQuillmoorPrint::pageSetupAsAsked()
{
    QFETCH(QStringList, options);
    QFETCH(QSizeF, size);
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    QFETCH(QStringList, parts);
    QFETCH(QByteArray, pageStyle);
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    if (!pageStyle.isEmpty()) {
        QFile style(folder.filePath("page.css"));
        QVERIFY(style.open(QIODevice::WriteOnly));
        style.write(pageStyle);
        options << "--style" << style.fileName();
    }
    // The system paper is A4 for every row unless the options choose otherwise.
    qputenv("PAPERSIZE", "a4");
    const Result result =
        runPrint(QStringList({"--pdf-dir", folder.path(), "-q", "--report", reportPath}) + options +
                     QStringList({writeLongPage(m_dir.filePath("long.html"))}),
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    qunsetenv("PAPERSIZE");
    QCOMPARE(result.status, 0);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("paper").toString(), paper);
    QCOMPARE(lines.first().value("orientation").toString(), orientation);
    QCOMPARE(lines.first().value("pages").toInt(), int(parts.size()));
    QFile pdfFile(lines.first().value("pdf").toString());
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    const QSizeF page = pdfPageSize(pdf);
    QVERIFY2(qAbs(page.width() - size.width()) < 2 && qAbs(page.height() - size.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(pdfPageCount(pdf), int(parts.size()));
    const QString text = pdfText(pdf);
    // Each part must appear in the text exactly when the row lists it.
    for (const char *part : {"PART1", "PART2", "PART3", "PART4"})
        QVERIFY2(text.contains(part) == parts.contains(part), qPrintable(text));
}

// Where the first line of a page printed with the options stands.
QRectF TestQuillmoorPrint::textBoundsWith(const QStringList &options)
{
    QTemporaryDir folder;
    const QString page = writePage("placed.html", "PLACEDTEXT");
    const Result result =
        runPrint(QStringList({"--pdf-dir", folder.path(), "-q"}) + options + QStringList({page}),
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Any failure along the way returns an empty rectangle.
    if (result.status != 0)
        return QRectF();
    // The folder is new on each call, so exactly one PDF is expected.
    const QStringList pdfs = QDir(folder.path()).entryList({"*.pdf"});
    if (pdfs.size() != 1)
        return QRectF();
    QFile pdf(folder.filePath(pdfs.first()));
    return pdf.open(QIODevice::ReadOnly) ? pdfTextBounds(pdf.readAll()) : QRectF();
}

void TestQuillmoorPrint::marginsAndScaleMoveTheText()
{
    const QRectF usual = textBoundsWith({});
    QVERIFY(!usual.isEmpty());
    // Two inches on the left and one at the top, in points as CUPS names them.
    const QRectF moved = textBoundsWith({"-o", "page-left=144 page-top=72"});
    // With 144 on the left, the text must move 144 − 28.35 = 115.65 points, within 3. With 72 at
    // the top, its top must move 43.65.
    QVERIFY2(qAbs(moved.left() - usual.left() - (144 - 28.35)) < 3,
             qPrintable(QStringLiteral("%1 against %2").arg(moved.left()).arg(usual.left())));
    QVERIFY2(qAbs(moved.top() - usual.top() - (72 - 28.35)) < 3,
             qPrintable(QStringLiteral("%1 against %2").arg(moved.top()).arg(usual.top())));
    const QRectF halved = textBoundsWith({"--scale", "50"});
    // At scale 50, the text's height must be half the usual height, within an eighth of it.
    QVERIFY2(qAbs(halved.height() - usual.height() / 2) < usual.height() / 8,
             qPrintable(QStringLiteral("%1 against %2").arg(halved.height()).arg(usual.height())));
}

void TestQuillmoorPrint::savedPageSetupShapesThePrint()
{
    const QString lpoptions = saveOptions(m_queueB, "media=A5 landscape");
    QVERIFY(!lpoptions.isEmpty());
    const QString page = writePage("saved-setup.html", "SAVEDSETUP");
    const int before = int(captured(m_queueB).size());
    // No -o is given, so the saved A5 landscape alone decides the paper: 595 x 420 points.
    QCOMPARE(runPrint({"-d", m_queueB, "-q", page}).status, 0);
    QFile::remove(lpoptions);
    QTRY_COMPARE_WITH_TIMEOUT(captured(m_queueB).size(), before + 1, 30000);
    const QSizeF size = pdfPageSize(capturedFile(m_queueB, captured(m_queueB).last()));
    QVERIFY2(qAbs(size.width() - 595) < 2 && qAbs(size.height() - 420) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

// The processes whose environment holds the marker.
static int processesMarked(const QByteArray &marker)
{
    int found = 0;
    // Numeric entries of /proc are processes. Each environ holds NUL-separated NAME=value strings,
    // and the marker must equal one whole. Processes whose environ cannot be read are passed over.
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile environment("/proc/" + pid + "/environ");
        if (pid.toInt() > 0 && environment.open(QIODevice::ReadOnly) &&
            environment.readAll().split('\0').contains(marker))
            ++found;
    }
    return found;
}

void TestQuillmoorPrint::endsAfterItsEngineProcesses()
{
    const QString page = writePage("clean-end.html", "CLEANEND");
    QTemporaryDir folder;
    // The test's process id makes the marker unique to this run, and only the program and
    // processes it starts carry it.
    const QByteArray marker = "QUILLMOOR_TEST_RUN=" + QByteArray::number(getpid()) + "-clean-end";
    QProcess print;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("CUPS_SERVER", m_dir.filePath("no-scheduler.sock"));
    environment.insert(marker.left(marker.indexOf('=')), marker.mid(marker.indexOf('=') + 1));
    print.setProcessEnvironment(environment);
    int leftBehind = -1;
    // Looked at the moment the program has ended, before anything else runs.
    connect(&print, &QProcess::finished, this, [&] { leftBehind = processesMarked(marker); });
    print.start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM), {"-q", "--pdf-dir", folder.path(), page});
    // Waits, with the event loop running, until the finished handler has counted.
    QTRY_VERIFY_WITH_TIMEOUT(leftBehind >= 0, 60000);
    QCOMPARE(print.exitCode(), 0);
    // No process of the run may still exist at the moment the program ends.
    QCOMPARE(leftBehind, 0);
}

void TestQuillmoorPrint::headerAndFooterOnEveryPage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("options");
    // What each page shows, with %1 for its number; {url} and {date} for the
    // entry's address and today's date.
    QTest::addColumn<QStringList>("shown");
    // The pages printed; each keeps its number in the document.
    QTest::addColumn<QList<int>>("numbers");
    const QList<int> all = {1, 2, 3};
    // --header-footer alone shows the title, page/pages, the address and the date.
    QTest::newRow("as a browser prints")
        << "Quarterly results" << QStringList({"--header-footer"})
        << QStringList({"Quarterly results", "%1/3", "{url}", "{date}"}) << all;
    // Templates are split into fields at bars, and a bar inside the title does not shift them.
    QTest::newRow("a bar in the title moves no field")
        << "Breaking News | Example Site" << QStringList({"--page-header", "{title}||{page}"})
        << QStringList({"Breaking News | Example Site", "%1"}) << all;
    // Printing pages 2 and 3 keeps their own numbers and the total of 3.
    QTest::newRow("pages 2 and 3 keep their numbers")
        << "Report" << QStringList({"-P", "2-3", "--page-footer", "||%1 of {pages}"})
        << QStringList({"%1 of 3"}) << QList<int>({2, 3});
    // Fields are filled only once, so {pages} inside the title stays as written.
    QTest::newRow("templates, a title that looks like a field")
        << "Plan {pages}"
        << QStringList(
               {"--page-header", "{title}|Draft|Page {page} of {pages}", "--page-footer", "{date}"})
        << QStringList({"Plan {pages}", "Draft", "Page %1 of 3", "{date}"}) << all;
    QTest::newRow("a footer of its own after --header-footer")
        << "Minutes" << QStringList({"--header-footer", "--page-footer", "|- %1 -|"})
        << QStringList({"Minutes", "%1/3", "- %1 -"}) << all;
}

void TestQuillmoorPrint::headerAndFooterOnEveryPage()
{
    QFETCH(QString, title);
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, numbers);
    QFile page(m_dir.filePath("headed.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Three parts under the row's title, each breaking onto a page of its own.
    QByteArray body = "<html><head><title>" + title.toUtf8() + "</title></head><body>";
    for (int part = 1; part <= 3; ++part)
        body += "<div style='break-after:page'>BODY" + QByteArray::number(part) + "</div>";
    page.write(body + "</body></html>");
    page.close();
    // The footer template of the last row asks for the page as "- %1 -".
    for (QString &option : options)
        option.replace("%1", "{page}");
    QTemporaryDir folder;
    const Result result = runPrint(QStringList({"--pdf-dir", folder.path(), "-q"}) + options +
                                       QStringList({page.fileName()}),
                                   m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    QCOMPARE(result.status, 0);
    const QStringList pdfs = QDir(folder.path()).entryList({"*.pdf"});
    QCOMPARE(pdfs.size(), 1);
    QFile pdf(folder.filePath(pdfs.first()));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QStringList pages = pdfPageTexts(pdf.readAll());
    QCOMPARE(pages.size(), numbers.size());
    // The address as shown for a local file, and today's date in the system's short format, fill
    // the row's {url} and {date}.
    const QString url = QUrl::fromLocalFile(page.fileName()).toDisplayString();
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // printed counts PDF pages and number is the page's place in the document. For example, the
    // first printed page of the 2-3 row is number 2.
    for (int printed = 0; printed < numbers.size(); ++printed) {
        const int number = numbers.at(printed);
        const QString &text = pages.at(printed);
        QVERIFY2(text.contains("BODY" + QString::number(number)), qPrintable(text));
        for (QString field : shown) {
            field.replace("%1", QString::number(number))
                .replace("{url}", url)
                .replace("{date}", date);
            QVERIFY2(text.contains(field), qPrintable(field + " not in: " + text));
        }
    }
}

void TestQuillmoorPrint::pagesPastTheEndPrintNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("-P past the last page") << QStringList({"-P", "20"});
    QTest::newRow("-o page-ranges past the last page") << QStringList({"-o", "page-ranges=7-9"});
}

void TestQuillmoorPrint::pagesPastTheEndPrintNothing()
{
    QFETCH(QStringList, options);
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    const Result result =
        runPrint(QStringList({"--pdf-dir", folder.path(), "-q", "--report", reportPath}) + options +
                     QStringList({writeLongPage(m_dir.filePath("long.html"))}),
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // Asking only for pages past the fourth skips the entry with reason no-pages-in-range. No PDF
    // is written, and the run gets status 1.
    QCOMPARE(result.status, 1);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("outcome").toString(), QStringLiteral("skipped"));
    QCOMPARE(lines.first().value("reason").toString(), QStringLiteral("no-pages-in-range"));
    QCOMPARE(QDir(folder.path()).entryList({"*.pdf"}), QStringList());
}

void TestQuillmoorPrint::renderLimitIsSet()
{
    // A long document cannot become a PDF in a millisecond.
    QTemporaryDir folder;
    const QString reportPath = folder.filePath("report.jsonl");
    const Result result =
        runPrint({"--pdf-dir", folder.path(), "-q", "--report", reportPath, "--render-timeout",
                  "0.001", writeLongPage(m_dir.filePath("long.html"))},
                 m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    // A 1 ms render limit makes the entry fail with reason render-failed, and the run gets status
    // 1.
    QCOMPARE(result.status, 1);
    const QList<QJsonObject> lines = report(reportPath);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("outcome").toString(), QStringLiteral("failed"));
    QCOMPARE(lines.first().value("reason").toString(), QStringLiteral("render-failed"));
}

#include "tst_quillmoorprint.moc"
