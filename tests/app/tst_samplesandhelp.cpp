/*
 * Drives the main window through a FormFixture that records dialog messages, takes queued answers,
 * and lets the test name printers and hook each print job. In the samples tests, two fixtures run
 * in turn on one settings file. The first lives in its own scope and is destroyed before the
 * second is built, so the second starts from what the first left in the settings. The hover test
 * sends synthetic mouse moves and reads the window's pointer code after each one, either from idle
 * or from inside a running print job.
 */
#include "app/HelpTexts.h"
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "printlist/SampleFiles.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

class TestSamplesAndHelp : public QObject
{
    Q_OBJECT
private slots:
    void samplesRecordedOnceAndNotRefreshed();
    void emptySamplesFolderIsRecordedAgainAtNextStart();
    void helpTexts_data();
    void helpTexts();
    void hover_data();
    void hover();
};

static void writeSample(const QString &programFolder, const QString &name)
{
    // The Samples folder is made first, since QFile does not create missing folders.
    QDir().mkpath(programFolder + "/Samples");
    QFile file(programFolder + "/Samples/" + name);
    file.open(QIODevice::WriteOnly);
    file.write("<p>sample</p>");
}

void TestSamplesAndHelp::samplesRecordedOnceAndNotRefreshed()
{
    QTemporaryDir program;
    // The files are written b before a, yet the recorded snapshot lists a first.
    writeSample(program.path(), "b.html");
    writeSample(program.path(), "a.html");
    const QString settingsPath = program.filePath("config/Tarnwick.ini");
    {
        FormFixture first(program.path(), settingsPath);
        first.form().load();
        const QString word = QString::fromLatin1(SampleFiles::ScramblingWord);
        // The snapshot is stored scrambled under "Snapshot". Unscrambled with the same word, it is
        // the full sample paths joined by bars.
        const QString recorded =
            SampleFiles::UnscrambleText(first.settings().read("Snapshot", QString()), word);
        QCOMPARE(recorded,
                 program.path() + "/Samples/a.html|" + program.path() + "/Samples/b.html");
    }
    // At the second start c.html exists, yet the click lists only a and b. So the button uses the
    // snapshot taken at the first start, not the folder as it is now.
    writeSample(program.path(), "c.html"); // too late to be recorded
    FormFixture second(program.path(), settingsPath);
    second.form().load();
    // A No is queued for the dialog the click brings up.
    second.dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(control<QPushButton>(second.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(second.form(), "printList")->entries()),
             QStringList({program.path() + "/Samples/a.html", program.path() + "/Samples/b.html"}));
}

void TestSamplesAndHelp::emptySamplesFolderIsRecordedAgainAtNextStart()
{
    QTemporaryDir program;
    QDir().mkpath(program.path() + "/Samples");
    const QString settingsPath = program.filePath("config/Tarnwick.ini");
    {
        FormFixture first(program.path(), settingsPath);
        first.form().load();
        // The default "absent" comes back only when the key is missing, so an empty string shows
        // that an empty snapshot was written.
        QCOMPARE(first.settings().read("Snapshot", QStringLiteral("absent")), QString());
        QTest::mouseClick(control<QPushButton>(first.form(), "samplesButton"), Qt::LeftButton);
        // With nothing to load, the list stays empty and one message is shown.
        QCOMPARE(control<PrintListView>(first.form(), "printList")->entries().entryCount(), 0);
        QVERIFY(first.dialogs.messages().size() == 1);
    }
    // A sample added before the next start is listed then, so an empty snapshot is taken again
    // rather than kept.
    writeSample(program.path(), "late.html");
    FormFixture second(program.path(), settingsPath);
    second.form().load();
    QTest::mouseClick(control<QPushButton>(second.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(second.form(), "printList")->entries()),
             QStringList({program.path() + "/Samples/late.html"}));
}

void TestSamplesAndHelp::helpTexts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    // Texts are compared as the handlers pass them, with CR pairs as line breaks. They must be
    // shown with the given title and a single Ok button.
    QTest::newRow("Help") << "helpButton"
                          << "This software will print many HTML files/URLs at once\r\r"
                             "You can load entries like\r\r"
                             "https://www.quillmoor.example/\r"
                             "/home/vadrel/hello.html\r\r"
                             "and this software will print them all.\r\r"
                             "Please contact support@quillmoor.example if you have any questions.";
    QTest::newRow("What's this feature?")
        << "pauseHelpButton"
        << "Please use this feature to slow down the printing process if you are receiving "
           "errors in your physical printouts.";
}

void TestSamplesAndHelp::helpTexts()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    FormFixture test;
    test.form().load();
    // Shown also while busy: these handlers do not look at the pointer.
    test.form().setPointerCode(MainWindow::Hourglass);
    QTest::mouseClick(test.form().findChild<QPushButton *>(button), Qt::LeftButton);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, text);
    QCOMPARE(messages.first().title, QStringLiteral("Quillmoor"));
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::Ok);
}

void TestSamplesAndHelp::hover_data()
{
    QTest::addColumn<QString>("over"); // object name
    QTest::addColumn<int>("from");     // -1: moved over during a print run
    QTest::addColumn<int>("expected");
    const QStringList buttons = {"helpButton",      "addUrlButton",   "addFilesButton",
                                 "moveUpButton",    "loadListButton", "moveDownButton",
                                 "addFolderButton", "startButton",    "clearButton",
                                 "samplesButton",   "pauseHelpButton"};
    // Each button, from code 0, sets code 99 when the pointer moves over it. The window and both
    // frames, from 99, set it back to 0. While a job prints, every place gives 11.
    for (const QString &button : buttons) {
        QTest::addRow("%s idle", qPrintable(button)) << button << 0 << 99;
        QTest::addRow("%s busy", qPrintable(button)) << button << -1 << 11;
    }
    for (const char *place : {"MainWindow", "printerFrame", "pauseFrame"}) {
        QTest::addRow("%s after a button", place) << place << 99 << 0;
        QTest::addRow("%s busy", place) << place << -1 << 11;
    }
}

void TestSamplesAndHelp::hover()
{
    QFETCH(QString, over);
    QFETCH(int, from);
    QFETCH(int, expected);
    FormFixture test;
    // One printer, which is also the default, so the busy rows have somewhere to send their job.
    test.printers.names = {"queue"};
    test.printers.defaultName = "queue";
    test.form().load();
    test.form().show();
    QWidget *widget = over == "MainWindow" ? &test.form() : test.form().findChild<QWidget *>(over);
    QVERIFY(widget);
    const auto moveOver = [&] {
        // The move is sent 2 pixels from the left and 3 up from the bottom, inside any of these
        // widgets. sendEvent delivers it at once, so pointerCode() already shows its effect.
        const QPoint at(2, widget->height() - 3);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        return test.form().pointerCode();
    };
    if (from >= 0) {
        test.form().setPointerCode(from);
        QCOMPARE(moveOver(), expected);
        return;
    }
    int during = -1;
    // The move is made from inside the job callback, so it sees the window while printing. If no
    // job is ever sent, during stays -1 and the comparison fails.
    test.printers.onJob = [&](const QString &) { during = moveOver(); };
    // One entry gives the run a job to send.
    control<PrintListView>(test.form(), "printList")->entries().appendEntry("about:blank");
    test.startPrinting();
    QCOMPARE(during, expected);
}

QUILLMOOR_ENGINE_TEST_MAIN(TestSamplesAndHelp)
#include "tst_samplesandhelp.moc"
