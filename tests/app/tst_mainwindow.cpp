/*
 * Qt Test cases that drive the main print-list window through a FormFixture. Each case builds a
 * fixture and usually calls load() on its MainWindow. It then checks widgets found by object name,
 * values in the fixture's settings, dialogs the fixture recorded, and pointer codes. Several cases
 * share one settings file between two fixtures in turn, so the first must be destroyed before the
 * second reads it. Two cases start the built program as a separate process: one while this test's
 * window listens for a later start, and one with no display at all. Each _data method adds rows
 * that the method of the same name fetches by column name.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "platform/InstanceChannel.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void fonts();
    void windowLook();
    void tabOrderStartsAtTheList();
    void framesReadOnTheirWhiteInADarkTheme();
    void listAndProgressHaveAccessibleNames();
    void listColumnAndHint();
    void firstStartShowsAndStoresPause();
    void laterStartShowsStoredPauseExactly();
    void pauseTypedIsStoredAtEveryChange();
    void unwritableSettingsAreReportedOnce();
    void skin_data();
    void skin();
    void pointerPicture_data();
    void pointerPicture();
    void webSiteOnOneStartInAHundred();
    void closeRunsEventsAndEndsTheProgram();
    void startEntriesAreAppendedAsTyped();
    void laterStartHandsItsEntriesToTheWindow();
    void windowAnswersWhileALongListLoads();
    void resizingGivesTheListTheRoom();
    void skipBoxIsTheOnErrorSetting();
    void withoutADisplaySaysSoInOneLine();
};

void TestMainWindow::controls_data()
{
    // Columns are the control's object name, its visible text as read by captionOf, its parent
    // widget's object name, and its geometry in the parent's coordinates.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");

    // Pixels at 15 twips each, relative to the window or the frame.
    QTest::newRow("Help") << "helpButton"
                          << "Help"
                          << "MainWindow" << QRect(8, 8, 520, 27);
    // The list and the printer box expect an empty caption, so captionOf must yield no text for
    // them.
    QTest::newRow("list") << "printList"
                          << ""
                          << "MainWindow" << QRect(8, 42, 456, 169);
    QTest::newRow("Move Up") << "moveUpButton"
                             << "Move Up"
                             << "MainWindow" << QRect(472, 42, 56, 80);
    QTest::newRow("Move Down") << "moveDownButton"
                               << "Move Down"
                               << "MainWindow" << QRect(472, 130, 56, 80);
    QTest::newRow("local files") << "addFilesButton"
                                 << "Add Local HTML File(s)"
                                 << "MainWindow" << QRect(8, 217, 256, 27);
    QTest::newRow("folder") << "addFolderButton"
                            << "Add All HTML Files In Folder"
                            << "MainWindow" << QRect(272, 217, 256, 27);
    QTest::newRow("url") << "addUrlButton"
                         << "Add Remote URL"
                         << "MainWindow" << QRect(8, 251, 256, 27);
    QTest::newRow("list file") << "loadListButton"
                               << "Load List From Text File"
                               << "MainWindow" << QRect(272, 251, 256, 27);
    QTest::newRow("clear") << "clearButton"
                           << "Clear List"
                           << "MainWindow" << QRect(8, 285, 256, 27);
    QTest::newRow("samples") << "samplesButton"
                             << "Load Sample/Example Files"
                             << "MainWindow" << QRect(272, 285, 256, 27);
    QTest::newRow("printer frame") << "printerFrame"
                                   << "Select Printer"
                                   << "MainWindow" << QRect(8, 317, 520, 53);
    // Frame children are placed relative to the frame, so x 16 here lies 8 + 16 = 24 pixels from
    // the window's left edge.
    QTest::newRow("printer combo") << "printerBox"
                                   << ""
                                   << "printerFrame" << QRect(16, 20, 488, 23);
    QTest::newRow("pause frame") << "pauseFrame"
                                 << "Pause X Seconds Between Prints"
                                 << "MainWindow" << QRect(8, 374, 520, 53);
    // The pause field's caption is its text, which load() fills with 0 when nothing is stored.
    QTest::newRow("pause field") << "pauseField"
                                 << "0"
                                 << "pauseFrame" << QRect(15, 20, 83, 23);
    QTest::newRow("skip box") << "skipFailedBox"
                              << "Skip entries that fail to load"
                              << "pauseFrame" << QRect(104, 20, 203, 23);
    QTest::newRow("pause help") << "pauseHelpButton"
                                << "What's this feature?"
                                << "pauseFrame" << QRect(312, 20, 192, 23);
    QTest::newRow("start") << "startButton"
                           << "Start Printing"
                           << "MainWindow" << QRect(8, 436, 520, 27);
    QTest::newRow("progress") << "progressBar"
                              << "Progress Bar"
                              << "MainWindow" << QRect(8, 471, 520, 27);
}

// Reads a control's visible text by trying each supported class in turn: button or check box text,
// frame title, line edit contents, progress bar text, or the combo box's current item. Any other
// class, such as the list view, yields an empty string.
static QString captionOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return frame->title();
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->text();
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return field->text();
    if (auto *bar = qobject_cast<QProgressBar *>(widget))
        return bar->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return QString();
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    FormFixture test;
    // Captions and geometry are compared after load(), so values set during start-up, such as the
    // pause field's text, are part of the check.
    test.form().load();
    auto *widget = test.form().findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(captionOf(widget), caption);
    // Each row names the direct parent, so a control moved into another container fails here even
    // if it looks the same on screen.
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
}

void TestMainWindow::fonts()
{
    // No load() here, so the fonts must already be set when the window is built.
    FormFixture test;
    MainWindow &form = test.form();
    // Eleven is the number of push-button rows in controls_data; adding any other push button to
    // the window changes this count.
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 11);
    for (QPushButton *button : buttons) {
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QVERIFY(button->font().bold());
    }
    // The list, printer frame, printer box and pause field share a smaller bold face, 9 points
    // against 11.25 for the buttons.
    for (QWidget *widget : {static_cast<QWidget *>(control<PrintListView>(form, "printList")),
                            static_cast<QWidget *>(control<QGroupBox>(form, "printerFrame")),
                            static_cast<QWidget *>(control<QComboBox>(form, "printerBox")),
                            static_cast<QWidget *>(control<QLineEdit>(form, "pauseField"))}) {
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSizeF(), 9.0);
        QVERIFY(widget->font().bold());
    }
    // fontconfig must give real Arial metrics, not a fallback face.
    QCOMPARE(QFontInfo(control<PrintListView>(form, "printList")->font()).family(),
             QStringLiteral("Liberation Sans"));
}

void TestMainWindow::windowLook()
{
    FormFixture test;
    MainWindow &form = test.form();
    form.load();
    QCOMPARE(form.size(), QSize(536, 507));
    // It grows, and shrinks no further than a list of a few rows.
    QCOMPARE(form.minimumSize(), QSize(536, 427));
    // Only the width limit is checked; a maximum above 2000 lets the window be widened far past
    // its start size.
    QVERIFY(form.maximumSize().width() > 2000);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillmoor"));
    QCOMPARE(form.applicationTitle(), QStringLiteral("Quillmoor"));
    // The icon must offer at least these four square sizes; other sizes may also be present.
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const QSize size : {QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)})
        QVERIFY(sizes.contains(size));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(control<QGroupBox>(form, "printerFrame")->palette().color(QPalette::Window),
             QColor(Qt::white));
    QCOMPARE(control<QProgressBar>(form, "progressBar")->minimum(), 0);
    QCOMPARE(control<QProgressBar>(form, "progressBar")->maximum(), 100);
    QVERIFY(!control<QPushButton>(form, "moveUpButton")->icon().isNull());
    QVERIFY(!control<QPushButton>(form, "moveDownButton")->icon().isNull());
    // A normal start-up shows no dialog at all.
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestMainWindow::framesReadOnTheirWhiteInADarkTheme()
{
    // The application palette is changed for this case and set back at the end, so later cases see
    // the original colours.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    {
        FormFixture test;
        test.form().load();
        for (const char *frame : {"printerFrame", "pauseFrame"}) {
            const QPalette shown = control<QGroupBox>(test.form(), frame)->palette();
            // Lightness runs from 0 to 1. The theme's light text, 0xee, on a white frame would
            // give only about 1 - 0.93 = 0.07, so the frames must use text that reads on their own
            // white.
            const qreal contrast = qAbs(shown.color(QPalette::WindowText).lightnessF() -
                                        shown.color(QPalette::Window).lightnessF());
            QVERIFY2(contrast > 0.5, frame);
        }
    }
    QApplication::setPalette(before);
}

void TestMainWindow::listAndProgressHaveAccessibleNames()
{
    FormFixture test;
    test.form().load();
    for (const char *name : {"printList", "progressBar"}) {
        // Both the list and the progress bar must give assistive tools a non-empty name and
        // description through Qt's accessibility interfaces.
        QAccessibleInterface *control =
            QAccessible::queryAccessibleInterface(test.form().findChild<QWidget *>(name));
        QVERIFY(control);
        QVERIFY2(!control->text(QAccessible::Name).isEmpty(), name);
        QVERIFY2(!control->text(QAccessible::Description).isEmpty(), name);
    }
    auto *progress = control<QProgressBar>(test.form(), "progressBar");
    progress->setValue(40);
    // The value interface must follow the bar, so a value set after load() is reported as is.
    QAccessibleValueInterface *value =
        QAccessible::queryAccessibleInterface(progress)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 40);
}

void TestMainWindow::tabOrderStartsAtTheList()
{
    FormFixture test;
    MainWindow &form = test.form();
    // The skip check box is not in this list, so its place in the chain is not checked.
    const QList<QWidget *> expected = {control<PrintListView>(form, "printList"),
                                       control<QPushButton>(form, "addFilesButton"),
                                       control<QPushButton>(form, "loadListButton"),
                                       control<QPushButton>(form, "addFolderButton"),
                                       control<QPushButton>(form, "startButton"),
                                       control<QPushButton>(form, "helpButton"),
                                       control<QComboBox>(form, "printerBox"),
                                       control<QPushButton>(form, "addUrlButton"),
                                       control<QPushButton>(form, "moveUpButton"),
                                       control<QPushButton>(form, "moveDownButton"),
                                       control<QPushButton>(form, "clearButton"),
                                       control<QPushButton>(form, "samplesButton"),
                                       control<QLineEdit>(form, "pauseField"),
                                       control<QPushButton>(form, "pauseHelpButton")};
    QList<QWidget *> chain;
    QWidget *widget = control<PrintListView>(form, "printList");
    // Walks the focus chain once round from the list, keeping only listed controls. It stops on
    // returning to the list or once as many controls as expected are collected, so a chain that
    // never comes back cannot loop forever.
    do {
        if (expected.contains(widget))
            chain.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != control<PrintListView>(form, "printList") && chain.size() < expected.size());
    QCOMPARE(chain, expected);
    // Being in the chain is not enough; each listed control must also accept Tab focus, or Tab
    // would pass over it.
    for (QWidget *control : expected)
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
    // Even without load() or show(), the list must already be the window's focus widget.
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(control<PrintListView>(form, "printList")));
}

void TestMainWindow::listColumnAndHint()
{
    FormFixture test;
    MainWindow &form = test.form();
    form.load();
    auto *list = control<PrintListView>(form, "printList");
    // One column under a visible header; its width of 433 is narrower than the list's 456-pixel
    // frame.
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("HTML File(s)"));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->columnWidth(0), 433);
    QCOMPARE(list->toolTip(), QStringLiteral("Drag and drop files here. Double-click item to "
                                             "remove it. Move | line to right and out of window "
                                             "to reveal full names."));
    QCOMPARE(list->entries().entryCount(), 0);
}

void TestMainWindow::firstStartShowsAndStoresPause()
{
    FormFixture test;
    // The field is empty before load(). load() both shows 0 and writes it under the Text2 key; the
    // "unset" fallback tells a missing key apart from a stored one.
    QCOMPARE(control<QLineEdit>(test.form(), "pauseField")->text(), QString());
    test.form().load();
    QCOMPARE(control<QLineEdit>(test.form(), "pauseField")->text(), QStringLiteral("0"));
    QCOMPARE(test.settings().read("Text2", QStringLiteral("unset")), QStringLiteral("0"));
}

void TestMainWindow::laterStartShowsStoredPauseExactly()
{
    // Two fixtures share this file; the first is destroyed at the end of its block before the
    // second reads it.
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("Tarnwick.ini");
    {
        FormFixture first(QString(), settingsPath);
        first.form().load();
        // Spaces and letters are kept: the stored text is shown back unchanged, neither trimmed
        // nor parsed as a number.
        control<QLineEdit>(first.form(), "pauseField")->setText(" abc ");
    }
    FormFixture second(QString(), settingsPath);
    second.form().load();
    QCOMPARE(control<QLineEdit>(second.form(), "pauseField")->text(), QStringLiteral(" abc "));
}

void TestMainWindow::pauseTypedIsStoredAtEveryChange()
{
    FormFixture test;
    test.form().load();
    // Clearing first makes the typed keys the whole value.
    control<QLineEdit>(test.form(), "pauseField")->clear();
    QTest::keyClicks(control<QLineEdit>(test.form(), "pauseField"), "12");
    // Each keystroke is written at once: after typing 1 and 2 the stored value is 12, and a single
    // Backspace leaves 1 with no other step.
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("12"));
    QTest::keyClick(control<QLineEdit>(test.form(), "pauseField"), Qt::Key_Backspace);
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("1"));
}

void TestMainWindow::unwritableSettingsAreReportedOnce()
{
    QTemporaryDir dir;
    // A plain file named blocked makes blocked/... a path that cannot be created, since a file
    // cannot contain a folder.
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FormFixture test(QString(), dir.filePath("blocked/Tarnwick.ini"));
    test.form().load();
    control<QLineEdit>(test.form(), "pauseField")->clear();
    QTest::keyClicks(control<QLineEdit>(test.form(), "pauseField"), "12");
    // A second failing write, this time from choosing a printer, must not add a second message.
    control<QComboBox>(test.form(), "printerBox")->addItem("queue");
    control<QComboBox>(test.form(), "printerBox")->setCurrentIndex(0);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Application Error"));
    QVERIFY2(messages.first().text.contains("could not be written"),
             qPrintable(messages.first().text));
    // Although nothing reached the disk, reading the setting back still gives the typed 12.
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("12"));
}

void TestMainWindow::skin_data()
{
    QTest::addColumn<QString>("skin"); // "" for none, "dir" for a folder of that name
    QTest::addColumn<bool>("skinned");
    // Rows cover no skin file, a folder at the skin's path, and a file whose text is a style
    // sheet.
    QTest::newRow("absent") << "" << false;
    QTest::newRow("a folder named like the skin") << "dir" << false;
    QTest::newRow("present") << "QPushButton { color: rgb(1, 2, 3); }" << true;
}

void TestMainWindow::skin()
{
    QFETCH(QString, skin);
    QFETCH(bool, skinned);
    QTemporaryDir program;
    // The skin's path is x/o.cjs under the program folder handed to the fixture; folder x is made
    // in every row, so only the skin entry differs.
    QDir(program.path()).mkpath("x");
    if (skin == "dir") {
        // mkpath makes o.cjs a folder, which must count as no skin.
        QDir(program.path()).mkpath("x/o.cjs");
    } else if (!skin.isEmpty()) {
        QFile file(program.filePath("x/o.cjs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(skin.toUtf8());
    }
    FormFixture test(program.path());
    MainWindow &form = test.form();
    // Read before load() so it is the colour in effect before any skin: a skinned window and both
    // frames must keep it, while an unskinned one turns white.
    const QColor buttonFace = form.palette().color(QPalette::Button);
    form.load();
    const QColor expected = skinned ? buttonFace : QColor(Qt::white);
    QCOMPARE(form.palette().color(QPalette::Window), expected);
    QCOMPARE(control<QGroupBox>(form, "printerFrame")->palette().color(QPalette::Window), expected);
    QCOMPARE(control<QGroupBox>(form, "pauseFrame")->palette().color(QPalette::Window), expected);
    // The style sheet must be exactly the skin file's text.
    QCOMPARE(form.styleSheet(), skinned ? skin : QString());
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestMainWindow::pointerPicture_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("bitmapPointer");
    // Rows cover no pointer file, a file that is not a picture (one error report), and a real
    // cursor file.
    QTest::newRow("missing") << QByteArray() << false << false;
    QTest::newRow("not a picture") << QByteArray("not a cursor") << true << false;

    // A 2 x 2 cursor file with its hot spot at (1, 1).
    QFile cursorFile(QFINDTESTDATA("data/hand-2x2.cur"));
    QVERIFY(cursorFile.open(QIODevice::ReadOnly));
    // QFINDTESTDATA locates the file next to the test sources; a failed open ends the data
    // function.
    const QByteArray cur = cursorFile.readAll();
    QTest::newRow("cursor file") << cur << false << true;
}

void TestMainWindow::pointerPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    QFETCH(bool, bitmapPointer);
    QTemporaryDir program;
    // The pointer picture is HAND-M.CUR in the program folder; the empty row writes nothing.
    if (!content.isEmpty()) {
        QFile file(program.filePath("HAND-M.CUR"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    FormFixture test(program.path());
    test.form().load();
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), reported ? 1 : 0);
    // The report must include this location text followed by two carriage returns.
    if (reported)
        QVERIFY(messages.first().text.contains("Form_Load at line 106\r\r"));
    // Start-up went on to its last step.
    QCOMPARE(control<QLineEdit>(test.form(), "pauseField")->text(), QStringLiteral("0"));

    // CustomPointer gives the file's picture when it loaded and a pointing hand otherwise.
    // Hourglass gives the wait cursor, DefaultPointer the arrow, and pointerCode() returns the
    // code last set.
    test.form().setPointerCode(MainWindow::CustomPointer);
    const QCursor cursor = test.form().cursor();
    if (bitmapPointer) {
        // The hot spot at (1, 1) comes from the file, so the picture was actually read rather than
        // replaced by a stock shape.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(1, 1));
    } else {
        QCOMPARE(cursor.shape(), Qt::PointingHandCursor);
    }
    test.form().setPointerCode(MainWindow::Hourglass);
    QCOMPARE(test.form().cursor().shape(), Qt::WaitCursor);
    QCOMPARE(test.form().pointerCode(), int(MainWindow::Hourglass));
    test.form().setPointerCode(MainWindow::DefaultPointer);
    QCOMPARE(test.form().cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindow::webSiteOnOneStartInAHundred()
{
    FormFixture opens;
    // With randomValue 0.065, load() opens one page through the fixture's opener; with 0.5 it
    // opens none.
    opens.randomValue = 0.065;
    opens.form().load();
    QCOMPARE(opens.opener.opened.size(), 1);

    FormFixture stays;
    stays.randomValue = 0.5;
    stays.form().load();
    QVERIFY(stays.opener.opened.isEmpty());
}

void TestMainWindow::closeRunsEventsAndEndsTheProgram()
{
    FormFixture test;
    MainWindow &form = test.form();
    form.load();
    form.show();
    // A call queued on the window before close(); it can run only if pending events are processed.
    bool pendingRan = false;
    QMetaObject::invokeMethod(
        &form, [&] { pendingRan = true; }, Qt::QueuedConnection);
    form.close();
    // pendingRan is already true when close() returns, so close() ran the queued call itself,
    // without this test entering an event loop.
    QVERIFY(pendingRan);
    // Closing asks the fixture to end the program exactly once and shows no dialog.
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestMainWindow::startEntriesAreAppendedAsTyped()
{
    FormFixture test;
    test.form().load();
    // Entries are appended in order and empty strings are dropped. Nothing is resolved or checked,
    // so a relative name and a non-ASCII URL stay as typed.
    test.form().addStartEntries({"/srv/a b.html", "", "relative.htm", "https://x.example/ä"});
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
             QStringList({"/srv/a b.html", "relative.htm", "https://x.example/ä"}));
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestMainWindow::laterStartHandsItsEntriesToTheWindow()
{
    QTemporaryDir dir;
    // XDG_RUNTIME_DIR points at a fresh folder for this case, and the second process inherits it.
    // At the end the old value is put back, or the variable is unset if it was empty.
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    FormFixture test;
    test.form().load();
    test.form().addStartEntries({"first.html"});
    InstanceChannel channel;
    // Entries the channel receives are passed to takeLaterStartEntries on this window.
    connect(&channel, &InstanceChannel::entriesArrived, &test.form(),
            &MainWindow::takeLaterStartEntries);
    QVERIFY(channel.listen());

    // The program itself, started again from another folder.
    QVERIFY(QDir(dir.path()).mkdir("work"));
    // The second start runs off-screen from a work folder, with one relative file name and one
    // URL.
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(dir.filePath("work"));
    second.start(QStringLiteral(QUILLMOOR_PROGRAM), {"report.html", "https://x.example/page"});
    // The window answers from this event loop while the second start waits.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Later entries follow the existing first.html. The relative name is made absolute against the
    // second process's working folder, and the URL is kept as it is.
    QCOMPARE(
        listEntries(control<PrintListView>(test.form(), "printList")->entries()),
        QStringList({"first.html", dir.filePath("work/report.html"), "https://x.example/page"}));
    if (runtimeBefore.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
}

void TestMainWindow::resizingGivesTheListTheRoom()
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("settings.ini");
    {
        // The fixture has its own block: the size the window had must reach the settings file by
        // the end of it, before the second fixture loads.
        FormFixture test(QString(), settingsPath);
        MainWindow &form = test.form();
        form.load();
        form.show();
        form.resize(800, 700);
        // resize() on a shown window may take effect later, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(form.size(), QSize(800, 700));
        // 264 pixels wider and 193 taller than the classic 536 by 507.
        QCOMPARE(control<PrintListView>(form, "printList")->geometry(), QRect(8, 42, 720, 362));
        QCOMPARE(control<QPushButton>(form, "moveUpButton")->geometry().x(), 736);
        // The two arrows share the list's height as they do at the classic size.
        QCOMPARE(control<QPushButton>(form, "moveDownButton")->geometry().bottom(), 209 + 193);
        // The two button columns split the extra width: each grows by 132 to 388, and the right
        // column moves from 272 to 404 and down from 217 to 410.
        QCOMPARE(control<QPushButton>(form, "addFolderButton")->geometry(),
                 QRect(404, 410, 388, 27));
        // The start button keeps its left edge, spans 520 + 264 = 784, and moves from 436 to 629.
        QCOMPARE(control<QPushButton>(form, "startButton")->geometry(), QRect(8, 629, 784, 27));
        // The bar's bottom is 471 + 27 - 1 = 497 at the classic size; adding 193 gives 690, 9
        // pixels above the window's last row at 699.
        QCOMPARE(control<QProgressBar>(form, "progressBar")->geometry().bottom(), 690);
        // Measured inside the pause frame: the right edge, 312 + 192 - 1 = 503, moves by the
        // frame's 264 extra width to 767.
        QCOMPARE(control<QPushButton>(form, "pauseHelpButton")->geometry().right(), 767);
        form.close();
    }
    // The next start opens at the size the window had.
    FormFixture again(QString(), settingsPath);
    again.form().load();
    QCOMPARE(again.form().size(), QSize(800, 700));
    // The list's height at the restored size matches the one reached by resizing above.
    QCOMPARE(control<PrintListView>(again.form(), "printList")->geometry().height(), 362);
}

void TestMainWindow::skipBoxIsTheOnErrorSetting()
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("settings.ini");
    {
        FormFixture test(QString(), settingsPath);
        test.form().load();
        // The check box mirrors the UnloadedEntries setting.
        auto *box = control<QCheckBox>(test.form(), "skipFailedBox");
        // Unchecked by default: the window prints what the browser shows.
        QVERIFY(!box->isChecked());
        // One click checks the box and stores skip at once; the second fixture then shows the box
        // checked from the file.
        box->click();
        QCOMPARE(test.settings().read(SettingKeys::UnloadedEntries), QStringLiteral("skip"));
    }
    FormFixture again(QString(), settingsPath);
    again.form().load();
    QVERIFY(control<QCheckBox>(again.form(), "skipFailedBox")->isChecked());
}

void TestMainWindow::withoutADisplaySaysSoInOneLine()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display variables are removed only from the child's environment; this test's own
    // environment is untouched.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLMOOR_PROGRAM), {"page.html"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The program must exit normally with code 1 within 60 seconds, not crash or hang.
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // Exactly one newline means a single-line message, and it must contain both expected phrases.
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(errors.contains("graphical session") && errors.contains("quillmoor-print"),
             qPrintable(errors));
}

QUILLMOOR_ENGINE_TEST_MAIN(TestMainWindow)
// A long list goes in slice by slice from the event loop: the window
// handles its events between the slices, and refuses list edits until the
// last entry is in.
void TestMainWindow::windowAnswersWhileALongListLoads()
{
    QTemporaryDir dir;
    QFile list(dir.filePath("long.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // 400000 lines, each ending in CR LF, go into a temporary list file.
    const int lines = 400000;
    for (int i = 0; i < lines; ++i)
        list.write(QStringLiteral("/srv/pages/page-%1.html\r\n").arg(i).toUtf8());
    list.close();
    FormFixture test;
    // The next open dialog returns this file, so clicking the load button needs no user.
    test.dialogs.queueOpenAnswer(list.fileName());
    int ticks = 0;
    // A zero-interval timer counts passes of the event loop, so ticks rise only while events are
    // being handled.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(0);
    // Timer events handled between the first batch and the last.
    std::optional<int> atFirstBatch;
    int atLastBatch = 0;
    PrintListModel &entries = control<PrintListView>(test.form(), "printList")->entries();
    // Each inserted batch records the tick count: the first batch sets atFirstBatch once, and
    // every later batch moves atLastBatch.
    connect(&entries, &QAbstractItemModel::rowsInserted, this, [&] {
        if (!atFirstBatch)
            atFirstBatch = ticks;
        atLastBatch = ticks;
    });
    QTest::mouseClick(control<QPushButton>(test.form(), "loadListButton"), Qt::LeftButton);
    // Right after the click not all lines are in, so the click returns before loading ends, with
    // the hourglass pointer set.
    QVERIFY(entries.entryCount() < lines);
    QCOMPARE(test.form().pointerCode(), int(Hourglass));
    // Selecting and clearing during the load must be refused; a cleared list would end with fewer
    // than the full 400000 entries checked below.
    entries.selectEntry(1);
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    // All lines must arrive within 60 seconds, after which the pointer is back to the default.
    QTRY_COMPARE_WITH_TIMEOUT(entries.entryCount(), lines, 60000);
    QCOMPARE(test.form().pointerCode(), int(DefaultPointer));
    // entryText counts from 1: entry 400000 is the last line written, page-399999.
    QCOMPARE(entries.entryText(lines), QStringLiteral("/srv/pages/page-%1.html").arg(lines - 1));
    QVERIFY(atFirstBatch);
    // More ticks at the last batch than at the first shows that timer events ran between batches.
    QVERIFY2(atLastBatch > *atFirstBatch, "no event was handled while the list loaded");
}

#include "tst_mainwindow.moc"
