/*
 * Drives the main window's print run end to end through TestForm, whose printers, dialogs,
 * settings and sleep hook record everything the form asks of them. Each test loads the form, picks
 * a printer and a pause, and fills the list with the small HTML pages written once in
 * initTestCase. It then clicks PushButton8 and checks the recorded events, jobs, sleeps and
 * messages. The hooks printers.onJob and onSleep run inside that click, so a test can change the
 * list, the pause field or the window in the middle of a run. The last tests cover how Form_Load
 * fills Combo1 from stored settings and how a choice is stored.
 */
#include "app/Form1.h"
#include "platform/CupsPrinters.h"
#include "printlist/PrintList.h"
#include "support/PdfText.h"
#include "support/TestForm.h"
#include "support/TestTrees.h"
#include "support/WebEngineTestMain.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

class TestPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void runPrintsEveryEntryInOrder();
    void emptyListOnlySaysSo();
    void pauseAfterEachDocument_data();
    void pauseAfterEachDocument();
    void pauseFieldIsReadAfreshAtEachStep();
    void entriesAppendedDuringARunAreNotPrinted();
    void secondPressDuringARunIsIgnored();
    void shortenedListEndsTheRun();
    void closingDuringAPauseEndsTheProgram();
    void doneSaysHowManyJobsWereSent_data();
    void doneSaysHowManyJobsWereSent();
    void withoutPrintingSayItOnce_data();
    void withoutPrintingSayItOnce();
    void listLoadedDuringAPauseKeepsEditsRefused();
    void hungPrintServiceLeavesTheWindowAnswering();
    void printerCombo_data();
    void printerCombo();
    void choosingAPrinterIsStored();

private:
    QString page(const QString &name);
    void fill(TestForm &test, const QStringList &names);
    // Holds the HTML pages for the whole test case; it lives as long as the test object, so paths
    // from page() stay valid in every test.
    QTemporaryDir m_dir;
};

void TestPrintRun::initTestCase()
{
    // Each page's body text DOC-name is what pdfText later finds in a job's PDF to tell the
    // documents apart.
    for (const char *name : {"one", "two", "three", "four"}) {
        QFile file(m_dir.filePath(QLatin1String(name) + ".htm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><body><p>DOC-") + name + "</p></body></html>");
    }
}

QString TestPrintRun::page(const QString &name)
{
    // Only the path is built here; a file exists only for the four names written in initTestCase.
    return m_dir.filePath(name + ".htm");
}

void TestPrintRun::fill(TestForm &test, const QStringList &names)
{
    // Entries are appended in the given order, which is the order a run prints them.
    for (const QString &name : names)
        test.form().ListView1->AppendEntry(page(name));
}

static void givePrinters(TestForm &test)
{
    // Three printers with alpha as the system default, so picking another index shows whether a
    // run switches the default.
    test.printers.names = {"alpha", "beta", "gamma"};
    test.printers.defaultName = "alpha";
}

