#include "app/Form1.h"
#include "printlist/PrintList.h"
#include "support/TestForm.h"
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
};

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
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
    QTest::newRow("printer combo") << "Combo1"
                                   << ""
                                   << "Frame1" << QRect(16, 20, 488, 23);
    QTest::newRow("pause frame") << "Frame2"
                                 << "Pause X Seconds Between Prints"
                                 << "Form1" << QRect(8, 374, 520, 53);
    QTest::newRow("pause field") << "Text2"
                                 << "0"
                                 << "Frame2" << QRect(15, 20, 292, 23);
    QTest::newRow("pause help") << "PushButton11"
                                << "What's this feature?"
                                << "Frame2" << QRect(312, 20, 192, 23);
    QTest::newRow("start") << "PushButton8"
                           << "Start Printing"
                           << "Form1" << QRect(8, 436, 520, 27);
    QTest::newRow("progress") << "ProgressBar1"
                              << "Progress Bar"
                              << "Form1" << QRect(8, 471, 520, 27);
}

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
    TestForm test;
    test.form().Form_Load();
    auto *widget = test.form().findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
}

void TestForm1::fonts()
{
    TestForm test;
    Form1 &form = test.form();
    const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 11);
    for (QPushButton *button : buttons) {
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pointSizeF(), 11.25);
        QVERIFY(button->font().bold());
    }
    for (QWidget *widget :
         {static_cast<QWidget *>(form.ListView1), static_cast<QWidget *>(form.Frame1),
          static_cast<QWidget *>(form.Combo1), static_cast<QWidget *>(form.Text2)}) {
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSizeF(), 9.0);
        QVERIFY(widget->font().bold());
    }
    // fontconfig must give real Arial metrics, not a fallback face.
    QCOMPARE(QFontInfo(form.ListView1->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestForm1::windowLook()
{
    TestForm test;
    Form1 &form = test.form();
    form.Form_Load();
    QCOMPARE(form.size(), QSize(536, 507));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillmoor"));
    QCOMPARE(form.applicationTitle(), QStringLiteral("Quillmoor"));
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const QSize size : {QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)})
        QVERIFY(sizes.contains(size));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.Frame1->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 100);
    QVERIFY(!form.PushButton4->icon().isNull());
    QVERIFY(!form.PushButton6->icon().isNull());
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestForm1::tabOrderStartsAtTheList()
{
    TestForm test;
    Form1 &form = test.form();
    const QList<QWidget *> expected = {
        form.ListView1,   form.PushButton3,  form.PushButton5, form.PushButton7, form.PushButton8,
        form.PushButton1, form.Combo1,       form.PushButton2, form.PushButton4, form.PushButton6,
        form.PushButton9, form.PushButton10, form.Text2,       form.PushButton11};
    QList<QWidget *> chain;
    QWidget *widget = form.ListView1;
    do {
        if (expected.contains(widget))
            chain.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != form.ListView1 && chain.size() < expected.size());
    QCOMPARE(chain, expected);
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(form.ListView1));
}

void TestForm1::listColumnAndHint()
{
    TestForm test;
    Form1 &form = test.form();
    form.Form_Load();
    PrintList *list = form.ListView1;
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("HTML File(s)"));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->columnWidth(0), 433);
    QCOMPARE(list->toolTip(), QStringLiteral("Drag and drop files here. Double-click item to "
                                             "remove it. Move | line to right and out of window "
                                             "to reveal full names."));
    QCOMPARE(list->EntryCount(), 0);
}

void TestForm1::firstStartShowsAndStoresPause()
{
    TestForm test;
    QCOMPARE(test.form().Text2->text(), QString());
    test.form().Form_Load();
    QCOMPARE(test.form().Text2->text(), QStringLiteral("0"));
    QCOMPARE(test.settings().read("Text2", QStringLiteral("unset")), QStringLiteral("0"));
}

void TestForm1::laterStartShowsStoredPauseExactly()
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("Tarnwick.ini");
    {
        TestForm first(QString(), settingsPath);
        first.form().Form_Load();
        first.form().Text2->setText(" abc ");
    }
    TestForm second(QString(), settingsPath);
    second.form().Form_Load();
    QCOMPARE(second.form().Text2->text(), QStringLiteral(" abc "));
}

