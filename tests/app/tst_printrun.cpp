#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "app/PrintRun.h"
#include "app/ProgressLine.h"
#include "core/SettingKeys.h"
#include "platform/CupsPrinters.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"
#include "support/PdfText.h"
#include "support/ProcessTree.h"
#include "support/TestWebServer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

class TestPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void runPrintsEveryEntryInOrder();
    void readersSettingsShapeThePrint_data();
    void readersSettingsShapeThePrint();
    void emptyListOnlySaysSo();
    void failedEntriesAreMarkedUntilTheListChanges();
    void settingsFileCanSkipWhatDoesNotLoad();
    void noPrinterToPrintToSaysSoOnce();
    void pauseAfterEachDocument_data();
    void pauseAfterEachDocument();
    void pauseFieldIsReadAfreshAtEachStep();
    void entriesAppendedDuringARunAreNotPrinted();
    void stopEndsTheRunAfterTheDocumentAtWork_data();
    void stopEndsTheRunAfterTheDocumentAtWork();
    void progressNamesTheEntry_data();
    void progressNamesTheEntry();
    void shortenedListEndsTheRun();
    void closingDuringAPauseEndsTheProgram();
    void closingDuringARunAsksFirst_data();
    void closingDuringARunAsksFirst();
    void doneSaysHowManyJobsWereSent_data();
    void doneSaysHowManyJobsWereSent();
    void withoutPrintingSayItOnce_data();
    void withoutPrintingSayItOnce();
    void listLoadedDuringAPauseKeepsEditsRefused();
    void listLoadEndingAfterARunLeavesEditsWorking();
    void folderWalkEndingDuringARunKeepsEditsRefused();
    void hungPrintServiceLeavesTheWindowAnswering();
    void nextEntriesLoadWhileOnePrintsUnlessPaused_data();
    void nextEntriesLoadWhileOnePrintsUnlessPaused();

private:
    QString page(const QString &name);
    void fill(FormFixture &test, const QStringList &names);
    QTemporaryDir m_dir;
};

void TestPrintRun::initTestCase()
{
    for (const char *name : {"one", "two", "three", "four"}) {
        QFile file(m_dir.filePath(QLatin1String(name) + ".htm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><body><p>DOC-") + name + "</p></body></html>");
    }
}

QString TestPrintRun::page(const QString &name)
{
    return m_dir.filePath(name + ".htm");
}

void TestPrintRun::fill(FormFixture &test, const QStringList &names)
{
    for (const QString &name : names)
        control<PrintListView>(test.form(), "printList")->entries().appendEntry(page(name));
}

static void givePrinters(FormFixture &test)
{
    test.printers.names = {"alpha", "beta", "gamma"};
    test.printers.defaultName = "alpha";
}

void TestPrintRun::runPrintsEveryEntryInOrder()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(1);
    control<QLineEdit>(test.form(), "pauseField")->setText("0");
    fill(test, {"one", "two", "three", "four"});

    QStringList seen;
    test.printers.onJob = [&](const QString &title) {
        MainWindow &form = test.form();
        seen << QStringLiteral("%1 bar=%2 text=%3 title=%4 pointer=%5")
                    .arg(QFileInfo(title).baseName())
                    .arg(control<QProgressBar>(form, "progressBar")->value())
                    .arg(control<QProgressBar>(form, "progressBar")->text())
                    .arg(form.windowTitle())
                    .arg(form.pointerCode());
    };
    test.startPrinting();

    QCOMPARE(seen,
             QStringList({"one bar=25 text=1 of 4 — one.htm title=1 of 4 — Quillmoor pointer=11",
                          "two bar=50 text=2 of 4 — two.htm title=2 of 4 — Quillmoor pointer=11",
                          "three bar=75 text=3 of 4 — three.htm title=3 of 4 — Quillmoor "
                          "pointer=11",
                          "four bar=100 text=4 of 4 — four.htm title=4 of 4 — Quillmoor "
                          "pointer=11"}));
    QCOMPARE(test.form().windowTitle(), QStringLiteral("Quillmoor"));
    QCOMPARE(test.printers.events,
             QStringList({"default:beta", "destination:beta", "run:begin", "job:" + page("one"),
                          "sleep:0", "job:" + page("two"), "sleep:0", "job:" + page("three"),
                          "sleep:0", "job:" + page("four"), "sleep:0", "run:end"}));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(test.printers.jobs.at(i).printer, QStringLiteral("beta"));
        QVERIFY(pdfText(test.printers.jobs.at(i).pdf)
                    .contains("DOC-" + QStringList({"one", "two", "three", "four"}).at(i)));
    }
    QCOMPARE(control<QProgressBar>(test.form(), "progressBar")->value(), 0);
    QCOMPARE(control<QProgressBar>(test.form(), "progressBar")->text(),
             QStringLiteral("Progress Bar"));
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
    QCOMPARE(test.dialogs.messages().size(), 1);
    const auto done = test.dialogs.messages().first();
    QCOMPARE(done.text, QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
    QCOMPARE(done.title, QStringLiteral("Quillmoor"));
    QCOMPARE(done.buttons, Dialogs::Buttons::Ok);
    // The chosen printer stays the default.
    QCOMPARE(test.printers.defaultName, QStringLiteral("beta"));
}

