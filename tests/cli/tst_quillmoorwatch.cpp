/*
 * Runs quillmoor-print as a separate program against a fresh temporary folder for each test, then
 * checks what it left behind: files moved into printed/ or failed/, PDFs in a chosen folder, and
 * one JSON row per handled file in report.jsonl. init makes the watched folder "hot" before every
 * test function and every data row. startWatcher launches the program with the offscreen platform
 * and with CUPS_SERVER set to a path the test never creates, and stop ends it with SIGTERM. rows,
 * namesIn and writeFile read and write the watched folder. The two tests that start their own
 * cupsd through PrivateScheduler are skipped unless run as root.
 */
#include "support/CaptureQueues.h"
#include "support/PdfText.h"
#include "support/PrivateScheduler.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// quillmoor-print --watch, run as the real program on real folders, and
// lp's -h and -U against a scheduler of the test's own.
class TestQuillmoorWatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void filesAtStartAndLaterPrintOnceAndMoveOn();
    // Each _data function adds rows that QFETCH reads in the test of the same name without the
    // suffix.
    void slowlyWrittenFilePrintsWhole_data();
    void slowlyWrittenFilePrintsWhole();
    void failingFileGoesToFailed();
    void watchedFilePrintsAsInItsFolder();
    void oddNamesPrintAndTheReportNever();
    void claimFolderGoneWhileWatching();
    void plantedClaimsHandBackNothingElse_data();
    void plantedClaimsHandBackNothingElse();
    void printerGoneLeavesFilesInTheFolder();
    void twoWatchersPrintEachFileOnce();
    void claimsOfGoneWatchersAreTakenOver_data();
    void claimsOfGoneWatchersAreTakenOver();
    void stopSignalEndsCleanly();
    void printServerAndUserAsLpTakesThem();

private:
    // A watcher of the test's folder, writing PDFs into a folder of its own.
    std::unique_ptr<QProcess> startWatcher(const QString &pdfDir, const QStringList &more = {});
    // Sends SIGTERM and returns the exit status; -1 when it did not end.
    static int stop(QProcess &watcher);
    // Creates or truncates the file in the watched folder; a failed QVERIFY here returns only from
    // this helper, so the calling test records the failure but keeps running.
    void writeFile(const QString &name, const QByteArray &content) const;
    // Parses report.jsonl one line per row; a report that does not exist yet gives an empty list,
    // so QTRY polls may start before the watcher has written anything.
    QList<QJsonObject> rows() const;
    // The folder is taken relative to the watched folder, and "." means that folder itself; only
    // plain, non-hidden files are listed, sorted by name, so results compare directly with sorted
    // literal lists.
    QStringList namesIn(const QString &folder, const QString &pattern = "*.html") const;

    // Replaced in every init, which deletes the previous QTemporaryDir and everything under it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestQuillmoorWatch::init()
{
    // A fresh temporary tree per test keeps files, claims and reports of one test from reaching
    // the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath("hot");
    QVERIFY(QDir().mkpath(m_folder));
}

std::unique_ptr<QProcess> TestQuillmoorWatch::startWatcher(const QString &pdfDir,
                                                           const QStringList &more)
{
    // The caller owns the process, and destroying a running QProcess kills it, so a failing test
    // does not leave a watcher behind.
    auto watcher = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // PDF files alone: no print service is asked.
    environment.insert("CUPS_SERVER", m_dir->filePath("no-scheduler.sock"));
    watcher->setProcessEnvironment(environment);
    // QUILLMOOR_PRINT_PROGRAM must expand to a string literal, since QStringLiteral takes it; the
    // arguments in more come after the fixed ones.
    watcher->start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM),
                   QStringList({"--watch", m_folder, "--pdf-dir", pdfDir, "-q"}) + more);
    watcher->waitForStarted();
    return watcher;
}

// A timeout, a crash or death by a signal all give -1, so comparing the result with 0 checks that
// the watcher handled SIGTERM and exited normally.
int TestQuillmoorWatch::stop(QProcess &watcher)
{
    ::kill(pid_t(watcher.processId()), SIGTERM);
    if (!watcher.waitForFinished(60000) || watcher.exitStatus() != QProcess::NormalExit)
        return -1;
    return watcher.exitCode();
}

