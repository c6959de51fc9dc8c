/*
 * Runs PrintSession without a window over RecordingPrinters, which records jobs and printer
 * events, and ScriptedEngine, which answers renders as each test sets it. Each test builds a Run
 * whose entries are a count lambda and a 1-based lookup lambda over a local list, starts it and
 * waits for finished. Then it checks the printed titles, the recorded events and what the engine
 * was asked. The printers in m_printers are shared by several tests, so runToEnd clears their jobs
 * and events before each run. Data-driven tests vary how many entries ahead the engine is told
 * about and which printer a run is prepared for.
 */
#include "printing/PrintSession.h"
#include "support/RecordingPrinters.h"
#include "support/ScriptedEngine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The print session without a window, over an engine that answers as each
// test says: what it prints, in which order, what it asks of the engine,
// and that the caller's event loop runs on during a run.
class TestPrintSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void entryMovedDuringARunPrintsAtItsTurn();
    void pauseIsATimerAndStopCutsItShort();
    void chosenPositionsSkipsAndKeptBackJobs();
    void entriesAheadGoToTheEngine_data();
    void entriesAheadGoToTheEngine();
    void runIsPreparedInOneQuestion_data();
    void runIsPreparedInOneQuestion();

private:
    // A test page name becomes a path such as "/srv/one.htm", which titles() turns back into
    // "one".
    static QString page(const QString &name) { return "/srv/" + name + ".htm"; }
    QStringList titles() const;
    bool runToEnd(PrintSession &session, PrintSession::Run run);

    // Set up once with a single printer, "queue", which is also the default; the test that needs a
    // second printer builds its own RecordingPrinters.
    RecordingPrinters m_printers;
};

void TestPrintSession::initTestCase()
{
    m_printers.names = {"queue"};
    m_printers.defaultName = "queue";
}

QStringList TestPrintSession::titles() const
{
    QStringList names;
    for (const RecordingPrinters::Job &job : m_printers.jobs)
        names << QFileInfo(job.title).baseName();
    return names;
}

// Returns false if finished does not arrive within 120 seconds, and each caller wraps the call in
// QVERIFY.
bool TestPrintSession::runToEnd(PrintSession &session, PrintSession::Run run)
{
    m_printers.jobs.clear();
    m_printers.events.clear();
    // The spy exists before start(), so a finished signal that comes early is still counted.
    QSignalSpy ended(&session, &PrintSession::finished);
    session.start(std::move(run));
    return ended.wait(120000);
}

void TestPrintSession::entryMovedDuringARunPrintsAtItsTurn()
{
    ScriptedEngine engine;
    PrintSession session(m_printers, engine);
    QStringList list = {page("one"), page("two"), page("three"), page("four")};
    // Once the first has printed, the last entry is dragged to second place.
    connect(&session, &PrintSession::entryFinished, this,
            [&](const PrintSession::EntryResult &result) {
                // Positions are 1-based. After "one" prints, move(3, 1) turns the list into one,
                // four, two, three. The lambdas hold the list by reference, so each later turn
                // reads the new order.
                if (result.position == 1)
                    list.move(3, 1);
            });
    PrintSession::Run run;
    run.entries = {[&] { return int(list.size()); },
                   [&](int position) { return list.at(position - 1); }};
    QVERIFY(runToEnd(session, run));
    QCOMPARE(titles(), QStringList({"one", "four", "two", "three"}));
    QCOMPARE(session.attempted(), 4);
    QCOMPARE(session.sent(), 4);
    // Asking for the destination is the first printer event, and "run:end" is the last.
    QCOMPARE(m_printers.events.first(), QStringLiteral("destination:"));
    QCOMPARE(m_printers.events.last(), QStringLiteral("run:end"));
}