void TestPrintRun::readersSettingsShapeThePrint_data()
{
    QTest::addColumn<QString>("styleSheet"); // "" none, "missing" a file that is not there
    QTest::addColumn<QString>("scripts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QStringList>("lines"); // header and footer templates
    const QStringList none = {QString(), QString()};
    QTest::newRow("as the page is") << QString() << QString() << QStringList({"NAVBAR", "SCRIPTED"})
                                    << QStringList() << 1 << none;
    QTest::newRow("the reader's style sheet")
        << "nav { display: none }" << QString() << QStringList({"SCRIPTED"})
        << QStringList({"NAVBAR"}) << 1 << none;
    QTest::newRow("scripts off") << QString() << "False" << QStringList({"NAVBAR"})
                                 << QStringList({"SCRIPTED"}) << 1 << none;
    QTest::newRow("a style sheet that cannot be read")
        << "missing" << QString() << QStringList({"NAVBAR", "SCRIPTED"}) << QStringList() << 2
        << none;
    QTest::newRow("a header and a footer")
        << QString() << QString() << QStringList({"HEADLINE", "page 1 of 1", "NAVBAR"})
        << QStringList() << 1 << QStringList({"HEADLINE||", "|page {page} of {pages}|"});
}

void TestPrintRun::readersSettingsShapeThePrint()
{
    QFETCH(QString, styleSheet);
    QFETCH(QString, scripts);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    QFETCH(int, messages);
    QFETCH(QStringList, lines);
    QFile document(page("reader"));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("<html><body><nav>NAVBAR</nav><p id='s'></p><script>"
                   "document.getElementById('s').textContent = 'SCRIPTED';</script></body></html>");
    document.close();
    FormFixture test;
    givePrinters(test);
    if (styleSheet == "missing") {
        test.settings().write(SettingKeys::PageStyleSheet, m_dir.filePath("missing.css"));
    } else if (!styleSheet.isEmpty()) {
        QFile css(m_dir.filePath("reader.css"));
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write(styleSheet.toUtf8());
        test.settings().write(SettingKeys::PageStyleSheet, css.fileName());
    }
    if (!scripts.isEmpty())
        test.settings().write(SettingKeys::PageScripts, scripts);
    if (!lines.first().isEmpty()) {
        test.settings().write(SettingKeys::PageHeader, lines.first());
        test.settings().write(SettingKeys::PageFooter, lines.last());
    }
    test.load();
    fill(test, {"reader"});
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 1);
    const QString text = pdfText(test.printers.jobs.first().pdf);
    for (const QString &marker : std::as_const(shown))
        QVERIFY2(text.contains(marker), qPrintable(text));
    for (const QString &marker : std::as_const(notShown))
        QVERIFY2(!text.contains(marker), qPrintable(text));
    QCOMPARE(test.dialogs.messages().size(), messages);
    if (messages == 2)
        QCOMPARE(test.dialogs.messages().first().text,
                 "The style sheet " + m_dir.filePath("missing.css") + " cannot be read.");
}

