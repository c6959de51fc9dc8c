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
    void scramble_data();
    void scramble();
    void samplesRecordedOnceAndNotRefreshed();
    void pressedTwiceAddsEachOnce();
    void installedTreeHasItsSamplesInShare();
    void deletedOrRemovedSamples();
    void emptySamplesFolderIsRecordedAgainAtNextStart();
    void openFolderQuestion_data();
    void openFolderQuestion();
    void helpTexts_data();
    void helpTexts();
    void hover_data();
    void hover();
};

static QString codes(const QString &text)
{
    QStringList list;
    for (const QChar c : text)
        list << QString::number(c.unicode());
    return list.join(' ');
}

void TestSamplesAndHelp::scramble_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambledCodes");
    QTest::newRow("empty") << ""
                           << "";
    // a+b = 97+98, b+r = 98+114, c+i = 99+105
    QTest::newRow("shorter than the word") << "abc"
                                           << "195 212 204";
    // Nine characters: the ninth pairs with the word's first letter again.
    QTest::newRow("longer than the word") << "AAAAAAAAA"
                                          << "163 179 170 175 165 173 166 165 163";
    // The bytes of "é" are 195 and 169: 195+98 and 169+114 pass 255.
    QTest::newRow("sums crossing 255") << "é"
                                       << "38 28";
}

void TestSamplesAndHelp::scramble()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambledCodes);
    const QString word = QString::fromLatin1(SampleFiles::ScramblingWord);
    const QString scrambled = SampleFiles::ScrambleText(plain, word);
    QCOMPARE(codes(scrambled), scrambledCodes);
    QCOMPARE(SampleFiles::UnscrambleText(scrambled, word), plain);
    for (const QChar c : scrambled)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);

    const QString path = QStringLiteral("/home/zoë/文書/Samples/Letter ü.html|/srv/a.htm");
    QCOMPARE(SampleFiles::UnscrambleText(SampleFiles::ScrambleText(path, word), word), path);
}

static void writeSample(const QString &programFolder, const QString &name)
{
    QDir().mkpath(programFolder + "/Samples");
    QFile file(programFolder + "/Samples/" + name);
    file.open(QIODevice::WriteOnly);
    file.write("<p>sample</p>");
}

void TestSamplesAndHelp::samplesRecordedOnceAndNotRefreshed()
{
    QTemporaryDir program;
    writeSample(program.path(), "b.html");
    writeSample(program.path(), "a.html");
    const QString settingsPath = program.filePath("config/Tarnwick.ini");
    {
        FormFixture first(program.path(), settingsPath);
        first.form().load();
        const QString word = QString::fromLatin1(SampleFiles::ScramblingWord);
        const QString recorded =
            SampleFiles::UnscrambleText(first.settings().read("Snapshot", QString()), word);
        QCOMPARE(recorded,
                 program.path() + "/Samples/a.html|" + program.path() + "/Samples/b.html");
    }
    writeSample(program.path(), "c.html"); // too late to be recorded
    FormFixture second(program.path(), settingsPath);
    second.form().load();
    second.dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(control<QPushButton>(second.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(second.form(), "printList")->entries()),
             QStringList({program.path() + "/Samples/a.html", program.path() + "/Samples/b.html"}));
}

void TestSamplesAndHelp::pressedTwiceAddsEachOnce()
{
    QTemporaryDir program;
    writeSample(program.path(), "a.html");
    writeSample(program.path(), "b.html");
    FormFixture test(program.path());
    test.form().load();
    control<PrintListView>(test.form(), "printList")->entries().appendEntry("/elsewhere.htm");
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
             QStringList({"/elsewhere.htm", program.path() + "/Samples/a.html",
                          program.path() + "/Samples/b.html"}));
    QCOMPARE(test.dialogs.messages().size(), 2); // the question, both times
}