void TestForm1::pauseTypedIsStoredAtEveryChange()
{
    TestForm test;
    test.form().Form_Load();
    test.form().Text2->clear();
    QTest::keyClicks(test.form().Text2, "12");
    QCOMPARE(test.settings().read("Text2", 0), QStringLiteral("12"));
    QTest::keyClick(test.form().Text2, Qt::Key_Backspace);
    QCOMPARE(test.settings().read("Text2", 0), QStringLiteral("1"));
}

void TestForm1::unwritableSettingsAreReportedOnce()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestForm test(QString(), dir.filePath("blocked/Tarnwick.ini"));
    test.form().Form_Load();
    test.form().Text2->clear();
    QTest::keyClicks(test.form().Text2, "12");
    test.form().Combo1->addItem("queue");
    test.form().Combo1->setCurrentIndex(0);
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Application Error"));
    QVERIFY2(messages.first().text.contains("could not be written"),
             qPrintable(messages.first().text));
    QCOMPARE(test.settings().read("Text2", 0), QStringLiteral("12"));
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
    QDir(program.path()).mkpath("x");
    if (skin == "dir") {
        QDir(program.path()).mkpath("x/o.cjs");
    } else if (!skin.isEmpty()) {
        QFile file(program.filePath("x/o.cjs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(skin.toUtf8());
    }
    TestForm test(program.path());
    Form1 &form = test.form();
    const QColor buttonFace = form.palette().color(QPalette::Button);
    form.Form_Load();
    const QColor expected = skinned ? buttonFace : QColor(Qt::white);
    QCOMPARE(form.palette().color(QPalette::Window), expected);
    QCOMPARE(form.Frame1->palette().color(QPalette::Window), expected);
    QCOMPARE(form.Frame2->palette().color(QPalette::Window), expected);
    QCOMPARE(form.styleSheet(), skinned ? skin : QString());
    QVERIFY(test.dialogs.shown().isEmpty());
}

void TestForm1::pointerPicture_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("bitmapPointer");
    QTest::newRow("missing") << QByteArray() << false << false;
    QTest::newRow("not a picture") << QByteArray("not a cursor") << true << false;

    // A 2 x 2 cursor file with its hot spot at (1, 1).
    QByteArray cur;
    auto put16 = [&](int v) { cur.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](int v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    put16(0);
    put16(2);
    put16(1);
    cur.append(char(2)).append(char(2)).append(char(0)).append(char(0));
    put16(1);
    put16(1);
    put32(40 + 8 + 8 + 8);
    put32(22);
    put32(40);
    put32(2);
    put32(4);
    put16(1);
    put16(1);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0xffffff); // palette: black, white
    put32(0x40000000);
    put32(0x80000000); // XOR rows
    put32(0);
    put32(0); // AND rows
    QTest::newRow("cursor file") << cur << false << true;
}

void TestForm1::pointerPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    QFETCH(bool, bitmapPointer);
    QTemporaryDir program;
    if (!content.isEmpty()) {
        QFile file(program.filePath("HAND-M.CUR"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TestForm test(program.path());
    test.form().Form_Load();
    const auto messages = test.dialogs.messages();
    QCOMPARE(messages.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY(messages.first().text.contains("Form_Load at line 106\r\r"));
    // Start-up went on to its last step.
    QCOMPARE(test.form().Text2->text(), QStringLiteral("0"));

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
    QCOMPARE(test.form().pointerCode(), int(Form1::Hourglass));
    test.form().setPointerCode(Form1::DefaultPointer);
    QCOMPARE(test.form().cursor().shape(), Qt::ArrowCursor);
}

void TestForm1::webSiteOnOneStartInAHundred()
{
    TestForm opens;
    opens.randomValue = 0.065;
    opens.form().Form_Load();
    QCOMPARE(opens.opener.opened.size(), 1);

    TestForm stays;
    stays.randomValue = 0.5;
    stays.form().Form_Load();
    QVERIFY(stays.opener.opened.isEmpty());
}

void TestForm1::closeRunsEventsAndEndsTheProgram()
{
    TestForm test;
    Form1 &form = test.form();
    form.Form_Load();
    form.show();
    bool pendingRan = false;
    QMetaObject::invokeMethod(
        &form, [&] { pendingRan = true; }, Qt::QueuedConnection);
    form.close();
    QVERIFY(pendingRan);
    QCOMPARE(test.endProgramCalls, 1);
    QVERIFY(test.dialogs.shown().isEmpty());
}

QUILLMOOR_WEBENGINE_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