void TestPrintRun::noPrinterToPrintToSaysSoOnce()
{
    FormFixture test;
    test.printers.names = {"alpha", "beta"};
    test.printers.defaultName.clear();
    test.load();
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(-1);
    fill(test, {"one", "two", "three"});
    test.startPrinting();
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text, QStringLiteral("Choose a printer first."));
    QVERIFY(test.printers.jobs.isEmpty());
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestPrintRun::emptyListOnlySaysSo()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(2);
    test.startPrinting();
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text, QStringLiteral("No files added."));
    QVERIFY(test.printers.events.isEmpty());
    QCOMPARE(test.printers.defaultName, QStringLiteral("alpha"));
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestPrintRun::pauseAfterEachDocument_data()
{
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<int>("overflowReports");
    QTest::newRow("0") << "0" << QList<int>{0, 0} << 0;
    QTest::newRow("empty") << "" << QList<int>{} << 0;
    QTest::newRow("abc") << "abc" << QList<int>{} << 0;
    QTest::newRow("5s") << "5s" << QList<int>{} << 0;
    QTest::newRow("2.5") << "2.5" << QList<int>{2000, 2000} << 0;
    QTest::newRow("3.5") << "3.5" << QList<int>{4000, 4000} << 0;
    QTest::newRow("32.5") << "32.5" << QList<int>{32000, 32000} << 0;
    QTest::newRow("40") << "40" << QList<int>{40000, 40000} << 0;
    QTest::newRow("1e3") << "1e3" << QList<int>{1000000, 1000000} << 0;
    QTest::newRow("40000, reported once per run") << "40000" << QList<int>{} << 1;
    QTest::newRow("-3") << "-3" << QList<int>{0, 0} << 0;
}

void TestPrintRun::pauseAfterEachDocument()
{
    QFETCH(QString, pause);
    QFETCH(QList<int>, sleeps);
    QFETCH(int, overflowReports);
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QLineEdit>(test.form(), "pauseField")->setText(pause);
    fill(test, {"one", "two"});
    test.startPrinting();

    QCOMPARE(test.sleeps, sleeps);
    QCOMPARE(test.printers.jobs.size(), 2);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), overflowReports + 1);
    for (int i = 0; i < overflowReports; ++i)
        QVERIFY(messages.at(i).text.startsWith(
            "Overflow\r\nin Lumbra2021/08/31.Form1.PushButton8_Click at line 126\r\r"));
    QCOMPARE(messages.last().text, QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
}

void TestPrintRun::pauseFieldIsReadAfreshAtEachStep()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QLineEdit>(test.form(), "pauseField")->setText("1");
    fill(test, {"one", "two", "three"});
    test.onSleep = [&] { control<QLineEdit>(test.form(), "pauseField")->setText("2"); };
    test.startPrinting();
    QCOMPARE(test.sleeps, QList<int>({1000, 2000, 2000}));
}

void TestPrintRun::entriesAppendedDuringARunAreNotPrinted()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    fill(test, {"one", "two"});
    QList<int> bars;
    test.printers.onJob = [&](const QString &title) {
        bars << control<QProgressBar>(test.form(), "progressBar")->value();
        if (title == page("one"))
            control<PrintListView>(test.form(), "printList")->entries().appendEntry(page("three"));
    };
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 2);
    QCOMPARE(test.printers.jobs.at(1).title, page("two"));
    QCOMPARE(bars, QList<int>({50, 67})); // two of three started: the bar stays below 100
    QCOMPARE(control<PrintListView>(test.form(), "printList")->entries().entryCount(), 3);
}

void TestPrintRun::stopEndsTheRunAfterTheDocumentAtWork_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("the Stop button") << false;
    QTest::newRow("Esc") << true;
}

