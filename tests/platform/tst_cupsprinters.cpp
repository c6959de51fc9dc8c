#include "core/AppError.h"
#include "platform/CupsPrinters.h"

#include "support/CaptureQueues.h"
#include "support/PrivateScheduler.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

#include <unistd.h>

// CUPS without a reachable scheduler: nothing to list, no default, and a
// job is refused with an error the print step can report.
class TestCupsPrinters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutSchedulerThereIsNoPrinter();
    void hungSchedulerIsGivenUpAtTheLimit();
    void jobGivenUpNeverPrints();
    void jobTitleFitsCups_data();
    void jobTitleFitsCups();

private:
    QTemporaryDir m_dir;
};

void TestCupsPrinters::initTestCase()
{
    qputenv("CUPS_SERVER", m_dir.filePath("no-scheduler.sock").toLocal8Bit());
    qputenv("CUPS_SERVERROOT", m_dir.path().toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void TestCupsPrinters::withoutSchedulerThereIsNoPrinter()
{
    CupsPrinters printers;
    QVERIFY(printers.printerNames().isEmpty());
    QCOMPARE(printers.defaultPrinterName(), QString());
    printers.SetDefaultPrinterByName("nowhere"); // silent
    printers.SetDefaultPrinterByName(QString());
    QCOMPARE(printers.defaultPaperSize().id(), QPageSize::A4);
    QCOMPARE(printers.readiness(), Printers::Readiness::ServiceUnreachable);
    try {
        printers.printPdf("%PDF-1.4", "title");
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), int(AppError::PrinterError));
        QCOMPARE(error.description(), QStringLiteral("The print service cannot be reached"));
    }
}

void TestCupsPrinters::hungSchedulerIsGivenUpAtTheLimit()
{
    // Takes every connection and never answers, as a stopped scheduler does.
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    CupsPrinters printers(std::chrono::milliseconds(1000));
    QCOMPARE(printers.readiness(), Printers::Readiness::ServiceUnreachable);
    QVERIFY(printers.printerNames().isEmpty());
    QCOMPARE(printers.defaultPaperSize().id(), QPageSize::A4);
    try {
        printers.printPdf("%PDF-1.4", "title");
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.description(),
                 QStringLiteral("The print service did not answer within 1 seconds"));
    }
    qputenv("CUPS_SERVER", oldServer);
}

void TestCupsPrinters::jobGivenUpNeverPrints()
{
    if (geteuid() != 0)
        QSKIP("a scheduler of the test's own needs root");
    PrivateScheduler scheduler;
    QVERIFY2(scheduler.start(), "cupsd did not start");
    const QString queue = QStringLiteral("quillmoor-stalled");
    const QString folder = m_dir.filePath("stalled");
    QVERIFY(scheduler.addQueue(queue, folder));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", scheduler.address().toLocal8Bit());
    QFile pdfFile(QFINDTESTDATA("data/one-page.pdf"));
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    {
        CupsPrinters printers(std::chrono::milliseconds(1500));
        printers.setDestination(queue);
        printers.beginRun();
        // The service stalls: both jobs are given up at their limit, the one
        // handed over without waiting as well.
        scheduler.pause();
        try {
            printers.printPdf(pdf, "first");
            QFAIL("a job was reported sent to a stalled service");
        } catch (const AppError &error) {
            QVERIFY(error.description().contains("did not answer"));
        }
        std::optional<std::pair<int, QString>> answer;
        QObject context;
        printers.submitPdf(pdf, "second", &context, [&](int jobId, const QString &problem) {
            answer = std::make_pair(jobId, problem);
        });
        QVERIFY(!answer); // handed over; the answer comes later
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 15000);
        QCOMPARE(answer->first, 0);
        QVERIFY2(answer->second.contains("did not answer"), qPrintable(answer->second));
        scheduler.resume();
        // The next job is accepted, and is the only one that prints.
        QVERIFY(printers.printPdf(pdf, "third") > 0);
        printers.endRun();
    }
    qputenv("CUPS_SERVER", oldServer);
    QTRY_COMPARE_WITH_TIMEOUT(CaptureQueues::captured(folder).size(), 1, 30000);
    QTest::qWait(2000);
    const QStringList jobs = CaptureQueues::captured(folder, "title");
    QCOMPARE(jobs.size(), 1);
    QFile title(folder + "/" + jobs.first());
    QVERIFY(title.open(QIODevice::ReadOnly));
    QCOMPARE(title.readAll(), QByteArray("third"));
}

void TestCupsPrinters::jobTitleFitsCups_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("short") << "/srv/a.htm" << QByteArray("/srv/a.htm");
    QTest::newRow("255 bytes") << QString(255, 'a') << QByteArray(255, 'a');
    QTest::newRow("256 bytes") << QString(256, 'a') << QByteArray(255, 'a');
    // 254 ASCII bytes then a two-byte letter: the letter would be cut in half.
    QTest::newRow("no half letter")
        << QString(254, 'a') + QStringLiteral("ü") << QByteArray(254, 'a');
    QTest::newRow("letter fits") << QString(253, 'a') + QStringLiteral("ü")
                                 << (QByteArray(253, 'a') + QStringLiteral("ü").toUtf8());
}

void TestCupsPrinters::jobTitleFitsCups()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);
    QCOMPARE(CupsPrinters::jobTitle(title), expected);
}

QTEST_GUILESS_MAIN(TestCupsPrinters)
#include "tst_cupsprinters.moc"