void TestPrintRun::runPrintsEveryEntryInOrder()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    // Index 1 chooses beta, which the run must make the default before its first job.
    test.form().Combo1->setCurrentIndex(1);
    // A pause of 0 still leads to a sleep after each job, which shows up as sleep:0 in the events.
    test.form().Text2->setText("0");
    fill(test, {"one", "two", "three", "four"});

    QStringList seen;
    // onJob fires as each job is sent, so it captures the bar, its text and the pointer while the
    // run is in progress.
    test.printers.onJob = [&](const QString &title) {
        Form1 &form = test.form();
        seen << QStringLiteral("%1 bar=%2 text=%3 pointer=%4")
                    .arg(QFileInfo(title).baseName())
                    .arg(form.ProgressBar1->value())
                    .arg(form.ProgressBar1->text())
                    .arg(form.pointerCode());
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);

    // With four entries the bar moves a quarter before each job: 1 of 4 gives 25 and 4 of 4 gives
    // 100, and the pointer code stays 11 throughout.
    QCOMPARE(seen, QStringList({"one bar=25 text=Progress Bar pointer=11",
                                "two bar=50 text=Progress Bar pointer=11",
                                "three bar=75 text=Progress Bar pointer=11",
                                "four bar=100 text=Progress Bar pointer=11"}));
    // The default switch comes first, and every job is followed by its sleep, including the last
    // one.
    QCOMPARE(test.printers.events,
             QStringList({"default:beta", "job:" + page("one"), "sleep:0", "job:" + page("two"),
                          "sleep:0", "job:" + page("three"), "sleep:0", "job:" + page("four"),
                          "sleep:0"}));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(test.printers.jobs.at(i).printer, QStringLiteral("beta"));
        QVERIFY(pdfText(test.printers.jobs.at(i).pdf)
                    .contains("DOC-" + QStringList({"one", "two", "three", "four"}).at(i)));
    }
    // Once the run ends, the bar, its text and the pointer are all reset.
    QCOMPARE(test.form().ProgressBar1->value(), 0);
    QCOMPARE(test.form().ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(test.form().pointerCode(), int(Form1::DefaultPointer));
    // Only the closing Done message is shown; the run shows no other message.
    QCOMPARE(test.dialogs.messages().size(), 1);
    const auto done = test.dialogs.messages().first();
    QCOMPARE(done.text, QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
    QCOMPARE(done.title, QStringLiteral("Quillmoor"));
    QCOMPARE(done.buttons, Dialogs::Buttons::Ok);
    // The chosen printer stays the default.
    QCOMPARE(test.printers.defaultName, QStringLiteral("beta"));
}

void TestPrintRun::emptyListOnlySaysSo()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    // A printer is chosen, yet an empty list stops the run before the default is switched, so
    // alpha remains the default.
    test.form().Combo1->setCurrentIndex(2);
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text, QStringLiteral("No files added."));
    QVERIFY(test.printers.events.isEmpty());
    QCOMPARE(test.printers.defaultName, QStringLiteral("alpha"));
    QCOMPARE(test.form().pointerCode(), int(Form1::DefaultPointer));
}

void TestPrintRun::pauseAfterEachDocument_data()
{
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<int>("overflowReports");
    // Two documents give two sleeps when the pause parses; text that gives NoPause leads to no
    // sleep at all, yet both jobs still print.
    QTest::newRow("0") << "0" << QList<int>{0, 0} << 0;
    QTest::newRow("empty") << "" << QList<int>{} << 0;
    QTest::newRow("abc") << "abc" << QList<int>{} << 0;
    QTest::newRow("5s") << "5s" << QList<int>{} << 0;
    QTest::newRow("2.5") << "2.5" << QList<int>{2000, 2000} << 0;
    QTest::newRow("3.5") << "3.5" << QList<int>{4000, 4000} << 0;
    QTest::newRow("32.5") << "32.5" << QList<int>{32000, 32000} << 0;
    QTest::newRow("40") << "40" << QList<int>{40000, 40000} << 0;
    QTest::newRow("1e3") << "1e3" << QList<int>{1000000, 1000000} << 0;
    // An overflowing pause is reported once for the whole run, not once per document, and no sleep
    // happens.
    QTest::newRow("40000, reported once per run") << "40000" << QList<int>{} << 1;
    QTest::newRow("-3") << "-3" << QList<int>{0, 0} << 0;
}

void TestPrintRun::pauseAfterEachDocument()
{
    QFETCH(QString, pause);
    QFETCH(QList<int>, sleeps);
    QFETCH(int, overflowReports);
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    test.form().Text2->setText(pause);
    fill(test, {"one", "two"});
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);

    QCOMPARE(test.sleeps, sleeps);
    QCOMPARE(test.printers.jobs.size(), 2);
    const auto messages = test.dialogs.messages();
    // Any overflow reports come first, and the Done message always comes last.
    QCOMPARE(messages.size(), overflowReports + 1);
    for (int i = 0; i < overflowReports; ++i)
        QVERIFY(messages.at(i).text.startsWith(
            "Overflow\r\nin Lumbra2021/08/31.Form1.PushButton8_Click at line 126\r\r"));
    QCOMPARE(messages.last().text, QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
}

void TestPrintRun::pauseFieldIsReadAfreshAtEachStep()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    test.form().Text2->setText("1");
    fill(test, {"one", "two", "three"});
    // After the first sleep the field reads 2, so the second and third pauses are 2000 ms: the
    // text is parsed again before each sleep, not once per run.
    test.onSleep = [&] { test.form().Text2->setText("2"); };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.sleeps, QList<int>({1000, 2000, 2000}));
}