void TestQuillmoorWatch::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(QDir(m_folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QList<QJsonObject> TestQuillmoorWatch::rows() const
{
    // The report lives inside the watched folder itself.
    QFile file(QDir(m_folder).filePath("report.jsonl"));
    QList<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd())
        lines.append(QJsonDocument::fromJson(file.readLine()).object());
    return lines;
}

QStringList TestQuillmoorWatch::namesIn(const QString &folder, const QString &pattern) const
{
    return QDir(QDir(m_folder).filePath(folder)).entryList({pattern}, QDir::Files, QDir::Name);
}

void TestQuillmoorWatch::filesAtStartAndLaterPrintOnceAndMoveOn()
{
    // Three files exist before the watcher starts, so they come from its first look at the folder;
    // notes.txt must be left alone because of its extension.
    for (const char *name : {"a", "b", "c"})
        writeFile(QString(name) + ".html", QByteArray("<p>EARLY-") + name + "</p>");
    writeFile("notes.txt", "not of the extension");
    const QString pdfDir = m_dir->filePath("pdf");
    auto watcher = startWatcher(pdfDir);
    // Waiting for the first three rows before writing d.html and e.htm means those two can only be
    // found by watching for new files.
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 3, 30000);
    writeFile("d.html", "<p>LATER-d</p>");
    writeFile("e.htm", "<p>LATER-e</p>");
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 5, 30000);
    QCOMPARE(stop(*watcher), 0);

    QCOMPARE(namesIn("printed", "*.htm*"),
             QStringList({"a.html", "b.html", "c.html", "d.html", "e.htm"}));
    QCOMPARE(namesIn(".", "*.htm*"), QStringList());
    QCOMPARE(namesIn(".", "*.txt"), QStringList({"notes.txt"}));
    // A .claimed folder that does not exist lists as empty, so this passes whether the watcher
    // removed its claim folder or left it empty.
    QCOMPARE(QDir(QDir(m_folder).filePath(".claimed"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QSet<QString> entries;
    for (const QJsonObject &row : rows()) {
        QCOMPARE(row.value("outcome").toString(), QStringLiteral("written"));
        entries.insert(row.value("entry").toString());
        QFile pdf(row.value("pdf").toString());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // For "a.html" the base name is "a", so the PDF must contain "-a", which matches the
        // "EARLY-a" written into the page.
        const QString name = QFileInfo(row.value("entry").toString()).completeBaseName();
        QVERIFY2(pdfText(pdf.readAll()).contains("-" + name),
                 qPrintable(row.value("pdf").toString()));
        QVERIFY(row.value("moved_to").toString().contains("/printed/"));
    }
    // Five distinct entries plus five PDFs show that no file was printed twice.
    QCOMPARE(entries.size(), 5);
    QCOMPARE(QDir(pdfDir).entryList({"*.pdf"}).size(), 5);
}

void TestQuillmoorWatch::slowlyWrittenFilePrintsWhole_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("pauseMs");
    // Six parts 400 ms apart keep the file growing for about 2.4 seconds in short steps.
    QTest::newRow("written in short bursts") << 6 << 400;
    // Two parts 3 seconds apart leave the file unchanged for long stretches while it is still
    // open.
    QTest::newRow("a writer that stalls past the quiet time") << 2 << 3000;
}

void TestQuillmoorWatch::slowlyWrittenFilePrintsWhole()
{
    QFETCH(int, parts);
    QFETCH(int, pauseMs);
    auto watcher = startWatcher(m_dir->filePath("pdf"));
    // The file stays open between parts; each flush puts a part on disk so the watcher sees a file
    // that is still growing.
    QFile file(QDir(m_folder).filePath("slow.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written in parts, each a moment after the last, as a slow writer does.
    for (int part = 1; part <= parts; ++part) {
        file.write("<p>PART" + QByteArray::number(part) + "</p>");
        file.flush();
        QTest::qWait(pauseMs);
    }
    file.write("<p>END</p>");
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 30000);
    QCOMPARE(stop(*watcher), 0);
    QFile pdf(rows().first().value("pdf").toString());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll());
    // Every part and the END marker must appear, so a PDF made from a file caught half written
    // fails here.
    for (int part = 1; part <= parts; ++part)
        QVERIFY2(text.contains("PART" + QString::number(part)), qPrintable(text));
    QVERIFY2(text.contains("END"), qPrintable(text));
}

void TestQuillmoorWatch::failingFileGoesToFailed()
{
    writeFile("good.html", "<p>GOOD</p>");
    // A script that never ends: the page never loads within its limit.
    writeFile("stuck.html", "<p>STUCK</p><script>for (;;) {}</script>");
    // A three-second limit keeps the never-ending page from holding up the test for long.
    auto watcher = startWatcher(m_dir->filePath("pdf"), {"--timeout", "3"});
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 2, 60000);
    QCOMPARE(stop(*watcher), 0);
    QCOMPARE(namesIn("printed"), QStringList({"good.html"}));
    QCOMPARE(namesIn("failed"), QStringList({"stuck.html"}));
    for (const QJsonObject &row : rows()) {
        const bool stuck = row.value("entry").toString().endsWith("stuck.html");
        // The stuck page is reported as "skipped" and moved to failed/, while the good one is
        // "written".
        QCOMPARE(row.value("outcome").toString(),
                 stuck ? QStringLiteral("skipped") : QStringLiteral("written"));
    }
}

