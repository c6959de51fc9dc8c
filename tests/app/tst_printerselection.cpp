/*
 * Qt Test cases for the printer box in the main window. They cover how start-up picks the selected
 * printer from the fixture's printer list, its default, a stored index under Combo1 and a stored
 * name under PrinterName, and how choosing a printer writes both settings. They also check that
 * the window shows while a print service never answers, and that printing started before the box
 * is filled goes to the stored printer. Each case sets the fixture's printers and settings before
 * load(), which reads them.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"

#include "platform/CupsPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWindow>

class TestPrinterSelection : public QObject
{
    Q_OBJECT
private slots:
    void printerCombo_data();
    void printerCombo();
    void choosingAPrinterIsStored();
    void windowShowsBeforeTheServiceAnswers();
    void startBeforeTheBoxIsFilledUsesTheStoredName();
};

static void givePrinters(FormFixture &test)
{
    // Three queues with the first as the system default, for cases that need only some printers.
    test.printers.names = {"alpha", "beta", "gamma"};
    test.printers.defaultName = "alpha";
}

void TestPrinterSelection::printerCombo_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<QString>("stored");     // "<none>": nothing stored
    QTest::addColumn<QString>("storedName"); // "<none>": a file from before names were kept
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<bool>("reported");
    // Columns: printers offered, system default, stored index text, stored name, the expected
    // selected index, Combo1 and PrinterName afterwards, and whether one message is shown.
    const QStringList three = {"alpha", "beta", "gamma"};
    // With nothing stored, the default beta at index 1 is selected, yet neither setting is
    // written.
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
    // A fractional index text is accepted: 2.5 selects index 2 and is stored back as 2.
    QTest::newRow("stored 2.5 rounds to 2") << three << "alpha"
                                            << "2.5"
                                            << "<none>" << 2 << "2"
                                            << "gamma" << false;
    // Index texts past the list, below -1 or not numeric select nothing, stay in the settings
    // unchanged and give one error report.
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
    // -1 is an empty choice and is not reported; with no printers, any stored index is left alone
    // silently.
    QTest::newRow("stored -1") << three << "alpha"
                               << "-1"
                               << "<none>" << -1 << "-1"
                               << "<none>" << false;
    QTest::newRow("stored index, no printers") << QStringList() << ""
                                               << "3"
                                               << "<none>" << -1 << "3"
                                               << "<none>" << false;
    // A stored name wins over the stored index: while it is listed, its current position is
    // selected and written back as the index.
    QTest::newRow("name where it stood") << three << "alpha"
                                         << "1"
                                         << "beta" << 1 << "1"
                                         << "beta" << false;
    // With alpha gone, gamma now sits at index 1, so 1 is selected and stored in place of 2.
    QTest::newRow("name found after a queue before it went")
        << QStringList({"beta", "gamma"}) << "beta"
        << "2"
        << "gamma" << 1 << "1"
        << "gamma" << false;
    // aardvark pushes beta from 1 to 2, so 2 is selected and stored.
    QTest::newRow("name found after a queue was added before it")
        << QStringList({"aardvark", "alpha", "beta", "gamma"}) << "alpha"
        << "1"
        << "beta" << 2 << "2"
        << "beta" << false;
    // With the named printer missing, nothing is selected, both settings keep their values, and
    // one message names the printer.
    QTest::newRow("named printer gone selects nothing and says so")
        << QStringList({"alpha", "gamma"}) << "alpha"
        << "1"
        << "beta" << -1 << "1"
        << "beta" << true;
}

void TestPrinterSelection::printerCombo()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultPrinter);
    QFETCH(QString, stored);
    QFETCH(QString, storedName);
    QFETCH(int, index);
    QFETCH(QString, storedAfter);
    QFETCH(QString, nameAfter);
    QFETCH(bool, reported);
    FormFixture test;
    test.printers.names = printers;
    test.printers.defaultName = defaultPrinter;
    // Settings are written before the fixture's load() so start-up reads them.
    if (stored != "<none>")
        test.settings().write("Combo1", stored);
    if (storedName != "<none>")
        test.settings().write("PrinterName", storedName);
    test.load();

    auto *combo = control<QComboBox>(test.form(), "printerBox");
    // The box lists the printers in the order they are offered.
    QCOMPARE(combo->count(), printers.size());
    for (int i = 0; i < printers.size(); ++i)
        QCOMPARE(combo->itemText(i), printers.at(i));
    QCOMPARE(combo->currentIndex(), index);
    // With nothing selected, the box shows empty text.
    if (index < 0)
        QCOMPARE(combo->currentText(), QString());
    QCOMPARE(test.settings().read("Combo1", QStringLiteral("<none>")), storedAfter);
    // A printer that is gone keeps its name: it is selected again when it comes back.
    QCOMPARE(test.settings().read("PrinterName", QStringLiteral("<none>")), nameAfter);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), reported ? 1 : 0);
    // A remembered printer that is gone is named; other faults are error reports.
    const bool gone = storedName != "<none>" && !printers.contains(storedName);
    // Reported rows without a missing named printer, such as an index of 5 or letters, expect the
    // error report with its location text.
    if (reported && gone)
        QCOMPARE(messages.first().text,
                 QStringLiteral("The printer %1 is not available.").arg(storedName));
    else if (reported)
        QVERIFY(messages.first().text.contains("in Lumbra2021/08/31.Form1.Form_Load at line "
                                               "132\r\r"));
    // Start-up goes on to the pause field either way.
    QCOMPARE(control<QLineEdit>(test.form(), "pauseField")->text(), QStringLiteral("0"));
}

void TestPrinterSelection::choosingAPrinterIsStored()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    // Choosing writes the index and the name together; after choosing -1 only the index is
    // checked.
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(2);
    QCOMPARE(test.settings().read("Combo1", QString()), QStringLiteral("2"));
    QCOMPARE(test.settings().read("PrinterName", QString()), QStringLiteral("gamma"));
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(-1);
    QCOMPARE(test.settings().read("Combo1", QString()), QStringLiteral("-1"));
    // Choosing does not switch the system default; only a run does.
    QVERIFY(test.printers.defaultSwitches.isEmpty());
}

void TestPrinterSelection::windowShowsBeforeTheServiceAnswers()
{
    // A print service that takes connections and never answers.
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    // CUPS_SERVER directs the CUPS client to the silent server on this host; the old value is put
    // back after the block.
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    {
        // A CupsPrinters with a 1500 ms limit is handed to the fixture, so the window asks the
        // hung server.
        CupsPrinters printers(std::chrono::milliseconds(1500));
        FormFixture test(QString(), QString(), &printers);
        QSignalSpy filled(&test.form(), &MainWindow::printerBoxFilled);
        bool shownWhileAsking = false;
        // Records, at the moment the box is filled, whether the window already has an exposed
        // native window on screen.
        connect(&test.form(), &MainWindow::printerBoxFilled, this, [&] {
            shownWhileAsking =
                test.form().windowHandle() && test.form().windowHandle()->isExposed();
        });
        test.form().load();
        test.form().show();
        // The hung server never answers, so the fill comes only after the client gives up; the
        // wait allows up to 30 seconds.
        QVERIFY(filled.wait(30000));
        // The window was up and painting while the printers were asked for.
        QVERIFY(shownWhileAsking);
        // No printers came back, so the box stays empty and no dialog reports the failure.
        QCOMPARE(control<QComboBox>(test.form(), "printerBox")->count(), 0);
        QVERIFY(test.dialogs.shown().isEmpty());
    }
    qputenv("CUPS_SERVER", oldServer);
}

void TestPrinterSelection::startBeforeTheBoxIsFilledUsesTheStoredName()
{
    QTemporaryDir dir;
    QFile page(dir.filePath("page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<p>PAGE</p>");
    page.close();
    FormFixture test;
    // gamma was chosen when a queue before it still stood; beta is the default.
    test.printers.names = {"beta", "gamma"};
    test.printers.defaultName = "beta";
    // Stored index 2 lies past the two listed queues, so only the name points at gamma.
    test.settings().write("Combo1", "2");
    test.settings().write("PrinterName", "gamma");
    test.form().load();
    control<PrintListView>(test.form(), "printList")->entries().appendEntry(page.fileName());
    // The box is still empty right after load(), so the stored settings are all the window has to
    // go on.
    QCOMPARE(control<QComboBox>(test.form(), "printerBox")->count(), 0);
    // The one page becomes one job on gamma, not on the default beta, and the box then shows gamma
    // as well.
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 1);
    QCOMPARE(test.printers.jobs.first().printer, QStringLiteral("gamma"));
    QCOMPARE(control<QComboBox>(test.form(), "printerBox")->currentText(), QStringLiteral("gamma"));
}

QUILLMOOR_ENGINE_TEST_MAIN(TestPrinterSelection)
#include "tst_printerselection.moc"
