/*
 * Checks the main form as built and after Form_Load: control names, captions, parents and
 * geometry, fonts, window flags and size, tab order and the list header. It also covers the pause
 * field's round trip through the settings file and the single error reported when that file cannot
 * be written. Files in the program folder change start-up, as the optional stylesheet and pointer
 * picture tests show. Fonts and tab order are checked without Form_Load, so those are set when the
 * form is built, while captions such as the pause value only appear after loading. The remaining
 * tests cover the random site opening, what closing does and how start entries are appended.
 */
#include "app/Form1.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"
#include "support/WebEngineTestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void fonts();
    void windowLook();
    void tabOrderStartsAtTheList();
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
};

void TestForm1::controls_data()
{
    // Object name used to find the control.
    QTest::addColumn<QString>("name");
    // Text as read by captionOf.
    QTest::addColumn<QString>("caption");
    // Object name of the direct parent, which is also the frame of reference for the geometry.
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");

    // Pixels at 15 twips each, relative to the window or the frame.
    QTest::newRow("Help") << "PushButton1"
                          << "Help"
                          << "Form1" << QRect(8, 8, 520, 27);
    QTest::newRow("list") << "ListView1"
                          << ""
                          << "Form1" << QRect(8, 42, 456, 169);
    QTest::newRow("Move Up") << "PushButton4"
                             << "Move Up"
                             << "Form1" << QRect(472, 42, 56, 80);
    QTest::newRow("Move Down") << "PushButton6"
                               << "Move Down"
                               << "Form1" << QRect(472, 130, 56, 80);
    QTest::newRow("local files") << "PushButton3"
                                 << "Add Local HTML File(s)"
                                 << "Form1" << QRect(8, 217, 256, 27);
    QTest::newRow("folder") << "PushButton7"
                            << "Add All HTML Files In Folder"
                            << "Form1" << QRect(272, 217, 256, 27);
    QTest::newRow("url") << "PushButton2"
                         << "Add Remote URL"
                         << "Form1" << QRect(8, 251, 256, 27);
    QTest::newRow("list file") << "PushButton5"
                               << "Load List From Text File"
                               << "Form1" << QRect(272, 251, 256, 27);
    QTest::newRow("clear") << "PushButton9"
                           << "Clear List"
                           << "Form1" << QRect(8, 285, 256, 27);
    QTest::newRow("samples") << "PushButton10"
                             << "Load Sample/Example Files"
                             << "Form1" << QRect(272, 285, 256, 27);
    QTest::newRow("printer frame") << "Frame1"
                                   << "Select Printer"
                                   << "Form1" << QRect(8, 317, 520, 53);
    // An empty combo has no current text, so its caption is empty.
    QTest::newRow("printer combo") << "Combo1"
                                   << ""
                                   << "Frame1" << QRect(16, 20, 488, 23);
    QTest::newRow("pause frame") << "Frame2"
                                 << "Pause X Seconds Between Prints"
                                 << "Form1" << QRect(8, 374, 520, 53);
    // The pause value written on a first start.
    QTest::newRow("pause field") << "Text2"
                                 << "0"
                                 << "Frame2" << QRect(15, 20, 292, 23);
    QTest::newRow("pause help") << "PushButton11"
                                << "What's this feature?"
                                << "Frame2" << QRect(312, 20, 192, 23);
    QTest::newRow("start") << "PushButton8"
                           << "Start Printing"
                           << "Form1" << QRect(8, 436, 520, 27);
    // A progress bar's text() is its formatted display text, so this checks what the bar shows.
    QTest::newRow("progress") << "ProgressBar1"
                              << "Progress Bar"
                              << "Form1" << QRect(8, 471, 520, 27);
}

// Maps each control kind to the text a user sees. Any other widget, such as the list view, yields
// an empty string, which matches its empty caption row.
static QString captionOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return frame->title();
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return field->text();
    if (auto *bar = qobject_cast<QProgressBar *>(widget))
        return bar->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return QString();
}