void TestPrintRun::stopEndsTheRunAfterTheDocumentAtWork()
{
    QFETCH(bool, byKey);
    FormFixture test;
    givePrinters(test);
    test.load();
    test.form().show();
    fill(test, {"one", "two", "three", "four"});
    auto *start = control<QPushButton>(test.form(), "startButton");
    QString captionDuringRun;
    test.printers.onJob = [&](const QString &title) {
        if (title != page("two"))
            return;
        captionDuringRun = start->text();
        if (byKey)
            QTest::keyClick(&test.form(), Qt::Key_Escape);
        else
            QTest::mouseClick(start, Qt::LeftButton);
    };
    test.startPrinting();
    QCOMPARE(captionDuringRun, QStringLiteral("Stop"));
    QCOMPARE(start->text(), QStringLiteral("Start Printing"));
    QCOMPARE(test.printers.jobs.size(), 2);
    QCOMPARE(test.printers.defaultSwitches.size(), 1);
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("Stopped.\r\r2 of 4 documents printed."));
    // The entries not reached are not marked as failed.
    const PrintListModel &entries = control<PrintListView>(test.form(), "printList")->entries();
    for (int row = 0; row < 4; ++row)
        QVERIFY(entries.data(entries.index(row, 0), PrintListModel::ProblemRole).isNull());
}

void TestPrintRun::progressNamesTheEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a file by its name") << "/srv/docs/annual report.html"
                                        << "2 of 3 — annual report.html";
    QTest::newRow("a file address") << "file:///srv/docs/a.htm"
                                    << "2 of 3 — a.htm";
    QTest::newRow("a web address without its password")
        << "https://reader:secret@x.example/page?id=3"
        << "2 of 3 — https://reader@x.example/page?id=3";
    QTest::newRow("percent signs") << "/srv/100%v done %p.htm"
                                   << "2 of 3 — 100%v done %p.htm";
}

void TestPrintRun::progressNamesTheEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QCOMPARE(PrintRun::progressText(2, 3, entry), shown);
    // Shown as it is, not read as the bar's own fields.
    ProgressLine bar;
    bar.setValue(50);
    bar.setLine(PrintRun::progressText(2, 3, entry));
    QCOMPARE(bar.text(), shown);
}

void TestPrintRun::shortenedListEndsTheRun()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    fill(test, {"one", "two", "three"});
    test.printers.onJob = [&](const QString &title) {
        if (title == page("one"))
            control<PrintListView>(test.form(), "printList")->entries().clearEntries();
    };
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 1);
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestPrintRun::closingDuringAPauseEndsTheProgram()
{
    FormFixture test;
    givePrinters(test);
    test.load();
    test.form().show();
    control<QLineEdit>(test.form(), "pauseField")->setText("5");
    fill(test, {"one", "two"});
    test.onSleep = [&] {
        if (test.endProgramCalls == 0)
            test.form().close();
    };
    test.startPrinting();
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(test.dialogs.messages().size() <= 1); // no report from the close itself
}

// An entry that never answers: closing ends the run and its renderer at
// once, with no message, and hands the end to the program.
void TestPrintRun::closingDuringARunAsksFirst_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("Yes stops the run and closes") << true;
    QTest::newRow("No keeps the run going") << false;
}