void TestQuillmoorWatch::twoWatchersPrintEachFileOnce()
{
    const int files = 40;
    QStringList expected;
    for (int i = 1; i <= files; ++i) {
        // The zero padding gives names such as "doc07.html", so sorting by name matches the order
        // of expected.
        const QString name = QStringLiteral("doc%1.html").arg(i, 2, 10, QLatin1Char('0'));
        writeFile(name, "<p>DOC" + name.toUtf8() + "</p>");
        expected << name;
    }
    auto first = startWatcher(m_dir->filePath("pdf1"));
    auto second = startWatcher(m_dir->filePath("pdf2"));
    // Both watchers share one folder; the count of files in printed/ is polled because neither
    // watcher announces that it is done.
    QTRY_COMPARE_WITH_TIMEOUT(namesIn("printed").size(), files, 120000);
    QCOMPARE(stop(*first), 0);
    QCOMPARE(stop(*second), 0);
    QCOMPARE(namesIn("printed"), expected);
    // A file printed by both watchers would appear as the same PDF name in both folders, making
    // the combined list 41 long while the set stays at 40.
    const QStringList written = QDir(m_dir->filePath("pdf1")).entryList({"*.pdf"}) +
                                QDir(m_dir->filePath("pdf2")).entryList({"*.pdf"});
    QCOMPARE(written.size(), files);
    QCOMPARE(QSet<QString>(written.cbegin(), written.cend()).size(), files);
    // Both watchers write rows to the same report, one row per file.
    QCOMPARE(rows().size(), files);
}

void TestQuillmoorWatch::watchedFilePrintsAsInItsFolder()
{
    // The stylesheet is linked by a relative path, so the mark appears only if the page is loaded
    // from a place where style.css resolves.
    writeFile("style.css", "body::after { content: 'STYLEDMARK'; }");
    writeFile("memo.html", "<link rel=stylesheet href='style.css'><p>MEMO</p>");
    const QString pdfDir = m_dir->filePath("pdf");
    // A footer of "{url}" puts the page's address into the PDF text, which the last check reads.
    auto watcher = startWatcher(pdfDir, {"--page-footer", "{url}"});
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 30000);
    QCOMPARE(stop(*watcher), 0);
    const QJsonObject row = rows().first();
    const QString placed = QDir(m_folder).filePath("memo.html");
    QCOMPARE(row.value("entry").toString(), placed);
    QCOMPARE(row.value("url").toString(), QUrl::fromLocalFile(placed).toString());
    // The PDF is named after the whole file name with ".pdf" added.
    QCOMPARE(row.value("pdf").toString(), QDir(pdfDir).filePath("memo.html.pdf"));
    QFile pdf(row.value("pdf").toString());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QString text = pdfText(pdf.readAll());
    QVERIFY2(text.contains("STYLEDMARK"), qPrintable(text));
    // The footer must show the file's path in hot/ and no path under the claim area.
    QVERIFY2(text.contains("hot/memo.html") && !text.contains("claimed"), qPrintable(text));
}