void TestForm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    FormFixture test;
    test.form().Form_Load();
    auto *widget = test.form().findChild<QWidget *>(name);
    // Prints the missing name when the lookup fails.
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(captionOf(widget), caption);
    // Children of a frame report the frame as parent, so their rectangles are relative to it.
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
}

void TestForm1::fonts()
{
    FormFixture test;
    Form1 &form = test.form();
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
    // Exactly eleven buttons, matching PushButton1 to PushButton11 in the control table.
    QCOMPARE(buttons.size(), 11);
    for (QPushButton *button : buttons) {
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QVERIFY(button->font().bold());
    }
    for (QWidget *widget : {static_cast<QWidget *>(control<PrintListView>(form, "ListView1")),
                            static_cast<QWidget *>(control<QGroupBox>(form, "Frame1")),
                            static_cast<QWidget *>(control<QComboBox>(form, "Combo1")),
                            static_cast<QWidget *>(control<QLineEdit>(form, "Text2"))}) {
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSizeF(), 9.0);
        QVERIFY(widget->font().bold());
    }
    // fontconfig must give real Arial metrics, not a fallback face.
    QCOMPARE(QFontInfo(control<PrintListView>(form, "ListView1")->font()).family(),
             QStringLiteral("Liberation Sans"));
}

void TestForm1::windowLook()
{
    FormFixture test;
    Form1 &form = test.form();
    form.Form_Load();
    // Minimum and maximum are equal, so the window cannot be resized; it may be minimized but not
    // maximized.
    QCOMPARE(form.size(), QSize(536, 507));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillmoor"));
    QCOMPARE(form.applicationTitle(), QStringLiteral("Quillmoor"));
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    // Each of these icon sizes must be present.
    for (const QSize size : {QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)})
        QVERIFY(sizes.contains(size));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(control<QGroupBox>(form, "Frame1")->palette().color(QPalette::Window),
             QColor(Qt::white));
    QCOMPARE(control<QProgressBar>(form, "ProgressBar1")->minimum(), 0);
    QCOMPARE(control<QProgressBar>(form, "ProgressBar1")->maximum(), 100);
    // The two move buttons carry icons.
    QVERIFY(!control<QPushButton>(form, "PushButton4")->icon().isNull());
    QVERIFY(!control<QPushButton>(form, "PushButton6")->icon().isNull());
    // Loading on a clean setup opens no dialog.
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestForm1::tabOrderStartsAtTheList()
{
    FormFixture test;
    Form1 &form = test.form();
    const QList<QWidget *> expected = {
        control<PrintListView>(form, "ListView1"), control<QPushButton>(form, "PushButton3"),
        control<QPushButton>(form, "PushButton5"), control<QPushButton>(form, "PushButton7"),
        control<QPushButton>(form, "PushButton8"), control<QPushButton>(form, "PushButton1"),
        control<QComboBox>(form, "Combo1"),        control<QPushButton>(form, "PushButton2"),
        control<QPushButton>(form, "PushButton4"), control<QPushButton>(form, "PushButton6"),
        control<QPushButton>(form, "PushButton9"), control<QPushButton>(form, "PushButton10"),
        control<QLineEdit>(form, "Text2"),         control<QPushButton>(form, "PushButton11")};
    // Walks the focus chain from the list, keeping only the expected widgets, since inner children
    // also sit in the chain. It stops when the walk returns to the list or every expected widget
    // is found, so a broken chain still ends.
    QList<QWidget *> chain;
    QWidget *widget = control<PrintListView>(form, "ListView1");
    do {
        if (expected.contains(widget))
            chain.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != control<PrintListView>(form, "ListView1") && chain.size() < expected.size());
    QCOMPARE(chain, expected);
    // Initial focus is on the list even before loading.
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(control<PrintListView>(form, "ListView1")));
}

void TestForm1::listColumnAndHint()
{
    FormFixture test;
    Form1 &form = test.form();
    form.Form_Load();
    PrintListView *list = control<PrintListView>(form, "ListView1");
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("HTML File(s)"));
    QVERIFY(!list->isHeaderHidden());
    // Width of the single column set by the form.
    QCOMPARE(list->columnWidth(0), 433);
    QCOMPARE(list->toolTip(), QStringLiteral("Drag and drop files here. Double-click item to "
                                             "remove it. Move | line to right and out of window "
                                             "to reveal full names."));
    QCOMPARE(list->entries().entryCount(), 0);
}