void TestPrintRun::closingDuringARunAsksFirst()
{
    QFETCH(bool, stop);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this,
            [&] { held.append(silent.nextPendingConnection()); });
    FormFixture test;
    givePrinters(test);
    test.load();
    test.form().show();
    control<PrintListView>(test.form(), "printList")
        ->entries()
        .appendEntry(QStringLiteral("http://127.0.0.1:%1/never.html").arg(silent.serverPort()));
    QTest::mouseClick(control<QPushButton>(test.form(), "startButton"), Qt::LeftButton);
    QVERIFY(test.form().isPrinting());
    QTRY_VERIFY(!held.isEmpty());
    QTRY_VERIFY(ProcessTree::rendererCount() > 0);
    test.dialogs.queueAnswer(stop ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    test.form().close();
    QCOMPARE(test.dialogs.shown().size(), 1);
    QCOMPARE(test.dialogs.shown().first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(test.endProgramCalls, stop ? 1 : 0);
    QCOMPARE(test.form().isPrinting(), !stop);
    QVERIFY(test.printers.jobs.isEmpty());
    if (!stop) {
        QVERIFY(test.form().isVisible());
        // Asked again, Yes ends it.
        test.dialogs.queueAnswer(Dialogs::Answer::Yes);
        test.form().close();
        QCOMPARE(test.endProgramCalls, 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ProcessTree::rendererCount(), 0, 10000);
}

void TestPrintRun::doneSaysHowManyJobsWereSent_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("done");
    QTest::newRow("every job accepted")
        << QStringList() << "Done.\r\rPrint jobs sent to the printer.";
    QTest::newRow("one refused")
        << QStringList({"two"})
        << "Done.\r\r2 of 3 documents printed; 1 failed (marked in the list).";
    QTest::newRow("all refused") << QStringList({"one", "two", "three"})
                                 << "Done.\r\r0 of 3 documents printed; 3 failed (marked in the "
                                    "list).";
}

void TestPrintRun::doneSaysHowManyJobsWereSent()
{
    QFETCH(QStringList, refused);
    QFETCH(QString, done);
    FormFixture test;
    givePrinters(test);
    test.load();
    fill(test, {"one", "two", "three"});
    test.printers.onJob = [&](const QString &title) {
        test.printers.refuseJobs = refused.contains(QFileInfo(title).baseName());
    };
    test.startPrinting();
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), refused.size() + 1); // a report per refused job, then "Done."
    QCOMPARE(messages.last().text, done);
    const PrintListModel &list = control<PrintListView>(test.form(), "printList")->entries();
    for (int position = 1; position <= 3; ++position) {
        const bool wasRefused =
            refused.contains(QFileInfo(list.entryText(position)).completeBaseName());
        QCOMPARE(!list.problemOf(position).isEmpty(), wasRefused);
    }
}

void TestPrintRun::failedEntriesAreMarkedUntilTheListChanges()
{
    TestWebServer server;
    server.route("/good.html", TestWebServer::page("<p>GOOD</p>"));
    FormFixture test;
    givePrinters(test);
    test.load();
    PrintListModel &list = control<PrintListView>(test.form(), "printList")->entries();
    list.appendEntry(server.url("/good.html"));
    list.appendEntry(server.url("/gone.html"));
    test.startPrinting();
    // The error page still prints, as before; the entry is marked with why.
    QCOMPARE(test.printers.jobs.size(), 2);
    QCOMPARE(test.dialogs.messages().last().text,
             QStringLiteral("Done.\r\r1 of 2 documents printed; 1 failed (marked in the list)."));
    QVERIFY(list.problemOf(1).isEmpty());
    QVERIFY2(list.problemOf(2).contains("http-404"), qPrintable(list.problemOf(2)));
    const QModelIndex marked = list.index(1, 0);
    // The tooltip shows the entry whole, then why it did not print.
    QCOMPARE(marked.data(Qt::ToolTipRole).toString(),
             marked.data(Qt::DisplayRole).toString() + "\n" + list.problemOf(2));
    QVERIFY(marked.data(Qt::AccessibleDescriptionRole).toString().contains("http-404"));
    list.appendEntry(server.url("/good.html"));
    QVERIFY(list.problemOf(2).isEmpty());
}

void TestPrintRun::settingsFileCanSkipWhatDoesNotLoad()
{
    TestWebServer server;
    server.route("/good.html", TestWebServer::page("<p>GOOD</p>"));
    FormFixture test;
    givePrinters(test);
    test.settings().write(SettingKeys::UnloadedEntries, "skip");
    test.load();
    PrintListModel &list = control<PrintListView>(test.form(), "printList")->entries();
    list.appendEntry(server.url("/gone.html"));
    list.appendEntry(server.url("/good.html"));
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 1);
    QVERIFY(pdfText(test.printers.jobs.first().pdf).contains("GOOD"));
    QVERIFY(!list.problemOf(1).isEmpty());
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
    FormFixture test;
    test.load();
    test.printers.unreachable = unreachable;
    fill(test, {"one", "two", "three"});
    test.startPrinting();
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text, message);
    QVERIFY(test.printers.events.isEmpty());
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestPrintRun::listLoadedDuringAPauseKeepsEditsRefused()
{
    QFile listFile(m_dir.filePath("more.txt"));
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.write(page("four").toUtf8() + "\n");
    listFile.close();
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QLineEdit>(test.form(), "pauseField")->setText("1");
    fill(test, {"one", "two", "three"});
    int pauses = 0;
    test.onSleep = [&] {
        if (++pauses != 1)
            return;
        test.dialogs.queueOpenAnswer(listFile.fileName());
        QTest::mouseClick(control<QPushButton>(test.form(), "loadListButton"), Qt::LeftButton);
        QCOMPARE(test.form().pointerCode(), int(MainWindow::Hourglass));
        QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"),
                          Qt::LeftButton); // Clear List: refused
    };
    test.startPrinting();
    QCOMPARE(test.printers.jobs.size(), 3);
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
             QStringList({page("one"), page("two"), page("three"), page("four")}));
    QCOMPARE(test.dialogs.messages().last().text,
             QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
}