void TestQuillmoorWatch::oddNamesPrintAndTheReportNever()
{
    // A name that is not valid text, and one as long as the file system takes.
    const QByteArray oddName = "caf\xe9.html";
    // 250 x's plus ".html" make 255 bytes, the longest name most Linux file systems allow.
    const QByteArray longName = QByteArray(250, 'x') + ".html";
    for (const QByteArray &name : {oddName, longName}) {
        QFile file(QFile::decodeName(QFile::encodeName(m_folder) + '/' + name));
        // The names are built as raw bytes because a lone 0xE9 byte is not valid UTF-8 and would
        // not survive a round trip through QString.
        const int fd = ::open((QFile::encodeName(m_folder) + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        // "<p>ODDNAME</p>" is 14 bytes long.
        QVERIFY(::write(fd, "<p>ODDNAME</p>", 14) == 14);
        ::close(fd);
    }
    // Twice as long: its PDF is named NAME.pdf, cut to fit, and a second
    // file of that name later gets a name of its own.
    auto watcher = startWatcher(m_dir->filePath("pdf"), {"--extension", "*"});
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 2, 30000);
    // The report is in the folder now; one more file proves it was passed over.
    writeFile(QString::fromLatin1(longName), "<p>AGAIN</p>");
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 3, 30000);
    QCOMPARE(stop(*watcher), 0);
    QVERIFY(QFile::exists(QDir(m_folder).filePath("report.jsonl")));
    for (const QJsonObject &row : rows())
        QCOMPARE(row.value("outcome").toString(), QStringLiteral("written"));
    QDir printed(QDir(m_folder).filePath("printed"));
    // access is used because this name cannot be checked reliably through QString.
    QVERIFY(::access((QFile::encodeName(printed.path()) + '/' + oddName).constData(), F_OK) == 0);
    // The second long name is cut to make room for its number.
    QCOMPARE(printed.entryList({"x*"}, QDir::Files, QDir::Name),
             QStringList({QString(248, 'x') + "-2.html", QString::fromLatin1(longName)}));
    QCOMPARE(QDir(m_dir->filePath("pdf")).entryList({"*.pdf"}).size(), 3);
    // QTemporaryDir cannot remove a name that is not valid text.
    ::unlink((QFile::encodeName(printed.path()) + '/' + oddName).constData());
}

void TestQuillmoorWatch::claimFolderGoneWhileWatching()
{
    auto watcher = startWatcher(m_dir->filePath("pdf"));
    writeFile("first.html", "<p>FIRST</p>");
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 30000);
    // The claim folder is removed under a running watcher; the second file must still be printed.
    QVERIFY(QDir(QDir(m_folder).filePath(".claimed")).removeRecursively());
    writeFile("second.html", "<p>SECOND</p>");
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 2, 30000);
    QCOMPARE(stop(*watcher), 0);
    QCOMPARE(namesIn("printed"), QStringList({"first.html", "second.html"}));
}

void TestQuillmoorWatch::plantedClaimsHandBackNothingElse_data()
{
    QTest::addColumn<QString>("planted");
    // A link named like the folder of a gone watcher, pointing at the private folder.
    QTest::newRow("a link as a gone watcher's folder") << "folder link";
    // A link named like a claimed file, pointing at the private secret.html.
    QTest::newRow("a link as a gone watcher's claim") << "claim link";
    // A real folder of a gone watcher that holds only a file of another extension.
    QTest::newRow("other kinds of file in a gone watcher's folder") << "other kinds";
    // The claim of a running process whose folder was last touched an hour ago.
    QTest::newRow("the claim of a live process of this machine, silent for long") << "alive";
}