void TestForm1::firstStartShowsAndStoresPause()
{
    FormFixture test;
    // Empty before loading; Form_Load fills it in and saves "0" on a first start.
    QCOMPARE(control<QLineEdit>(test.form(), "Text2")->text(), QString());
    test.form().Form_Load();
    QCOMPARE(control<QLineEdit>(test.form(), "Text2")->text(), QStringLiteral("0"));
    QCOMPARE(test.settings().read("Text2", QStringLiteral("unset")), QStringLiteral("0"));
}

void TestForm1::laterStartShowsStoredPauseExactly()
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("Tarnwick.ini");
    {
        FormFixture first(QString(), settingsPath);
        first.form().Form_Load();
        control<QLineEdit>(first.form(), "Text2")->setText(" abc ");
    }
    FormFixture second(QString(), settingsPath);
    second.form().Form_Load();
    // The stored text comes back verbatim, spaces included, with no numeric check or trimming.
    QCOMPARE(control<QLineEdit>(second.form(), "Text2")->text(), QStringLiteral(" abc "));
}

void TestForm1::pauseTypedIsStoredAtEveryChange()
{
    FormFixture test;
    test.form().Form_Load();
    control<QLineEdit>(test.form(), "Text2")->clear();
    // Each keystroke is saved: "1", then "12", then "1" after the backspace.
    QTest::keyClicks(control<QLineEdit>(test.form(), "Text2"), "12");
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("12"));
    QTest::keyClick(control<QLineEdit>(test.form(), "Text2"), Qt::Key_Backspace);
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("1"));
}

void TestForm1::unwritableSettingsAreReportedOnce()
{
    QTemporaryDir dir;
    // A plain file named "blocked" sits where the settings folder should be, so writes to
    // blocked/Tarnwick.ini fail.
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FormFixture test(QString(), dir.filePath("blocked/Tarnwick.ini"));
    test.form().Form_Load();
    control<QLineEdit>(test.form(), "Text2")->clear();
    QTest::keyClicks(control<QLineEdit>(test.form(), "Text2"), "12");
    // A combo selection adds a further change after the keystrokes, yet the failure is reported
    // only once.
    control<QComboBox>(test.form(), "Combo1")->addItem("queue");
    control<QComboBox>(test.form(), "Combo1")->setCurrentIndex(0);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Application Error"));
    QVERIFY2(messages.first().text.contains("could not be written"),
             qPrintable(messages.first().text));
    // The store still returns the last value even though it could not be written to disk.
    QCOMPARE(test.settings().read(SettingKeys::PauseSeconds), QStringLiteral("12"));
}

void TestForm1::skin_data()
{
    QTest::addColumn<QString>("skin"); // "" for none, "dir" for a folder of that name
    QTest::addColumn<bool>("skinned");
    QTest::newRow("absent") << "" << false;
    QTest::newRow("a folder named like the skin") << "dir" << false;
    QTest::newRow("present") << "QPushButton { color: rgb(1, 2, 3); }" << true;
}