void TestPrintRun::entriesAppendedDuringARunAreNotPrinted()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    fill(test, {"one", "two"});
    QList<int> bars;
    // The first bar is 1 of 2, which is 50; after three is appended the second bar is 2 of 3,
    // rounded to 67. So the bar divides by the list's current size, while the run stops at the two
    // entries it started with.
    test.printers.onJob = [&](const QString &title) {
        bars << test.form().ProgressBar1->value();
        if (title == page("one"))
            test.form().ListView1->AppendEntry(page("three"));
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.printers.jobs.size(), 2);
    QCOMPARE(test.printers.jobs.at(1).title, page("two"));
    QCOMPARE(bars, QList<int>({50, 67})); // two of three started: the bar stays below 100
    QCOMPARE(test.form().ListView1->EntryCount(), 3);
}

void TestPrintRun::secondPressDuringARunIsIgnored()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    fill(test, {"one", "two"});
    test.printers.onJob = [&](const QString &) {
        // This click re-enters the handler while a run is busy; the counts below show it starts no
        // second run, with one default switch and one message.
        QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.printers.jobs.size(), 2);
    QCOMPARE(test.printers.defaultSwitches.size(), 1);
    QCOMPARE(test.dialogs.messages().size(), 1);
}

void TestPrintRun::shortenedListEndsTheRun()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    fill(test, {"one", "two", "three"});
    test.printers.onJob = [&](const QString &title) {
        // Clearing the list right after the first job ends the run early, yet it still reports
        // Done and restores the pointer.
        if (title == page("one"))
            test.form().ListView1->ClearEntries();
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.printers.jobs.size(), 1);
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
    QCOMPARE(test.form().pointerCode(), int(Form1::DefaultPointer));
}

void TestPrintRun::closingDuringAPauseEndsTheProgram()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    test.form().show();
    test.form().Text2->setText("5");
    fill(test, {"one", "two"});
    // The window is closed only on the first pause; endProgramCalls shows that the close ended the
    // program while the click handler was still inside the sleep.
    test.onSleep = [&] {
        if (test.endProgramCalls == 0)
            test.form().close();
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(test.dialogs.messages().size() <= 1); // no report from the close itself
}

void TestPrintRun::doneSaysHowManyJobsWereSent_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("done");
    QTest::newRow("every job accepted")
        << QStringList() << "Done.\r\rPrint jobs sent to the printer.";
    // A refused job gets its own report when it happens, and the final message counts sent against
    // failed jobs, 2 of 3 here.
    QTest::newRow("one refused")
        << QStringList({"two"}) << "Done.\r\r2 of 3 print jobs were sent to the printer; 1 failed.";
    QTest::newRow("all refused")
        << QStringList({"one", "two", "three"})
        << "Done.\r\r0 of 3 print jobs were sent to the printer; 3 failed.";
}

void TestPrintRun::doneSaysHowManyJobsWereSent()
{
    QFETCH(QStringList, refused);
    QFETCH(QString, done);
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    fill(test, {"one", "two", "three"});
    test.printers.onJob = [&](const QString &title) {
        // onJob runs before the printer accepts or refuses the job, so setting refuseJobs here
        // refuses exactly the jobs named in the row.
        test.printers.refuseJobs = refused.contains(QFileInfo(title).baseName());
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), refused.size() + 1); // a report per refused job, then "Done."
    QCOMPARE(messages.last().text, done);
}

void TestPrintRun::withoutPrintingSayItOnce_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer installed") << false << "No printer is installed.";
    QTest::newRow("print service unreachable") << true << "The print service cannot be reached.";
}

void TestPrintRun::withoutPrintingSayItOnce()
{
    QFETCH(bool, unreachable);
    QFETCH(QString, message);
    TestForm test;
    // givePrinters is not called, so the printer list is empty; with unreachable set, the service
    // fails to answer instead.
    test.form().Form_Load();
    test.printers.unreachable = unreachable;
    fill(test, {"one", "two", "three"});
    // In either case one message is shown, no default switch or job takes place, and the pointer
    // is back to normal.
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text, message);
    QVERIFY(test.printers.events.isEmpty());
    QCOMPARE(test.form().pointerCode(), int(Form1::DefaultPointer));
}

