/*
 * Calls ListEditor's commands directly on a PrintListModel built by Editing. Editing supplies
 * ScriptedDialogs, a busy callback that reads a plain flag, and a focus callback that counts its
 * calls. Entry positions start at 1: selectEntry, selectedEntry()->position and the data rows all
 * use that numbering.
 */
#include "printlist/ListEditor.h"
#include "printlist/PrintListModel.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

// Moving, removing and clearing entries, without the window: the list
// as each command leaves it, the selection that follows the entry, the
// report of a move with nothing selected, and no change while a run goes.
class TestListEditor : public QObject
{
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void moveWithoutSelectionIsReported_data();
    void moveWithoutSelectionIsReported();
    void removeAndClear();
    void nothingChangesWhileBusy();
};

namespace {

// Member order matters. dialogs and list are declared before editor, so they exist when editor is
// built with references to them and with two lambdas that read busy and bump focused through this.
struct Editing
{
    ScriptedDialogs dialogs;
    PrintListModel list;
    bool busy = false;
    int focused = 0;
    ListEditor editor{dialogs, list, [this] { return busy; }, [this] { ++focused; }};

    explicit Editing(const QStringList &texts)
    {
        // Rows are selectable once the list has its column, as the window gives it.
        list.addColumn(QStringLiteral("HTML File(s)"));
        for (const QString &text : texts)
            list.appendEntry(text);
    }
};

} // namespace

void TestListEditor::moves_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("presses"); // U for Move Up, D for Move Down
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    const QStringList abcd = {"a", "b", "c", "d"};
    // c at 3 moves up past b, giving a c b d, and the selection follows c to 2.
    QTest::newRow("up from the middle")
        << abcd << 3 << "U" << QStringList({"a", "c", "b", "d"}) << 2;
    QTest::newRow("up on the first") << abcd << 1 << "U" << abcd << 1;
    QTest::newRow("down on the last") << abcd << 4 << "D" << abcd << 4;
    QTest::newRow("down on the next-to-last")
        << abcd << 3 << "D" << QStringList({"a", "b", "d", "c"}) << 4;
    QTest::newRow("down from the first")
        << abcd << 1 << "D" << QStringList({"b", "a", "c", "d"}) << 2;
    // a moves down once per press until it is last at 4; the fourth press changes nothing.
    QTest::newRow("repeated down presses")
        << abcd << 1 << "DDDD" << QStringList({"b", "c", "d", "a"}) << 4;
    QTest::newRow("repeated up presses")
        << abcd << 4 << "UUU" << QStringList({"d", "a", "b", "c"}) << 1;
    // With two x texts, the selected x at 3 moves, not the first one.
    QTest::newRow("equal texts: the selected one moves")
        << QStringList({"x", "y", "x", "z"}) << 3 << "D" << QStringList({"x", "y", "z", "x"}) << 4;
    QTest::newRow("equal texts at the top")
        << QStringList({"x", "y", "x"}) << 1 << "D" << QStringList({"y", "x", "x"}) << 2;
    // A single entry cannot move either way.
    QTest::newRow("single entry") << QStringList({"a"}) << 1 << "UD" << QStringList({"a"}) << 1;
}

void TestListEditor::moves()
{
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QString, presses);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    Editing editing(entries);
    editing.list.selectEntry(selected);
    for (const QChar press : presses) {
        if (press == 'U')
            editing.editor.moveUp();
        else
            editing.editor.moveDown();
    }
    QCOMPARE(listEntries(editing.list), after);
    QCOMPARE(editing.list.selectedEntry()->position, selectedAfter);
    // No press shows a message, even one that cannot move.
    QVERIFY(editing.dialogs.messages().isEmpty());
    // Every press hands the keyboard back to the list.
    QCOMPARE(editing.focused, presses.size());
}

void TestListEditor::moveWithoutSelectionIsReported_data()
{
    QTest::addColumn<bool>("up");
    QTest::newRow("Move Up") << true;
    QTest::newRow("Move Down") << false;
}

void TestListEditor::moveWithoutSelectionIsReported()
{
    QFETCH(bool, up);
    // No entry is selected, so the move is refused and reported.
    Editing editing({"a", "b", "c"});
    if (up)
        editing.editor.moveUp();
    else
        editing.editor.moveDown();
    QCOMPARE(listEntries(editing.list), QStringList({"a", "b", "c"}));
    const auto messages = editing.dialogs.messages();
    QVERIFY(!messages.isEmpty());
    // Each command reports under its own location text.
    const QString location = up ? "in Lumbra2021/08/31.Form1.PushButton4_Click at line 104"
                                : "in Lumbra2021/08/31.Form1.PushButton6_Click at line 104";
    QVERIFY2(messages.first().text.contains(location), qPrintable(messages.first().text));
    QCOMPARE(messages.first().title, QStringLiteral("Application Error"));
}

void TestListEditor::removeAndClear()
{
    // There are two equal b entries. Selecting position 3 removes that b, and one b remains.
    Editing editing({"a", "b", "b", "c"});
    // Without a selection nothing goes.
    editing.editor.removeSelected();
    QCOMPARE(editing.list.entryCount(), 4);
    editing.list.selectEntry(3);
    editing.editor.removeSelected();
    QCOMPARE(listEntries(editing.list), QStringList({"a", "b", "c"}));
    editing.editor.clear();
    QCOMPARE(editing.list.entryCount(), 0);
    // Clearing an empty list is no error.
    editing.editor.clear();
    // After clear nothing is selected, so this remove is silent too.
    editing.editor.removeSelected();
    QVERIFY(editing.dialogs.shown().isEmpty());
}

void TestListEditor::nothingChangesWhileBusy()
{
    const QStringList entries = {"a", "b", "c"};
    Editing editing(entries);
    editing.list.selectEntry(2);
    // While busy, each command leaves the list and dialogs as they were.
    editing.busy = true;
    editing.editor.moveUp();
    editing.editor.moveDown();
    editing.editor.removeSelected();
    editing.editor.clear();
    QCOMPARE(listEntries(editing.list), entries);
    QVERIFY(editing.dialogs.shown().isEmpty());
    // The busy callback is read at each call, so clearing the flag lets clear work again.
    editing.busy = false;
    editing.editor.clear();
    QCOMPARE(editing.list.entryCount(), 0);
}

QTEST_GUILESS_MAIN(TestListEditor)
#include "tst_listeditor.moc"