void TestForm1::skin()
{
    QFETCH(QString, skin);
    QFETCH(bool, skinned);
    QTemporaryDir program;
    // The stylesheet is looked up as x/o.cjs inside the program folder.
    QDir(program.path()).mkpath("x");
    if (skin == "dir") {
        // A folder at that path does not count as a skin.
        QDir(program.path()).mkpath("x/o.cjs");
    } else if (!skin.isEmpty()) {
        QFile file(program.filePath("x/o.cjs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(skin.toUtf8());
    }
    FormFixture test(program.path());
    Form1 &form = test.form();
    // Taken before loading. With a skin the window keeps this button colour, and without one it
    // turns white.
    const QColor buttonFace = form.palette().color(QPalette::Button);
    form.Form_Load();
    const QColor expected = skinned ? buttonFace : QColor(Qt::white);
    QCOMPARE(form.palette().color(QPalette::Window), expected);
    QCOMPARE(control<QGroupBox>(form, "Frame1")->palette().color(QPalette::Window), expected);
    QCOMPARE(control<QGroupBox>(form, "Frame2")->palette().color(QPalette::Window), expected);
    // The file's text becomes the form's stylesheet exactly, and stays empty when there is no
    // skin.
    QCOMPARE(form.styleSheet(), skinned ? skin : QString());
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestForm1::pointerPicture_data()
{
    // An empty value writes no file; the other columns give the expected error report and cursor
    // kind.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("bitmapPointer");
    QTest::newRow("missing") << QByteArray() << false << false;
    // Unreadable data is reported, while a missing file is silent.
    QTest::newRow("not a picture") << QByteArray("not a cursor") << true << false;

    // A 2 x 2 cursor file with its hot spot at (1, 1).
    QFile cursorFile(QFINDTESTDATA("data/hand-2x2.cur"));
    QVERIFY(cursorFile.open(QIODevice::ReadOnly));
    const QByteArray cur = cursorFile.readAll();
    QTest::newRow("cursor file") << cur << false << true;
}

void TestForm1::pointerPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    QFETCH(bool, bitmapPointer);
    QTemporaryDir program;
    if (!content.isEmpty()) {
        // Read from the program folder under this exact name.
        QFile file(program.filePath("HAND-M.CUR"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    FormFixture test(program.path());
    test.form().Form_Load();
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY(messages.first().text.contains("Form_Load at line 106\r\r"));
    // Start-up went on to its last step.
    QCOMPARE(control<QLineEdit>(test.form(), "Text2")->text(), QStringLiteral("0"));

    // With no usable picture, the custom code falls back to the pointing hand; with one, the
    // bitmap keeps its hot spot.
    test.form().setPointerCode(Form1::CustomPointer);
    const QCursor cursor = test.form().cursor();
    if (bitmapPointer) {
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(1, 1));
    } else {
        QCOMPARE(cursor.shape(), Qt::PointingHandCursor);
    }
    test.form().setPointerCode(Form1::Hourglass);
    QCOMPARE(test.form().cursor().shape(), Qt::WaitCursor);
    // pointerCode reports the code that was set, not the Qt shape.
    QCOMPARE(test.form().pointerCode(), int(Form1::Hourglass));
    test.form().setPointerCode(Form1::DefaultPointer);
    QCOMPARE(test.form().cursor().shape(), Qt::ArrowCursor);
}

void TestForm1::webSiteOnOneStartInAHundred()
{
    FormFixture opens;
    // A draw of 0.065 opens one page and 0.5 opens none, so the cut-off lies between them.
    opens.randomValue = 0.065;
    opens.form().Form_Load();
    QCOMPARE(opens.opener.opened.size(), 1);

    FormFixture stays;
    stays.randomValue = 0.5;
    stays.form().Form_Load();
    QVERIFY(stays.opener.opened.isEmpty());
}

void TestForm1::closeRunsEventsAndEndsTheProgram()
{
    FormFixture test;
    Form1 &form = test.form();
    form.Form_Load();
    form.show();
    bool pendingRan = false;
    // Posted before close; closing processes pending events, so it has run by the time close
    // returns.
    QMetaObject::invokeMethod(
        &form, [&] { pendingRan = true; }, Qt::QueuedConnection);
    form.close();
    QVERIFY(pendingRan);
    // Ending the program is asked for exactly once, with no confirmation dialog.
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestForm1::startEntriesAreAppendedAsTyped()
{
    FormFixture test;
    test.form().Form_Load();
    // Empty entries are skipped. The rest are appended verbatim, with a space, a relative path or
    // a URL with a non-ASCII character, and no check that they exist.
    test.form().addStartEntries({"/srv/a b.html", "", "relative.htm", "https://x.example/ä"});
    QCOMPARE(listEntries(control<PrintListView>(test.form(), "ListView1")->entries()),
             QStringList({"/srv/a b.html", "relative.htm", "https://x.example/ä"}));
    QVERIFY(test.dialogs.shown().isEmpty());
}

QUILLMOOR_WEBENGINE_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