void TestPrintRun::listLoadedDuringAPauseKeepsEditsRefused()
{
    QFile listFile(m_dir.filePath("more.txt"));
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    // The list file holds one path, four, to be loaded during the run.
    listFile.write(page("four").toUtf8() + "\n");
    listFile.close();
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    test.form().Text2->setText("1");
    fill(test, {"one", "two", "three"});
    int pauses = 0;
    test.onSleep = [&] {
        if (++pauses != 1)
            return;
        // The queued answer goes to the open dialog that PushButton5 shows, so more.txt is loaded
        // during the first pause.
        test.dialogs.queueOpenAnswer(listFile.fileName());
        QTest::mouseClick(test.form().PushButton5, Qt::LeftButton);
        // Loading during a run leaves the hourglass pointer, because the run is still going.
        QCOMPARE(test.form().pointerCode(), int(Form1::Hourglass));
        QTest::mouseClick(test.form().PushButton9, Qt::LeftButton); // Clear List: refused
    };
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    // The run prints only its original three entries; four is added to the list but not printed,
    // and the refused Clear List removed nothing.
    QCOMPARE(test.printers.jobs.size(), 3);
    QCOMPARE(listEntries(*test.form().ListView1),
             QStringList({page("one"), page("two"), page("three"), page("four")}));
    QCOMPARE(test.dialogs.messages().last().text,
             QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
}

// A print service that takes every connection and never answers.
void TestPrintRun::hungPrintServiceLeavesTheWindowAnswering()
{
    // The server accepts connections and never replies, so each request to the print service waits
    // until its bound runs out.
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    // CUPS_SERVER points the CUPS client at the local port; the old value is restored after the
    // click.
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    // The printers object is built with a 3000 ms bound, so both listing at load and the run's
    // call give up after that time.
    CupsPrinters printers(std::chrono::milliseconds(3000));
    TestForm test(QString(), QString(), &printers);
    test.form().Form_Load(); // printers not listed in time: the combo stays empty
    test.form().show();
    fill(test, {"one"});
    bool closedWhileWaiting = false;
    // At 500 ms, while the run is still waiting on the service, the window is closed; if events
    // are still being handled, the program ends at once, before any message.
    QTimer::singleShot(500, &test.form(), [&] {
        test.form().close();
        closedWhileWaiting = test.endProgramCalls == 1 && test.dialogs.messages().isEmpty();
    });
    // The click returns only after the call is given up, and then the run reports why it printed
    // nothing.
    QTest::mouseClick(test.form().PushButton8, Qt::LeftButton);
    qputenv("CUPS_SERVER", oldServer);
    QVERIFY(closedWhileWaiting);
    // The call is given up at its bound and the run says why it prints nothing.
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("The print service cannot be reached."));
}