void TestPrintRun::listLoadEndingAfterARunLeavesEditsWorking()
{
    // Long enough to go in over several turns of the event loop.
    const int lines = 400000;
    QFile listFile(m_dir.filePath("long.txt"));
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    for (int i = 0; i < lines; ++i)
        listFile.write(QStringLiteral("/srv/pages/page-%1.html\n").arg(i).toUtf8());
    listFile.close();
    FormFixture test;
    givePrinters(test);
    test.load();
    fill(test, {"one"});
    PrintListModel &entries = control<PrintListView>(test.form(), "printList")->entries();
    // As the run ends: it ends while the list goes in.
    test.printers.onRunEnd = [&] {
        QVERIFY(test.form().listBusy());
        test.dialogs.queueOpenAnswer(listFile.fileName());
        QTest::mouseClick(control<QPushButton>(test.form(), "loadListButton"), Qt::LeftButton);
    };
    test.startPrinting();
    QVERIFY2(entries.entryCount() < 1 + lines, "the load ended with the run");
    QCOMPARE(test.form().pointerCode(), int(MainWindow::Hourglass));
    QTRY_COMPARE_WITH_TIMEOUT(entries.entryCount(), 1 + lines, 120000);
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    QCOMPARE(entries.entryCount(), 0);
}

void TestPrintRun::folderWalkEndingDuringARunKeepsEditsRefused()
{
    // Many folders to walk through, and the one file found in the last.
    const QString tree = m_dir.filePath("walked");
    const int folders = 10000;
    for (int folder = 0; folder < folders; ++folder)
        QVERIFY(QDir().mkpath(QStringLiteral("%1/f%2").arg(tree).arg(folder, 5, 10, QChar('0'))));
    QFile found(QStringLiteral("%1/f%2/found.htm").arg(tree).arg(folders - 1, 5, 10, QChar('0')));
    QVERIFY(found.open(QIODevice::WriteOnly));
    found.close();
    TestWebServer server;
    TestWebServer::Reply slow = TestWebServer::page("<p>SLOW</p>");
    slow.delayMs = 5000;
    server.route("/slow.html", slow);
    FormFixture test;
    givePrinters(test);
    test.load();
    PrintListModel &entries = control<PrintListView>(test.form(), "printList")->entries();
    entries.appendEntry(server.url("/slow.html"));
    test.dialogs.queueInput("htm");
    test.dialogs.queueFolder(tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    QVERIFY2(entries.entryCount() == 1, "the walk ended before the run started");
    QTest::mouseClick(control<QPushButton>(test.form(), "startButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(entries.entryCount(), 2, 120000);
    QVERIFY2(test.form().isPrinting(), "the run ended before the walk");
    // The walk is done, the run is not: the list stays as it is.
    QCOMPARE(test.form().pointerCode(), int(MainWindow::Hourglass));
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    QCOMPARE(entries.entryCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!test.form().isPrinting(), 120000);
    QCOMPARE(test.printers.jobs.size(), 1);
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    QCOMPARE(entries.entryCount(), 0);
}

// A print service that takes every connection and never answers.
void TestPrintRun::hungPrintServiceLeavesTheWindowAnswering()
{
    QTcpServer hung;
    QVERIFY(hung.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(hung.serverPort()));
    CupsPrinters printers(std::chrono::milliseconds(3000));
    FormFixture test(QString(), QString(), &printers);
    test.load(); // printers not listed in time: the combo stays empty
    test.form().show();
    fill(test, {"one"});
    // The window answers while the service is asked.
    bool answeredWhileAsking = false;
    QTimer::singleShot(500, &test.form(), [&] { answeredWhileAsking = test.form().isPrinting(); });
    test.startPrinting();
    QVERIFY(answeredWhileAsking);
    // The question is given up at its bound and the run says why it prints nothing.
    QCOMPARE(test.dialogs.messages().size(), 1);
    QCOMPARE(test.dialogs.messages().first().text,
             QStringLiteral("The print service cannot be reached."));
    // Closing while the service is asked ends the program without a word more.
    QTest::mouseClick(control<QPushButton>(test.form(), "startButton"), Qt::LeftButton);
    QVERIFY(test.form().isPrinting());
    test.form().close();
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(!test.form().isPrinting());
    // A question asked now is answered after the window's, which is given up first.
    bool askedAfter = false;
    QObject context;
    printers.listPrinters(&context, [&](const Printers::PrinterList &) { askedAfter = true; });
    QTRY_VERIFY_WITH_TIMEOUT(askedAfter, 60000);
    QCOMPARE(test.dialogs.messages().size(), 1);
    qputenv("CUPS_SERVER", oldServer);
}

void TestPrintRun::nextEntriesLoadWhileOnePrintsUnlessPaused_data()
{
    QTest::addColumn<QString>("pause");
    QTest::addColumn<bool>("inFlight");
    QTest::newRow("no pause") << "0" << true;
    QTest::newRow("empty pause") << "" << true;
    QTest::newRow("one second") << "1" << false;
}

void TestPrintRun::nextEntriesLoadWhileOnePrintsUnlessPaused()
{
    QFETCH(QString, pause);
    QFETCH(bool, inFlight);
    TestWebServer server;
    server.route("/one.html", TestWebServer::page("<p>DOC-one</p>"));
    TestWebServer::Reply slow = TestWebServer::page("<p>DOC-two</p>");
    slow.delayMs = 1500;
    server.route("/two.html", slow);
    server.route("/three.html", TestWebServer::page("<p>DOC-three</p>"));
    const QStringList names = {"one", "two", "three"};
    FormFixture test;
    givePrinters(test);
    test.load();
    control<QLineEdit>(test.form(), "pauseField")->setText(pause);
    for (const QString &name : names)
        control<PrintListView>(test.form(), "printList")
            ->entries()
            .appendEntry(server.url("/" + name.toLatin1() + ".html"));

    QStringList seen;
    QList<qsizetype> requestsAtJob;
    test.printers.onJob = [&](const QString &title) {
        seen << QStringLiteral("%1 bar=%2")
                    .arg(QFileInfo(title).baseName())
                    .arg(control<QProgressBar>(test.form(), "progressBar")->value());
        // Documents only: the engine asks for icons too.
        const QList<QByteArray> requests = server.requests();
        requestsAtJob << std::count_if(
            requests.cbegin(), requests.cend(),
            [](const QByteArray &path) { return path.endsWith(".html"); });
    };
    test.startPrinting();

    // Whatever loads ahead, the window shows each entry in turn as its job goes.
    QCOMPARE(seen, QStringList({"one bar=33", "two bar=67", "three bar=100"}));
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(pdfText(test.printers.jobs.at(i).pdf).contains("DOC-" + names.at(i)));
    if (inFlight) {
        // The slow second entry loaded with the first, the third while the second was awaited.
        QVERIFY(requestsAtJob.at(0) >= 2);
        QCOMPARE(requestsAtJob.at(1), 3);
    } else {
        // A pause keeps the order of printing by hand: nothing loads ahead.
        QCOMPARE(requestsAtJob, QList<qsizetype>({1, 2, 3}));
    }
    QCOMPARE(test.dialogs.messages().last().text,
             QStringLiteral("Done.\r\rPrint jobs sent to the printer."));
}

QUILLMOOR_ENGINE_TEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