void TestQuillmoorWatch::plantedClaimsHandBackNothingElse()
{
    QFETCH(QString, planted);
    const QString host = QSysInfo::machineHostName();
    const QString claims = QDir(m_folder).filePath(".claimed");
    QVERIFY(QDir().mkpath(claims));
    // The private folder sits outside the watched folder, and its files must never be moved,
    // printed or copied in.
    const QString privateFolder = m_dir->filePath("private");
    QVERIFY(QDir().mkpath(privateFolder));
    for (const char *name : {"secret.html", "notes.txt"}) {
        QFile file(QDir(privateFolder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>SECRET</p>");
    }
    QString stays; // a file that must still be where it was put
    if (planted == "folder link") {
        QVERIFY(QFile::link(privateFolder, claims + "/" + host + "-999999"));
    } else if (planted == "claim link") {
        QVERIFY(QFile::link(privateFolder + "/secret.html",
                            QDir(m_folder).filePath(".claimed[" + host + "-999999]secret.html")));
    } else if (planted == "other kinds") {
        QVERIFY(QDir().mkpath(claims + "/" + host + "-999999"));
        stays = claims + "/" + host + "-999999/notes.txt";
        QVERIFY(QFile::copy(privateFolder + "/notes.txt", stays));
    } else {
        // This test's own process runs; its sign of life is an hour old.
        const QString life = claims + "/" + host + "-" + QString::number(getpid());
        QVERIFY(QDir().mkpath(life));
        stays = QDir(m_folder).filePath(".claimed[" + host + "-" + QString::number(getpid()) +
                                        "]kept.html");
        QVERIFY(QFile::copy(privateFolder + "/secret.html", stays));
        // Both access and modification times are set an hour back, well past the 30-second claim
        // limit given below.
        const utimbuf longAgo{time(nullptr) - 3600, time(nullptr) - 3600};
        QCOMPARE(::utime(QFile::encodeName(life).constData(), &longAgo), 0);
    }
    writeFile("go.html", "<p>GO</p>");
    auto watcher = startWatcher(m_dir->filePath("pdf"), {"--claim-limit", "30"});
    QTRY_COMPARE_WITH_TIMEOUT(namesIn("printed"), QStringList({"go.html"}), 30000);
    QCOMPARE(stop(*watcher), 0);
    QCOMPARE(QDir(privateFolder).entryList(QDir::Files, QDir::Name),
             QStringList({"notes.txt", "secret.html"}));
    QCOMPARE(rows().size(), 1);
    // Only the report may be left among the visible files of the watched folder, so nothing
    // planted was handed back into it.
    QCOMPARE(namesIn(".", "*"), QStringList({"report.jsonl"}));
    // In the "other kinds" and "alive" cases a planted file must still be where it was put.
    if (!stays.isEmpty())
        QVERIFY2(QFile::exists(stays), qPrintable(stays));
}

void TestQuillmoorWatch::printerGoneLeavesFilesInTheFolder()
{
    // Starting a private cupsd requires root, so the test is skipped otherwise.
    if (geteuid() != 0)
        QSKIP("a scheduler of the test's own needs root");
    PrivateScheduler scheduler;
    QVERIFY2(scheduler.start(), "cupsd did not start");
    const QString queue = QStringLiteral("quillmoor-going");
    const QString captures = m_dir->filePath("going");
    QVERIFY(scheduler.addQueue(queue, captures));
    writeFile("before.html", "<p>BEFORE</p>");
    QProcess watcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Here the watcher prints through the private scheduler instead of writing PDFs to a folder.
    environment.insert("CUPS_SERVER", scheduler.address());
    watcher.setProcessEnvironment(environment);
    watcher.start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM),
                  {"--watch", m_folder, "-d", queue, "-q"});
    QTRY_COMPARE_WITH_TIMEOUT(namesIn("printed"), QStringList({"before.html"}), 30000);
    // Deleting the queue while the watcher runs makes the next file unprintable.
    QVERIFY(CaptureQueues::administer("lpadmin", {"-h", scheduler.address(), "-x", queue}));
    writeFile("after.html", "<p>AFTER</p>");
    // The watcher must end on its own, with exit code 3, and say on stderr that the files stay in
    // the watched folder.
    QVERIFY(watcher.waitForFinished(60000));
    QCOMPARE(watcher.exitCode(), 3);
    const QString said = QString::fromLocal8Bit(watcher.readAllStandardError());
    QVERIFY2(said.contains("the files stay in " + m_folder), qPrintable(said));
    // after.html is neither moved to failed/ nor reported, so it is still there for a later run.
    QCOMPARE(namesIn("."), QStringList({"after.html"}));
    QCOMPARE(namesIn("failed"), QStringList());
    QCOMPARE(rows().size(), 1);
}

void TestQuillmoorWatch::claimsOfGoneWatchersAreTakenOver_data()
{
    QTest::addColumn<QString>("gone");
    QTest::newRow("a watcher of this machine, killed") << "killed";
    QTest::newRow("a watcher of another machine, silent past the limit") << "silent";
}