void TestSamplesAndHelp::installedTreeHasItsSamplesInShare()
{
    // bin/quillmoor with share/quillmoor/Samples, as "cmake --install" lays it out.
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    const QString share = prefix.filePath("share/quillmoor");
    QVERIFY(QDir().mkpath(bin));
    writeSample(share, "a.html");
    FormFixture test(bin);
    test.form().load();
    const QString recorded =
        SampleFiles::UnscrambleText(test.settings().read("Snapshot", QString()),
                                    QString::fromLatin1(SampleFiles::ScramblingWord));
    QCOMPARE(recorded, share + "/Samples/a.html");
    test.dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
             QStringList({share + "/Samples/a.html"}));
}

void TestSamplesAndHelp::deletedOrRemovedSamples()
{
    QTemporaryDir program;
    writeSample(program.path(), "a.html");
    writeSample(program.path(), "b.html");
    FormFixture test(program.path());
    test.form().load();
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    // The user removes the first from the list and deletes the second from disk.
    control<PrintListView>(test.form(), "printList")->entries().removeEntry(1);
    QFile::remove(program.path() + "/Samples/b.html");
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
             QStringList({program.path() + "/Samples/b.html", program.path() + "/Samples/a.html"}));
    QVERIFY(test.dialogs.messages().size() == 2);
}

void TestSamplesAndHelp::emptySamplesFolderIsRecordedAgainAtNextStart()
{
    QTemporaryDir program;
    QDir().mkpath(program.path() + "/Samples");
    const QString settingsPath = program.filePath("config/Tarnwick.ini");
    {
        FormFixture first(program.path(), settingsPath);
        first.form().load();
        QCOMPARE(first.settings().read("Snapshot", QStringLiteral("absent")), QString());
        QTest::mouseClick(control<QPushButton>(first.form(), "samplesButton"), Qt::LeftButton);
        QCOMPARE(control<PrintListView>(first.form(), "printList")->entries().entryCount(), 0);
        QVERIFY(first.dialogs.messages().size() == 1);
    }
    writeSample(program.path(), "late.html");
    FormFixture second(program.path(), settingsPath);
    second.form().load();
    QTest::mouseClick(control<QPushButton>(second.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(listEntries(control<PrintListView>(second.form(), "printList")->entries()),
             QStringList({program.path() + "/Samples/late.html"}));
}

void TestSamplesAndHelp::openFolderQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes opens the folder") << true;
    QTest::newRow("No leaves it closed") << false;
}

void TestSamplesAndHelp::openFolderQuestion()
{
    QFETCH(bool, yes);
    QTemporaryDir program; // no Samples folder at all: nothing is added, the question stays
    FormFixture test(program.path());
    test.form().load();
    test.dialogs.queueAnswer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QTest::mouseClick(control<QPushButton>(test.form(), "samplesButton"), Qt::LeftButton);
    QCOMPARE(control<PrintListView>(test.form(), "printList")->entries().entryCount(), 0);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Would you like this software to open the folder where these sample "
                            "files are stored (so that you can view them before working with "
                            "them)?"));
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(messages.first().icon, Dialogs::Icon::None);
    QCOMPARE(messages.first().title, QStringLiteral("Quillmoor"));
    QCOMPARE(test.opener.opened,
             yes ? QList<QUrl>({QUrl::fromLocalFile(program.path() + "/Samples/")})
                 : QList<QUrl>());
}

void TestSamplesAndHelp::helpTexts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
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
    test.printers.names = {"queue"};
    test.printers.defaultName = "queue";
    test.form().load();
    test.form().show();
    QWidget *widget = over == "MainWindow" ? &test.form() : test.form().findChild<QWidget *>(over);
    QVERIFY(widget);
    const auto moveOver = [&] {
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
    test.printers.onJob = [&](const QString &) { during = moveOver(); };
    control<PrintListView>(test.form(), "printList")->entries().appendEntry("about:blank");
    test.startPrinting();
    QCOMPARE(during, expected);
}

QUILLMOOR_ENGINE_TEST_MAIN(TestSamplesAndHelp)
#include "tst_samplesandhelp.moc"