void TestPrintRun::printerCombo_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<QString>("stored");     // "<none>": nothing stored
    QTest::addColumn<QString>("storedName"); // "<none>": a file from before names were kept
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<bool>("reported");
    const QStringList three = {"alpha", "beta", "gamma"};
    // A first start selects the system default in the combo but writes neither settings key.
    QTest::newRow("first start shows the default, stores nothing") << three << "beta"
                                                                   << "<none>"
                                                                   << "<none>" << 1 << "<none>"
                                                                   << "<none>" << false;
    QTest::newRow("first start, no printers") << QStringList() << ""
                                              << "<none>"
                                              << "<none>" << -1 << "<none>"
                                              << "<none>" << false;
    QTest::newRow("stored 1 of three") << three << "alpha"
                                       << "1"
                                       << "<none>" << 1 << "1"
                                       << "beta" << false;
    // A stored 2.5 selects index 2 and is written back as 2, along with the name of the printer it
    // selects.
    QTest::newRow("stored 2.5 rounds to 2") << three << "alpha"
                                            << "2.5"
                                            << "<none>" << 2 << "2"
                                            << "gamma" << false;
    // An index past the end, below -1 or not a number is reported by Form_Load and selects
    // nothing, but the stored text is kept as it was.
    QTest::newRow("stored 5 of three") << three << "alpha"
                                       << "5"
                                       << "<none>" << -1 << "5"
                                       << "<none>" << true;
    QTest::newRow("stored -2") << three << "alpha"
                               << "-2"
                               << "<none>" << -1 << "-2"
                               << "<none>" << true;
    QTest::newRow("stored letters") << three << "alpha"
                                    << "x"
                                    << "<none>" << -1 << "x"
                                    << "<none>" << true;
    // -1 means no choice, so it selects nothing and gives no report.
    QTest::newRow("stored -1") << three << "alpha"
                               << "-1"
                               << "<none>" << -1 << "-1"
                               << "<none>" << false;
    // With no printers, even index 3 selects nothing and gives no report.
    QTest::newRow("stored index, no printers") << QStringList() << ""
                                               << "3"
                                               << "<none>" << -1 << "3"
                                               << "<none>" << false;
    // When a name is stored it wins over the index: the name is looked up in the current list and
    // the index is rewritten to where the name was found.
    QTest::newRow("name where it stood") << three << "alpha"
                                         << "1"
                                         << "beta" << 1 << "1"
                                         << "beta" << false;
    QTest::newRow("name found after a queue before it went")
        << QStringList({"beta", "gamma"}) << "beta"
        << "2"
        << "gamma" << 1 << "1"
        << "gamma" << false;
    QTest::newRow("name found after a queue was added before it")
        << QStringList({"aardvark", "alpha", "beta", "gamma"}) << "alpha"
        << "1"
        << "beta" << 2 << "2"
        << "beta" << false;
    // The named printer is not in the list, so nothing is selected and the stored index is left
    // untouched.
    QTest::newRow("named printer gone selects nothing")
        << QStringList({"alpha", "gamma"}) << "alpha"
        << "1"
        << "beta" << -1 << "1"
        << "beta" << false;
}

void TestPrintRun::printerCombo()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultPrinter);
    QFETCH(QString, stored);
    QFETCH(QString, storedName);
    QFETCH(int, index);
    QFETCH(QString, storedAfter);
    QFETCH(QString, nameAfter);
    QFETCH(bool, reported);
    TestForm test;
    test.printers.names = printers;
    test.printers.defaultName = defaultPrinter;
    if (stored != "<none>")
        test.settings().write("Combo1", stored);
    if (storedName != "<none>")
        test.settings().write("PrinterName", storedName);
    test.form().Form_Load();

    QComboBox *combo = test.form().Combo1;
    // The combo lists the printers in the order they are given.
    QCOMPARE(combo->count(), printers.size());
    for (int i = 0; i < printers.size(); ++i)
        QCOMPARE(combo->itemText(i), printers.at(i));
    QCOMPARE(combo->currentIndex(), index);
    if (index < 0)
        QCOMPARE(combo->currentText(), QString());
    QCOMPARE(test.settings().read("Combo1", QStringLiteral("<none>")), storedAfter);
    // A printer that is gone keeps its name: it is selected again when it comes back.
    QCOMPARE(test.settings().read("PrinterName", QStringLiteral("<none>")), nameAfter);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY(messages.first().text.contains("in Lumbra2021/08/31.Form1.Form_Load at line "
                                               "132\r\r"));
    // Start-up goes on to the pause field either way.
    QCOMPARE(test.form().Text2->text(), QStringLiteral("0"));
}

void TestPrintRun::choosingAPrinterIsStored()
{
    TestForm test;
    givePrinters(test);
    test.form().Form_Load();
    // Changing the selection writes both the index and the printer's name straight away.
    test.form().Combo1->setCurrentIndex(2);
    QCOMPARE(test.settings().read("Combo1", QString()), QStringLiteral("2"));
    QCOMPARE(test.settings().read("PrinterName", QString()), QStringLiteral("gamma"));
    // Clearing the selection stores -1 as the index.
    test.form().Combo1->setCurrentIndex(-1);
    QCOMPARE(test.settings().read("Combo1", QString()), QStringLiteral("-1"));
    // Choosing does not switch the system default; only a run does.
    QVERIFY(test.printers.defaultSwitches.isEmpty());
}

QUILLMOOR_WEBENGINE_TEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
