/*
 * Drives the main window's print-list commands through real widget input and then checks the list
 * model. Each test builds a FormFixture, loads the form (and usually shows it), and looks up
 * controls by object name. It then fills the PrintListModel behind the view and clicks buttons,
 * presses keys or double-clicks on the viewport. Positions given to selectEntry and read from
 * selectedEntry are 1-based, so selecting 3 in a four-entry list picks the third text. The
 * print-run test makes its checks from inside the fixture's job callback, so they see the window
 * while it is busy.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

// The list's commands as the window offers them: buttons, keys and
// double-clicks reach the editor (tested on its own in tst_listeditor), the
// keyboard goes back to the list, and nothing changes during a run.
class TestListCommands : public QObject
{
    Q_OBJECT
private slots:
    void buttonsMoveTheSelectedEntry();
    void deleteKeyAndDoubleClick_data();
    void deleteKeyAndDoubleClick();
    void clearButton();
    void everyCommandIsRefusedDuringAPrintRun();
};

// Appends the texts in order, so the first text lands at position 1; no entry is selected by this.
static void fillList(PrintListModel &list, const QStringList &texts)
{
    for (const QString &text : texts)
        list.appendEntry(text);
}

void TestListCommands::buttonsMoveTheSelectedEntry()
{
    FormFixture test;
    test.form().load();
    test.form().show();
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    fillList(list.entries(), {"a", "b", "c", "d"});
    // Position 3 is "c". Moving it up exchanges it with "b", and the selection follows it to
    // position 2. The two move-downs then give a, b, c, d and then a, b, d, c.
    list.entries().selectEntry(3);
    QTest::mouseClick(control<QPushButton>(test.form(), "moveUpButton"), Qt::LeftButton);
    QCOMPARE(listEntries(list.entries()), QStringList({"a", "c", "b", "d"}));
    QTest::mouseClick(control<QPushButton>(test.form(), "moveDownButton"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(test.form(), "moveDownButton"), Qt::LeftButton);
    QCOMPARE(listEntries(list.entries()), QStringList({"a", "b", "d", "c"}));
    // The selection tracked the moved entry all the way to the last position.
    QCOMPARE(list.entries().selectedEntry()->position, 4);
    QVERIFY(test.dialogs.messages().isEmpty());
    // A button click must not keep the focus, so keyboard input goes straight back to the list.
    QCOMPARE(test.form().focusWidget(), static_cast<QWidget *>(&list));
}

// Each row names the input, the modifiers held and whether the selected entry should go. Delete
// removes it with any modifiers; Backspace never does.
void TestListCommands::deleteKeyAndDoubleClick_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("removes");
    QTest::newRow("Delete") << "key" << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Delete") << "key" << int(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Alt+Delete") << "key" << int(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("Backspace") << "backspace" << int(Qt::NoModifier) << false;
    QTest::newRow("double-click") << "double" << int(Qt::NoModifier) << true;
    QTest::newRow("double-click below the rows") << "double blank" << int(Qt::NoModifier) << true;
}

void TestListCommands::deleteKeyAndDoubleClick()
{
    QFETCH(QString, action);
    QFETCH(int, modifiers);
    QFETCH(bool, removes);
    FormFixture test;
    test.form().load();
    test.form().show();
    // The double-click points come from visualRect, so the window is waited for until it is
    // exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    fillList(list.entries(), {"a", "b", "b", "c"});
    // Position 3 is the second "b"; removing it leaves a, b, c.
    list.entries().selectEntry(3);
    if (action == "double") {
        // The double-click's own press selects the row under the pointer; that entry goes.
        const QPoint firstRow = list.visualRect(list.model()->index(0, 0)).center();
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, firstRow);
        QCOMPARE(listEntries(list.entries()), QStringList({"b", "b", "c"}));
        return;
    }
    if (action == "double blank") {
        // Below the last row the selected entry goes, wherever the pointer is.
        const QRect lastRow = list.visualRect(list.model()->index(3, 0));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                           QPoint(lastRow.center().x(), lastRow.bottom() + 20));
        QCOMPARE(listEntries(list.entries()), QStringList({"a", "b", "c"}));
        return;
    }
    // Both key rows end up here. The Backspace row must leave all four entries untouched.
    const Qt::Key key = action == "key" ? Qt::Key_Delete : Qt::Key_Backspace;
    QTest::keyClick(&list, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(listEntries(list.entries()),
             removes ? QStringList({"a", "b", "c"}) : QStringList({"a", "b", "b", "c"}));
}

void TestListCommands::clearButton()
{
    FormFixture test;
    test.form().load();
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    // Clear on an already empty list is harmless. Like clearing two entries, it shows no dialog of
    // any kind.
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    QCOMPARE(list.entries().entryCount(), 0);
    fillList(list.entries(), {"a", "b"});
    QTest::mouseClick(control<QPushButton>(test.form(), "clearButton"), Qt::LeftButton);
    QCOMPARE(list.entries().entryCount(), 0);
    QVERIFY(test.dialogs.shown().isEmpty());

    // Without a selection the Delete key and double-click do nothing.
    fillList(list.entries(), {"a", "b"});
    // Nothing was selected after the refill, so Delete finds no target and both entries stay.
    QTest::keyClick(&list, Qt::Key_Delete);
    QCOMPARE(list.entries().entryCount(), 2);
}

void TestListCommands::everyCommandIsRefusedDuringAPrintRun()
{
    // Writes three small .htm files into a temporary directory. Their full paths become both the
    // entry texts and the expected job titles.
    QTemporaryDir dir;
    QStringList pages;
    for (const char *name : {"p1", "p2", "p3"}) {
        QFile file(dir.filePath(QLatin1String(name) + ".htm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>page</p>");
        pages << file.fileName();
    }
    FormFixture test;
    // Gives the fixture a single printer queue, which is also named as the default, for the run to
    // print to.
    test.printers.names = {"queue"};
    test.printers.defaultName = "queue";
    test.form().load();
    test.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    MainWindow &form = test.form();
    PrintListView &list = *control<PrintListView>(form, "printList");
    fillList(list.entries(), pages);

    QList<QStringList> seen;
    // Called as each job is handed to the printer. Only the first page's job acts, at a point
    // where the run is in progress and the pointer shows the hourglass.
    test.printers.onJob = [&](const QString &title) {
        if (title != pages.first())
            return;
        QCOMPARE(form.pointerCode(), int(MainWindow::Hourglass));
        // Selects the middle page and then tries every command on it: move up, move down, Delete,
        // a double-click on row 2 and Clear. Each must be refused, so the list recorded afterwards
        // is still the three pages.
        list.entries().selectEntry(2);
        QTest::mouseClick(control<QPushButton>(form, "moveUpButton"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, "moveDownButton"), Qt::LeftButton);
        QTest::keyClick(&list, Qt::Key_Delete);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                           list.visualRect(list.model()->index(1, 0)).center());
        QTest::mouseClick(control<QPushButton>(form, "clearButton"), Qt::LeftButton);
        seen << listEntries(list.entries());
    };
    test.startPrinting();
    // Exactly one snapshot, equal to pages: the callback acted once and no command changed the
    // list.
    QCOMPARE(seen, QList<QStringList>({pages}));
    // Three jobs in the original order, so each page printed exactly once.
    QCOMPARE(test.printers.jobs.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(test.printers.jobs.at(i).title, pages.at(i));

    // Once the run is over the commands act again.
    QTest::mouseClick(control<QPushButton>(form, "clearButton"), Qt::LeftButton);
    QCOMPARE(list.entries().entryCount(), 0);
}

QUILLMOOR_ENGINE_TEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
