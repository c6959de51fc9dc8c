#include "platform/CupsPrinters.h"
#include "platform/PageSetup.h"

#include "support/CaptureQueues.h"
#include "support/PrivateScheduler.h"

#include <QFile>
#include <QHash>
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
    void optionsAsLpReadsThem_data();
    void optionsAsLpReadsThem();
    void pageFromOptions_data();
    void pageFromOptions();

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

// Asks the printers one question after another and keeps their answers.
struct Answers
{
    explicit Answers(CupsPrinters &asked) : printers(asked) {}

    void listPrinters()
    {
        printers.listPrinters(&context,
                              [this](const Printers::PrinterList &answer) { list = answer; });
    }
    void checkDestination(const QString &printer)
    {
        printers.checkDestination(
            printer, &context,
            [this](const Printers::DestinationCheck &answer) { check = answer; });
    }
    void prepareRun(const std::optional<QString> &newDefault, const QString &destination)
    {
        printers.prepareRun(newDefault, destination, &context,
                            [this](const Printers::RunSetup &answer) { setup = answer; });
    }
    void submitPdf(const QByteArray &pdf, const QString &title)
    {
        printers.submitPdf(pdf, title, &context, [this, title](int jobId, const QString &problem) {
            jobs.insert(title, std::make_pair(jobId, problem));
        });
    }

    CupsPrinters &printers;
    QObject context;
    std::optional<Printers::PrinterList> list;
    std::optional<Printers::DestinationCheck> check;
    std::optional<Printers::RunSetup> setup;
    QHash<QString, std::pair<int, QString>> jobs;
};