void TestPrintSession::pauseIsATimerAndStopCutsItShort()
{
    ScriptedEngine engine;
    PrintSession session(m_printers, engine);
    const QStringList list = {page("one"), page("two"), page("three")};
    PrintSession::Run run;
    run.entries = {[&] { return int(list.size()); },
                   [&](int position) { return list.at(position - 1); }};
    // Every entry asks for a 60 s pause, so only the stop can bring the run inside the 30 s bound
    // checked below.
    run.pause = [] { return PauseLength{PauseLength::Kind::Pause, 60000}; };
    // Timers of the caller fire while the run waits out its pause; the
    // first entry's pause is cut short by a stop.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(20);
    connect(&session, &PrintSession::entryFinished, this,
            [&] { QTimer::singleShot(300, &session, &PrintSession::stop); });
    m_printers.jobs.clear();
    QSignalSpy ended(&session, &PrintSession::finished);
    session.start(run);
    QVERIFY(session.isRunning());
    // Both this check and isRunning() show that start() hands the run to the event loop instead of
    // printing at once.
    QVERIFY(m_printers.jobs.isEmpty()); // start() returns before the first entry
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ended.wait(60000));
    QVERIFY2(clock.elapsed() < 30000, "the stop did not end the pause");
    QCOMPARE(titles(), QStringList({"one"}));
    // Ten ticks at 20 ms means the caller's event loop ran for at least 200 ms of the run.
    QVERIFY(ticks >= 10);
    QVERIFY(!session.isRunning());
}

void TestPrintSession::chosenPositionsSkipsAndKeptBackJobs()
{
    ScriptedEngine engine;
    PrintSession session(m_printers, engine);
    const QStringList list = {page("one"), page("missing"), page("three"), page("four")};
    // A document the engine gives back with a load problem and a NotFound reason; it is returned
    // for the "missing" page only.
    RenderEngine::RenderedDocument missing;
    missing.outcome.loadProblem = QStringLiteral("The document could not be loaded");
    missing.outcome.loadReason = LoadReason::Kind::NotFound;
    engine.answers.insert(page("missing"), missing);
    // A non-empty string from this callback keeps the entry back and becomes its keptBack text;
    // only "three.htm" is kept back here.
    session.setBeforePrinting([](const PrintSession::EntryResult &result) {
        return result.entryText.endsWith("three.htm") ? QStringLiteral("kept") : QString();
    });
    QList<PrintSession::EntryResult> results;
    connect(&session, &PrintSession::entryFinished, this,
            [&](const PrintSession::EntryResult &result) { results << result; });
    PrintSession::Run run;
    run.entries = {[&] { return int(list.size()); },
                   [&](int position) { return list.at(position - 1); }};
    // Only these 1-based positions run, so "one" is never attempted, and skipUnloaded lets the
    // missing page be skipped.
    run.positions = {2, 3, 4};
    run.skipUnloaded = true;
    QVERIFY(runToEnd(session, run));
    QCOMPARE(titles(), QStringList({"four"}));
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(0).position, 2);
    QVERIFY(results.at(0).skipped);
    QCOMPARE(results.at(0).outcome.loadReason, LoadReason(LoadReason::Kind::NotFound));
    QCOMPARE(results.at(1).keptBack, QStringLiteral("kept"));
    // An entry kept back from the printer still has its PDF made.
    QVERIFY(!results.at(1).pdf.isEmpty());
    QVERIFY(results.at(2).outcome.jobAccepted());
    QCOMPARE(session.sent(), 1);
    // Skipped entries are decided without rendering an error page.
    QVERIFY(!engine.errorPages);
}

void TestPrintSession::entriesAheadGoToTheEngine_data()
{
    // The column comingNext holds, for each of the four renders, the pages the engine is told come
    // next.
    QTest::addColumn<int>("ahead");
    QTest::addColumn<QList<QStringList>>("comingNext");
    const QString two = page("two"), three = page("three"), four = page("four");
    QTest::newRow("one at a time") << 0 << QList<QStringList>({{}, {}, {}, {}});
    // With two ahead, rendering "one" announces two and three, and rendering "three" announces
    // only four, since the list ends there.
    QTest::newRow("two ahead") << 2
                               << QList<QStringList>({{two, three}, {three, four}, {four}, {}});
    // An ahead of 9 is cut to what is left of the list, so this row matches an unlimited
    // look-ahead.
    QTest::newRow("more ahead than the list holds")
        << 9 << QList<QStringList>({{two, three, four}, {three, four}, {four}, {}});
}

