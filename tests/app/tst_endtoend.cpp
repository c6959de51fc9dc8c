/*
 * Drives the main window through FormFixture with the real CupsPrinters and checks what a CUPS
 * scheduler actually receives. initTestCase stores both lpoptions files, isolates the scheduler in
 * a temporary folder and adds two capture queues named with the process id. cleanupTestCase
 * removes the queues and checks that both files are as before. Each test loads a fresh form, picks
 * a queue in printerBox, appends entries to the print list model and starts printing. It then
 * compares the dialogs' messages, the list's problem marks and the captured jobs; two tests add a
 * queue of their own and take it away during the test.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "platform/CupsPrinters.h"
#include "printlist/PrintListModel.h"
#include "support/CaptureQueues.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/PdfText.h"
#include "support/TestWebServer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <unistd.h>

// Prints through a real CUPS scheduler into two raw queues whose capture
// backend stores every job's data as it arrives.
class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void printRunDeliversOneJobPerEntryToTheChosenQueue();
    void savedOptionsGoWithEveryJob();
    void queueThatRefusesJobsIsNotReportedAsDone_data();
    void queueThatRefusesJobsIsNotReportedAsDone();
    void printerRemovedDuringARunGetsNothingAndNothingGoesElsewhere();

private:
    // Gives the names of the jobs captured for the queue, found in the queue's own folder under
    // m_dir.
    QStringList capturedJobs(const QString &queueFolder) const;

    // Both helpers pass to CaptureQueues::administer, whose result says whether the program
    // succeeded.
    static bool lpadmin(const QStringList &arguments)
    {
        return CaptureQueues::administer("lpadmin", arguments);
    }
    static bool administer(const QString &program, const QStringList &arguments)
    {
        return CaptureQueues::administer(program, arguments);
    }

    // Holds the capture folders and the test's documents; QTemporaryDir removes it when the test
    // object goes.
    QTemporaryDir m_dir;
    QString m_queueA;
    QString m_queueB;
    // Contents of the two lpoptions files before the tests, or "<absent>", compared again in
    // cleanupTestCase.
    QByteArray m_machineOptions;
    QByteArray m_userOptions;
    QString m_userOptionsPath;
};

// An attribute of a job as the scheduler tells it; "" when it has none.
static QString jobAttribute(int jobId, const char *name)
{
    // A Get-Job-Attributes request for one job, asked as the current user.
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // cupsDoRequest frees the request; the response is null when no answer comes.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t *attribute =
        response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
    // The buffer starts empty, so a missing attribute or response gives an empty string;
    // ippAttributeString cuts a longer value to fit the buffer.
    char value[256] = "";
    if (attribute)
        ippAttributeString(attribute, value, sizeof value);
    ippDelete(response);
    return QString::fromUtf8(value);
}

// The user's default printer as the print service names it now.
static QString userDefaultPrinter()
{
    // A null name asks for the default destination.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    const QString name = dest ? QString::fromUtf8(dest->name) : QString();
    // Frees the one destination, or nothing when there was none.
    cupsFreeDests(dest ? 1 : 0, dest);
    return name;
}

static QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // The marker tells a missing file from an empty one, so cleanup notices a file that a test
    // created or removed.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

void TestEndToEnd::initTestCase()
{
    // The user's default goes into this test's own lpoptions files, so the
    // machine's and the user's default printers stay as they were.
    m_machineOptions = fileContent("/etc/cups/lpoptions");
    m_userOptionsPath = QDir::homePath() + "/.cups/lpoptions";
    m_userOptions = fileContent(m_userOptionsPath);
    QVERIFY2(CaptureQueues::isolate(m_dir.path()),
             "no CUPS scheduler: tools/start-test-cups.sh starts one");

    // The process id keeps these queue names apart from those of another run on the same
    // scheduler.
    const QString suffix = QString::number(getpid());
    m_queueA = "quillmoor-e2e-a-" + suffix;
    m_queueB = "quillmoor-e2e-b-" + suffix;
    for (const QString &queue : {m_queueA, m_queueB})
        QVERIFY(CaptureQueues::add(queue, m_dir.filePath(queue)));
}

void TestEndToEnd::cleanupTestCase()
{
    for (const QString &queue : {m_queueA, m_queueB}) {
        // A name is still empty when initTestCase stopped before setting it.
        if (!queue.isEmpty())
            lpadmin({"-x", queue});
    }
    QCOMPARE(fileContent("/etc/cups/lpoptions"), m_machineOptions);
    QCOMPARE(fileContent(m_userOptionsPath), m_userOptions);
}

QStringList TestEndToEnd::capturedJobs(const QString &queue) const
{
    return CaptureQueues::captured(m_dir.filePath(queue));
}

void TestEndToEnd::printRunDeliversOneJobPerEntryToTheChosenQueue()
{
    // The empty marker means the third file is never written, so it is missing when it prints.
    const QStringList markers = {"ALPHAMARK", "GRUSSMARK", "", "DELTAMARK"};
    // The second name has non-ASCII letters and a space, so the job title must carry a UTF-8 path
    // intact.
    const QStringList names = {"alpha.htm", "Grüße Straße.htm", "missing.htm", "delta.html"};
    QStringList entries;
    for (int i = 0; i < names.size(); ++i) {
        const QString path = m_dir.filePath(names.at(i));
        entries << path;
        if (markers.at(i).isEmpty())
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><head><meta charset='utf-8'></head><body><h1>%1</h1>"
                                  "<p>Grüße aus Quillmoor</p></body></html>")
                       .arg(markers.at(i))
                       .toUtf8());
    }

    CupsPrinters printers;
    FormFixture test(QString(), QString(), &printers);
    test.load();
    auto *combo = control<QComboBox>(test.form(), "printerBox");
    // Both queues must be offered by the form; B is chosen so that A can show nothing went astray.
    const int chosen = combo->findText(m_queueB);
    QVERIFY(chosen >= 0);
    QVERIFY(combo->findText(m_queueA) >= 0);
    combo->setCurrentIndex(chosen);
    for (const QString &entry : entries)
        control<PrintListView>(test.form(), "printList")->entries().appendEntry(entry);

    test.startPrinting();

    QStringList shown;
    for (const auto &message : test.dialogs.messages())
        shown << message.text;
    // Exactly one message must appear; otherwise all of them are shown in the failure.
    QVERIFY2(shown.size() == 1, qPrintable(shown.join("\n---\n")));
    // The missing file still prints (the engine's error page) and is marked.
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("Done.\r\r3 of 4 documents printed; 1 failed (marked in the list)."));
    const PrintListModel &list = control<PrintListView>(test.form(), "printList")->entries();
    // Only position 3, the missing file, carries a problem mark.
    for (int position = 1; position <= 4; ++position)
        QCOMPARE(list.problemOf(position).isEmpty(), position != 3);
    // Jobs can reach the capture folder after the run returns, so the count is retried for up to
    // 60 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(capturedJobs(m_queueB).size(), entries.size(), 60000);
    QVERIFY(capturedJobs(m_queueA).isEmpty());

    const QStringList jobs = capturedJobs(m_queueB);
    // Job i is paired with entry i: its title file must hold the entry's path, and its PDF must
    // hold the entry's marker, or the engine's not-found text for the missing file.
    for (int i = 0; i < jobs.size(); ++i) {
        const QString pdfPath = m_dir.filePath(m_queueB + "/" + jobs.at(i));
        QString titlePath = pdfPath;
        titlePath.replace(".pdf", ".title");
        QCOMPARE(QString::fromUtf8(fileContent(titlePath)), entries.at(i));
        const QByteArray pdf = fileContent(pdfPath);
        QVERIFY(pdf.startsWith("%PDF"));
        const QString text = pdfText(pdf);
        const QString expected = markers.at(i).isEmpty() ? "ERR_FILE_NOT_FOUND" : markers.at(i);
        QVERIFY2(text.contains(expected), qPrintable(jobs.at(i) + ": " + text));
        if (!markers.at(i).isEmpty())
            QVERIFY2(text.contains("Grüße aus Quillmoor"), qPrintable(text));
    }
    // The run leaves the chosen queue as the user's default, in this test's own lpoptions.
    QCOMPARE(userDefaultPrinter(), m_queueB);
}

void TestEndToEnd::savedOptionsGoWithEveryJob()
{
    // What "lpoptions -p QUEUE -o sides=two-sided-long-edge -o copies=2" saves.
    QVERIFY(QDir().mkpath(QDir::homePath() + "/.cups"));
    const QString lpoptions = QDir::homePath() + "/.cups/lpoptions";
    QFile saved(lpoptions);
    // The file is opened for appending, so the Dest line for queue A joins whatever the file
    // already holds.
    QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Append));
    saved.write("Dest " + m_queueA.toUtf8() +
                " sides=two-sided-long-edge copies=2 media=A5 landscape\n");
    saved.close();
    QFile page(m_dir.filePath("saved-options.htm"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<p>two-sided, twice</p>");
    page.close();

    // Counting the options files before the run lets the wait below look for exactly one new one.
    const int before = int(CaptureQueues::captured(m_dir.filePath(m_queueA), "options").size());
    CupsPrinters printers;
    FormFixture test(QString(), QString(), &printers);
    test.load();
    auto *combo = control<QComboBox>(test.form(), "printerBox");
    combo->setCurrentIndex(combo->findText(m_queueA));
    control<PrintListView>(test.form(), "printList")->entries().appendEntry(page.fileName());
    test.startPrinting();
    // The saved options are removed right after the run so that later tests print without them.
    QFile::remove(lpoptions);

    QTRY_COMPARE_WITH_TIMEOUT(CaptureQueues::captured(m_dir.filePath(m_queueA), "options").size(),
                              before + 1, 30000);
    QFile options(m_dir.filePath(m_queueA) + "/" +
                  CaptureQueues::captured(m_dir.filePath(m_queueA), "options").last());
    QVERIFY(options.open(QIODevice::ReadOnly));
    const QString arrived = QString::fromUtf8(options.readAll());
    QVERIFY2(arrived.contains("copies=2"), qPrintable(arrived));
    QVERIFY2(arrived.contains("sides=two-sided-long-edge"), qPrintable(arrived));
    // The scheduler keeps the job's attributes: both options are there too.
    const int jobId = QFileInfo(options.fileName()).baseName().mid(4).toInt();
    QCOMPARE(jobAttribute(jobId, "copies"), QStringLiteral("2"));
    QCOMPARE(jobAttribute(jobId, "sides"), QStringLiteral("two-sided-long-edge"));
    // The document was laid out on the saved paper, turned: A5 is 420 x 595 points.
    QString pdfPath = options.fileName();
    pdfPath.replace(".options", ".pdf");
    // The backend may still be writing the document when its options are there.
    QTRY_VERIFY_WITH_TIMEOUT(pdfPageSize(fileContent(pdfPath)).width() > 0, 30000);
    const QSizeF paper = pdfPageSize(fileContent(pdfPath));
    // Landscape A5 is about 595.3 by 419.5 points; 2 points of slack allow for rounding.
    QVERIFY2(qAbs(paper.width() - 595.3) < 2 && qAbs(paper.height() - 419.5) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
}

void TestEndToEnd::queueThatRefusesJobsIsNotReportedAsDone_data()
{
    // Each row names the fault to cause and the text the report must hold; the "delete" text takes
    // the queue name through arg.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    QTest::newRow("queue rejecting jobs") << "reject"
                                          << "The printer is not accepting jobs";
    QTest::newRow("queue deleted after start-up") << "delete"
                                                  << "The printer %1 is not available.";
}

void TestEndToEnd::queueThatRefusesJobsIsNotReportedAsDone()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    const QString queue = "quillmoor-e2e-c-" + QString::number(getpid());
    QVERIFY(CaptureQueues::add(queue, m_dir.filePath(queue)));
    QStringList entries;
    for (const char *name : {"r1.htm", "r2.htm"}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>refused</p>");
        entries << file.fileName();
    }

    CupsPrinters printers;
    FormFixture test(QString(), QString(), &printers);
    test.load();
    control<QComboBox>(test.form(), "printerBox")
        ->setCurrentIndex(control<QComboBox>(test.form(), "printerBox")->findText(queue));
    for (const QString &entry : std::as_const(entries))
        control<PrintListView>(test.form(), "printList")->entries().appendEntry(entry);
    // Printed once, so that the queue is the user's default when it goes.
    bool madeDefault = false;
    QObject context;
    // One run is prepared on the queue only to make it the user's default; the callback sets the
    // flag, and endRun closes that run before the fault is caused.
    printers.prepareRun(queue, queue, &context,
                        [&](const Printers::RunSetup &) { madeDefault = true; });
    QTRY_VERIFY_WITH_TIMEOUT(madeDefault, 15000);
    printers.endRun();
    // cupsreject keeps the queue but stops it taking jobs, while lpadmin -x deletes it.
    QVERIFY(fault == "reject" ? administer("cupsreject", {queue}) : lpadmin({"-x", queue}));

    test.startPrinting();
    // A rejecting queue still exists after the run, so it is removed here.
    if (fault == "reject")
        lpadmin({"-x", queue});

    const auto messages = test.dialogs.messages();
    if (fault == "delete") {
        // The printer the window shows has gone: it says so once, and nothing
        // goes to whichever printer is the default now.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, report.arg(queue));
        QVERIFY(capturedJobs(queue).isEmpty());
        return;
    }
    // Rejection gives one error per entry, each ending with the print routine's error location,
    // followed by the summary.
    QCOMPARE(messages.size(), 3);
    for (int i = 0; i < 2; ++i)
        QVERIFY2(messages.at(i).text.startsWith(report) &&
                     messages.at(i).text.contains(
                         "\r\nin Lumbra2021/08/31.APrint.DoItByFile at line 112\r\r"),
                 qPrintable(messages.at(i).text));
    QCOMPARE(messages.last().text,
             QStringLiteral("Done.\r\r0 of 2 documents printed; 2 failed (marked in the list)."));
    QVERIFY(capturedJobs(queue).isEmpty());
}

void TestEndToEnd::printerRemovedDuringARunGetsNothingAndNothingGoesElsewhere()
{
    const QString queue = "quillmoor-e2e-d-" + QString::number(getpid());
    QVERIFY(CaptureQueues::add(queue, m_dir.filePath(queue)));
    TestWebServer server;
    server.route("/first.html", TestWebServer::page("<h1>FIRSTDOC</h1>"));
    server.route("/second.html", TestWebServer::page("<h1>SECONDDOC</h1>"));
    server.route("/third.html", TestWebServer::page("<h1>THIRDDOC</h1>"));
    // The queue goes as the second entry is asked for.
    connect(&server, &TestWebServer::replied, this, [&](const QByteArray &path) {
        if (path == "/second.html")
            lpadmin({"-x", queue});
    });
    // These are the last job numbers of A and B before the run; jobsAfter counts only newer ones.
    const int lastA = CaptureQueues::lastJob(m_queueA);
    const int lastB = CaptureQueues::lastJob(m_queueB);

    CupsPrinters printers;
    FormFixture test(QString(), QString(), &printers);
    test.load();
    auto *combo = control<QComboBox>(test.form(), "printerBox");
    combo->setCurrentIndex(combo->findText(queue));
    // One document at a time: the first is printed before the second is asked for.
    control<QLineEdit>(test.form(), "pauseField")->setText("1");
    for (const char *path : {"/first.html", "/second.html", "/third.html"})
        control<PrintListView>(test.form(), "printList")->entries().appendEntry(server.url(path));
    test.startPrinting();

    const auto messages = test.dialogs.messages();
    // The expected messages are the unavailable-printer error at the second entry and a summary
    // that counts only the two entries tried.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.first().text.startsWith(
                 QStringLiteral("The printer %1 is not available.\r\nin Lumbra2021/08/31.APrint."
                                "DoItByFile at line 112")
                     .arg(queue)),
             qPrintable(messages.first().text));
    QCOMPARE(messages.last().text,
             QStringLiteral("Done.\r\r1 of 2 documents printed; 1 failed (marked in the list)."));
    // The third entry was never tried; no other queue got anything.
    QVERIFY(!server.requests().contains("/third.html"));
    QCOMPARE(CaptureQueues::jobsAfter(m_queueA, lastA), 0);
    QCOMPARE(CaptureQueues::jobsAfter(m_queueB, lastB), 0);
}

QUILLMOOR_ENGINE_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