void TestCupsPrinters::withoutSchedulerThereIsNoPrinter()
{
    CupsPrinters printers;
    Answers answers(printers);
    answers.listPrinters();
    answers.checkDestination(QString());
    answers.prepareRun(QStringLiteral("nowhere"), QString()); // silent
    answers.submitPdf("%PDF-1.4", "title");
    QTRY_COMPARE_WITH_TIMEOUT(answers.jobs.size(), 1, 15000);
    QVERIFY(answers.list && answers.list->names.isEmpty());
    QCOMPARE(answers.list->defaultName, QString());
    QVERIFY(answers.check);
    QCOMPARE(answers.check->readiness, Printers::Readiness::ServiceUnreachable);
    QVERIFY(answers.setup);
    QCOMPARE(answers.setup->check.readiness, Printers::Readiness::ServiceUnreachable);
    QCOMPARE(answers.setup->layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(answers.jobs.value("title").first, 0);
    QCOMPARE(answers.jobs.value("title").second,
             QStringLiteral("The print service cannot be reached"));
}

void TestCupsPrinters::hungSchedulerIsGivenUpAtTheLimit()
{
    // Takes every connection and never answers, as a stopped scheduler does.
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    {
        CupsPrinters printers(std::chrono::milliseconds(1000));
        Answers answers(printers);
        answers.checkDestination(QString());
        answers.listPrinters();
        answers.submitPdf("%PDF-1.4", "title");
        QVERIFY(!answers.check); // asked; the answer comes at the limit
        QTRY_COMPARE_WITH_TIMEOUT(answers.jobs.size(), 1, 15000);
        QCOMPARE(answers.check->readiness, Printers::Readiness::ServiceUnreachable);
        QVERIFY(answers.list && answers.list->names.isEmpty());
        QCOMPARE(answers.jobs.value("title").first, 0);
        QCOMPARE(answers.jobs.value("title").second,
                 QStringLiteral("The print service did not answer within 1 seconds"));
        // Ending here breaks off the call still waiting for the scheduler.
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
        Answers answers(printers);
        answers.prepareRun(std::nullopt, queue);
        QTRY_VERIFY_WITH_TIMEOUT(answers.setup, 15000);
        QVERIFY(answers.setup->check.exists);
        // The service stalls: both jobs are given up at their limit.
        scheduler.pause();
        answers.submitPdf(pdf, "first");
        answers.submitPdf(pdf, "second");
        QVERIFY(answers.jobs.isEmpty()); // handed over; the answers come later
        QTRY_COMPARE_WITH_TIMEOUT(answers.jobs.size(), 2, 15000);
        for (const QString &title : {QStringLiteral("first"), QStringLiteral("second")}) {
            QCOMPARE(answers.jobs.value(title).first, 0);
            QVERIFY2(answers.jobs.value(title).second.contains("did not answer"),
                     qPrintable(answers.jobs.value(title).second));
        }
        scheduler.resume();
        // The next job is accepted, and is the only one that prints.
        answers.submitPdf(pdf, "third");
        QTRY_VERIFY_WITH_TIMEOUT(answers.jobs.contains("third"), 15000);
        QVERIFY2(answers.jobs.value("third").first > 0,
                 qPrintable(answers.jobs.value("third").second));
        printers.endRun();
    }
    QTRY_COMPARE_WITH_TIMEOUT(CaptureQueues::captured(folder).size(), 1, 30000);
    // The scheduler holds nothing more to print: the jobs given up were cancelled.
    QTRY_COMPARE_WITH_TIMEOUT(CaptureQueues::jobsWaiting(queue), 0, 30000);
    qputenv("CUPS_SERVER", oldServer);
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

using Options = QList<std::pair<QByteArray, QByteArray>>;

void TestCupsPrinters::optionsAsLpReadsThem_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Options>("options");
    QTest::newRow("one") << "media=A5" << Options{{"media", "A5"}};
    QTest::newRow("two in one") << "a=b c=d" << Options{{"a", "b"}, {"c", "d"}};
    QTest::newRow("bare boolean") << "landscape" << Options{{"landscape", "true"}};
    QTest::newRow("quoted value") << "job-name='two words' x=\"y z\""
                                  << Options{{"job-name", "two words"}, {"x", "y z"}};
    QTest::newRow("nothing") << "  " << Options{};
}

void TestCupsPrinters::optionsAsLpReadsThem()
{
    QFETCH(QString, argument);
    QFETCH(Options, options);
    QCOMPARE(PageSetup::parseOptions(argument), options);
}

void TestCupsPrinters::pageFromOptions_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QSizeF>("page"); // points, as the page stands
    QTest::addColumn<QMarginsF>("margins");
    const qreal ten = 10.0 * 72.0 / 25.4;
    const QMarginsF usual(ten, ten, ten, ten);
    QTest::newRow("none: A4 upright") << Options{} << QSizeF(595, 842) << usual;
    QTest::newRow("A5 turned") << Options{{"media", "A5"}, {"landscape", "true"}}
                               << QSizeF(595, 420) << usual;
    QTest::newRow("orientation 4")
        << Options{{"orientation-requested", "4"}} << QSizeF(842, 595) << usual;
    QTest::newRow("the last one counts")
        << Options{{"media", "Letter"}, {"landscape", "true"}, {"orientation-requested", "3"}}
        << QSizeF(612, 792) << usual;
    QTest::newRow("margins in points")
        << Options{{"page-left", "72"}, {"page-top", "36"}, {"page-right", "0"}} << QSizeF(595, 842)
        << QMarginsF(72, 36, 0, ten);
    QTest::newRow("unknown paper and bad margins left as they are")
        << Options{{"media", "napkin"}, {"page-left", "-5"}, {"page-top", "wide"}}
        << QSizeF(595, 842) << usual;
}

void TestCupsPrinters::pageFromOptions()
{
    QFETCH(Options, options);
    QFETCH(QSizeF, page);
    QFETCH(QMarginsF, margins);
    const QPageLayout layout = PageSetup::layoutFrom(QPageSize(QPageSize::A4), options);
    const QSizeF size = layout.fullRectPoints().size();
    QVERIFY2(qAbs(size.width() - page.width()) < 1.5 && qAbs(size.height() - page.height()) < 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    const QMarginsF got = layout.margins(QPageLayout::Point);
    QVERIFY2(qAbs(got.left() - margins.left()) < 0.5 && qAbs(got.top() - margins.top()) < 0.5 &&
                 qAbs(got.right() - margins.right()) < 0.5 &&
                 qAbs(got.bottom() - margins.bottom()) < 0.5,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(got.left())
                            .arg(got.top())
                            .arg(got.right())
                            .arg(got.bottom())));
}

QTEST_GUILESS_MAIN(TestCupsPrinters)
#include "tst_cupsprinters.moc"