void TestQuillmoorWatch::claimsOfGoneWatchersAreTakenOver()
{
    QFETCH(QString, gone);
    const QString claims = QDir(m_folder).filePath(".claimed");
    if (gone == "killed") {
        writeFile("held.html", "<p>HELD</p>");
        // It claims the file, then waits before printing it: killed meanwhile.
        auto slow = startWatcher(m_dir->filePath("pdf0"), {"--delay", "60"});
        // The watched folder empties once the file is claimed; report.jsonl does not exist yet and
        // is not an .html file anyway.
        QTRY_COMPARE_WITH_TIMEOUT(namesIn(".").size(), 0, 30000);
        // kill sends SIGKILL, so the watcher cannot hand its claim back.
        slow->kill();
        QVERIFY(slow->waitForFinished());
    } else {
        const QString silent = claims + "/printhost-elsewhere-4242";
        QVERIFY(QDir().mkpath(silent));
        QFile held(silent + "/held.html");
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.write("<p>HELD</p>");
        held.close();
        const utimbuf longAgo{time(nullptr) - 3600, time(nullptr) - 3600};
        // An hour is 3600 seconds, past the 600-second claim limit the new watcher is given.
        QCOMPARE(::utime(QFile::encodeName(silent).constData(), &longAgo), 0);
    }
    // Another machine's watcher that is still alive keeps its claim.
    const QString alive = claims + "/printhost-elsewhere-77";
    QVERIFY(QDir().mkpath(alive));
    QFile kept(alive + "/kept.html");
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();

    auto watcher = startWatcher(m_dir->filePath("pdf"), {"--claim-limit", "600"});
    QTRY_COMPARE_WITH_TIMEOUT(namesIn("printed"), QStringList({"held.html"}), 30000);
    QCOMPARE(stop(*watcher), 0);
    QVERIFY(QFile::exists(alive + "/kept.html"));
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().first().value("outcome").toString(), QStringLiteral("written"));
}

void TestQuillmoorWatch::stopSignalEndsCleanly()
{
    const int files = 8;
    for (int i = 1; i <= files; ++i)
        writeFile(QStringLiteral("part%1.html").arg(i), "<p>PART</p>");
    // One job at a time keeps most files unprinted when the signal arrives.
    auto watcher = startWatcher(m_dir->filePath("pdf"), {"--jobs", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!rows().isEmpty(), 30000);
    QCOMPARE(stop(*watcher), 0);
    // Each file printed has its row and is in printed/; the others are back
    // where they were put, for the next watcher. None is lost or claimed.
    const QList<QJsonObject> written = rows();
    QCOMPARE(namesIn("printed").size(), written.size());
    for (const QJsonObject &row : written)
        QVERIFY(QFile::exists(row.value("moved_to").toString()));
    // The default pattern leaves report.jsonl out of this count, so every file is either printed
    // or back in the folder.
    QCOMPARE(namesIn(".").size() + written.size(), files);
    QCOMPARE(QDir(QDir(m_folder).filePath(".claimed"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestQuillmoorWatch::printServerAndUserAsLpTakesThem()
{
    if (geteuid() != 0)
        QSKIP("a scheduler of the test's own needs root");
    PrivateScheduler scheduler;
    QVERIFY2(scheduler.start(), "cupsd did not start");
    const QString queue = QStringLiteral("quillmoor-remote");
    const QString captures = m_dir->filePath("remote");
    QVERIFY(scheduler.addQueue(queue, captures));
    writeFile("remote.html", "<p>REMOTEMARK</p>");
    QProcess print;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Nothing reaches a scheduler but the one named with -h.
    environment.insert("CUPS_SERVER", m_dir->filePath("no-scheduler.sock"));
    print.setProcessEnvironment(environment);
    // This is a single print of one file, not a watch.
    print.start(QStringLiteral(QUILLMOOR_PRINT_PROGRAM),
                {"-h", scheduler.address(), "-U", "reportbot", "-d", queue, "-q",
                 QDir(m_folder).filePath("remote.html")});
    QVERIFY(print.waitForFinished(60000));
    QCOMPARE(print.exitCode(), 0);
    // The scheduler finishes the job after the program exits, so the captured PDF is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(CaptureQueues::captured(captures, "pdf").size(), 1, 30000);
    const QString job = CaptureQueues::captured(captures, "pdf").first();
    QFile pdf(captures + "/" + job);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdfText(pdf.readAll()).contains("REMOTEMARK"));
    // The copy matters because replace changes the string it is called on; the .user file beside
    // the PDF holds the name given with -U.
    QFile user(captures + "/" + QString(job).replace(".pdf", ".user"));
    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), QByteArray("reportbot"));
}

// QTEST_MAIN supplies main(), and the .moc include that follows is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestQuillmoorWatch)
#include "tst_quillmoorwatch.moc"