void TestPrintSession::entriesAheadGoToTheEngine()
{
    QFETCH(int, ahead);
    QFETCH(QList<QStringList>, comingNext);
    ScriptedEngine engine;
    engine.ahead = ahead;
    PrintSession session(m_printers, engine);
    const QStringList list = {page("one"), page("two"), page("three"), page("four")};
    PrintSession::Run run;
    run.entries = {[&] { return int(list.size()); },
                   [&](int position) { return list.at(position - 1); }};
    QVERIFY(runToEnd(session, run));
    QCOMPARE(engine.rendered, list);
    QCOMPARE(engine.comingNext, comingNext);
    QCOMPARE(titles(), QStringList({"one", "two", "three", "four"}));
    // Without skipUnloaded the engine's errorPages is set, unlike in the skipping test.
    QVERIFY(engine.errorPages);
    QVERIFY(engine.releases >= 1);
}

void TestPrintSession::runIsPreparedInOneQuestion_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("makeDefault");
    // check is the answer prepareRun should give, and jobs lists the printer of each job expected
    // from the one-page run.
    QTest::addColumn<PrintSession::PrinterCheck>("check");
    QTest::addColumn<QStringList>("jobs");
    QTest::newRow("named, made default")
        << "other" << true << PrintSession::PrinterCheck::Ready << QStringList({"other"});
    QTest::newRow("the default") << "" << false << PrintSession::PrinterCheck::Ready
                                 << QStringList({"queue"});
    // A run that cannot go anywhere changes nothing, not even the default.
    QTest::newRow("gone") << "gone" << true << PrintSession::PrinterCheck::PrinterGone
                          << QStringList();
}

void TestPrintSession::runIsPreparedInOneQuestion()
{
    QFETCH(QString, printer);
    QFETCH(bool, makeDefault);
    QFETCH(PrintSession::PrinterCheck, check);
    QFETCH(QStringList, jobs);
    RecordingPrinters printers;
    printers.names = {"queue", "other"};
    printers.defaultName = "queue";
    printers.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                  QMarginsF(20, 30, 20, 30), QPageLayout::Point);
    ScriptedEngine engine;
    PrintSession session(printers, engine);
    std::optional<PrintSession::PrinterCheck> answer;
    // The answer comes through the callback, possibly later. QTRY_VERIFY_WITH_TIMEOUT spins the
    // event loop until it arrives, for up to 60 s.
    session.prepareRun(printer, makeDefault, [&](PrintSession::PrinterCheck got) { answer = got; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 60000);
    QCOMPARE(*answer, check);
    // The default moves only when makeDefault is set and the run can print. The empty-name row and
    // the "gone" row both leave it at "queue".
    QCOMPARE(printers.defaultName, makeDefault && !jobs.isEmpty() ? printer : QString("queue"));
    if (jobs.isEmpty())
        return;

    const QStringList list = {page("one")};
    PrintSession::Run run;
    run.entries = {[&] { return int(list.size()); },
                   [&](int position) { return list.at(position - 1); }};
    run.printer = printer;
    QSignalSpy ended(&session, &PrintSession::finished);
    session.start(run);
    // The same spy serves both runs because wait() looks only for a new emission.
    QVERIFY(ended.wait(120000));
    // The printer was asked once, and the run's page went to the engine.
    QCOMPARE(printers.events.filter("destination:").size(), 1);
    // A printing run hands the engine the printer's own layout, here Letter landscape with margins
    // of 20 and 30 points.
    QCOMPARE(engine.layout, printers.layout);
    QStringList printedOn;
    for (const RecordingPrinters::Job &job : std::as_const(printers.jobs))
        printedOn << job.printer;
    QCOMPARE(printedOn, jobs);

    // Documents made without printing are laid out on the run's own page.
    run.printing = false;
    run.pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF());
    session.start(run);
    QVERIFY(ended.wait(120000));
    QCOMPARE(engine.layout, run.pageLayout);
    // The count stays at one, so a run that does not print never asks for a printer.
    QCOMPARE(printers.events.filter("destination:").size(), 1);
}

QTEST_GUILESS_MAIN(TestPrintSession)
#include "tst_printsession.moc"
