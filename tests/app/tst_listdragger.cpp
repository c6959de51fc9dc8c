/*
 * Exercises drag-to-reorder in the main window's print list by sending synthetic mouse events
 * straight to the list view's viewport. send builds each press, move or release, and rowCenter
 * turns a 1-based position into the centre of that row. The data-driven dragging test replays a
 * small gesture language against a fresh form, optionally from inside a print run. Other tests pin
 * down when a drag scrolls the list and that a buttonless move resets a custom pointer. The last
 * one checks which cursor shape the viewport shows while an entry is held, depending on a drag.ico
 * file in the program directory.
 */
#include "app/ListDragger.h"
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"

#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

// Drags entries with mouse events sent to the real list of the main window.
class TestListDragger : public QObject
{
    Q_OBJECT
private slots:
    void dragging_data();
    void dragging();
    void scrollRule_data();
    void scrollRule();
    void pointerDuringMoves();
    void dragIcon_data();
    void dragIcon();

private:
    static QPoint rowCenter(PrintListView &list, int position);
    static void send(PrintListView &list, QEvent::Type type, QPoint point,
                     Qt::MouseButtons buttons);
};

// Positions are 1-based, so row n is model index n - 1. The returned point is in viewport
// coordinates, as send expects.
QPoint TestListDragger::rowCenter(PrintListView &list, int position)
{
    return list.visualRect(list.model()->index(position - 1, 0)).center();
}

// Delivers one mouse event synchronously to the viewport, where the view receives mouse input. A
// move reports no changing button and carries the held buttons in buttons. A press or release
// reports the left button, with buttons giving the state after it, so a release passes
// Qt::NoButton.
void TestListDragger::send(PrintListView &list, QEvent::Type type, QPoint point,
                           Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, list.viewport()->mapToGlobal(point), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

void TestListDragger::dragging_data()
{
    QTest::addColumn<QStringList>("entries");
    // "p3" press on row 3, "m4" move over row 4, "e" move below the last row,
    // "r" release, "h" move with no button held.
    QTest::addColumn<QString>("gestures");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("busy"); // a print run is going on
    const QStringList abcde = {"a", "b", "c", "d", "e"};
    // Dragging "a" over rows 2 and 3 exchanges it with each neighbour in turn. After m2 the list
    // is b, a, c, d, e; after m3 it is b, c, a, d, e. The selection follows to 3, and m1 over the
    // pressed row itself changes nothing.
    QTest::newRow("slow drag over two rows")
        << abcde << "p1 m1 m2 m3 r" << QStringList({"b", "c", "a", "d", "e"}) << 3 << false;
    QTest::newRow("slow drag upwards")
        << abcde << "p4 m3 m2 r" << QStringList({"a", "d", "b", "c", "e"}) << 2 << false;
    // A jump exchanges only the two rows involved, "a" and "d", leaving "b" and "c" where they
    // were.
    QTest::newRow("jump from row 1 to row 4")
        << abcde << "p1 m4 r" << QStringList({"d", "b", "c", "a", "e"}) << 4 << false;
    // Moving onto an equal text leaves the visible order as it was, and the selection stays on row
    // 1.
    QTest::newRow("equal texts exchange nothing")
        << QStringList({"x", "y", "x"}) << "p1 m3 r" << QStringList({"x", "y", "x"}) << 1 << false;
    QTest::newRow("empty area below the last row") << abcde << "p2 e r" << abcde << 2 << false;
    // After the release, moves with no button held drag nothing.
    QTest::newRow("release, then move") << abcde << "p1 r h3 h4" << abcde << 1 << false;
    // h4 only moves the pointer. The second press starts a fresh drag from row 2, where "a" now
    // is, and carries it to row 3.
    QTest::newRow("press again after a drag")
        << abcde << "p1 m2 r h4 p2 m3 r" << QStringList({"b", "c", "a", "d", "e"}) << 3 << false;
    // Every entry prints exactly once: the run takes them by position. The
    // gestures after "|" are made while the run prints its first entry.
    QTest::newRow("refused during a print run")
        << abcde << "| p5 m4 m3 m2 m1 r" << abcde << 5 << true;
    // The press and release before "|" select row 1 outside the run. During the run, a press below
    // the rows and moves over rows 2 and 3 leave both the order and the selection alone.
    QTest::newRow("refused from below the rows during a print run")
        << abcde << "p1 r | b m2 m3 r" << abcde << 1 << true;
}

void TestListDragger::dragging()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, gestures);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    QFETCH(bool, busy);
    FormFixture test;
    test.printers.names = {"queue"};
    test.printers.defaultName = "queue";
    test.form().load();
    test.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    for (const QString &text : entries)
        list.entries().appendEntry(text);
    // A point 60 pixels below the last row's centre. Both "e" and "b" use it as the blank area
    // under the rows.
    const QPoint below = rowCenter(list, list.entries().entryCount()) + QPoint(0, 60);
    QPoint pointer;
    const auto make = [&](const QString &steps) {
        for (const QString &gesture : steps.split(' ', Qt::SkipEmptyParts)) {
            // Digits after the letter pick a row and put the pointer at its centre. A gesture
            // without them, such as "r" or "e", gets 0 from toInt and keeps the previous pointer,
            // so "p1 r" releases on row 1.
            const int row = gesture.size() > 1 ? gesture.mid(1).toInt() : 0;
            if (row > 0)
                pointer = rowCenter(list, row);
            switch (gesture.at(0).toLatin1()) {
            case 'p':
                send(list, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
                break;
            case 'b': // pressed on the blank part below the rows
                pointer = below;
                send(list, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
                break;
            case 'm':
                send(list, QEvent::MouseMove, pointer, Qt::LeftButton);
                break;
            case 'e':
                pointer = below;
                send(list, QEvent::MouseMove, pointer, Qt::LeftButton);
                break;
            case 'h':
                send(list, QEvent::MouseMove, pointer, Qt::NoButton);
                break;
            case 'r': // released where the pointer is
                send(list, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
                break;
            }
        }
    };
    if (!busy) {
        make(gestures);
    } else {
        // Gestures before "|" are made before the run starts. The rest, section 1 onward, is
        // replayed from inside the first job callback while the run is printing.
        make(gestures.section('|', 0, 0));
        bool made = false;
        test.printers.onJob = [&](const QString &) {
            // std::exchange returns the old flag, so only the first call goes on; later jobs leave
            // the list alone.
            if (std::exchange(made, true))
                return;
            QVERIFY(test.form().isPrinting());
            make(gestures.section('|', 1));
            QCOMPARE(test.form().pointerCode(), int(MainWindow::Hourglass));
        };
        test.startPrinting();
        QStringList titles;
        for (const auto &job : std::as_const(test.printers.jobs))
            titles << job.title;
        // Job titles must follow the original entry order, so each entry printed once in its place
        // despite the refused drag.
        QCOMPARE(titles, entries);
    }
    QCOMPARE(listEntries(list.entries()), after);
    QCOMPARE(list.entries().selectedEntry()->position, selected);
}

void TestListDragger::scrollRule_data()
{
    QTest::addColumn<int>("screenRow");
    QTest::addColumn<bool>("downwards");
    QTest::addColumn<int>("scrolled"); // -1 up, 0 none, 1 down
    // The rows fix the scroll boundaries for the cursor's vertical coordinate. Dragging up scrolls
    // at 304 but not at 305, and dragging down scrolls at 365 but not at 364. A drag the other way
    // at either value does not scroll.
    QTest::newRow("304 dragging up") << 304 << false << -1;
    QTest::newRow("305 dragging up") << 305 << false << 0;
    QTest::newRow("364 dragging down") << 364 << true << 0;
    QTest::newRow("365 dragging down") << 365 << true << 1;
    QTest::newRow("304 dragging down reveals the row above") << 304 << true << 0;
    QTest::newRow("365 dragging up reveals the row below") << 365 << false << 0;
}

void TestListDragger::scrollRule()
{
    QFETCH(int, screenRow);
    QFETCH(bool, downwards);
    QFETCH(int, scrolled);
    FormFixture test;
    test.form().load();
    test.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    for (int i = 1; i <= 60; ++i)
        list.entries().appendEntry(QStringLiteral("entry %1").arg(i));
    // Put the rows the drag uses at the edge of the visible part.
    list.entries().revealEntry(30);
    // first becomes the 1-based position of the first row whose rectangle lies wholly inside the
    // viewport. last starts there and advances while the next row (index last, which is position
    // last + 1) is still wholly visible. For example, with rows 21 to 35 visible, a downward drag
    // goes from 34 to 35 and an upward one from 22 to 21.
    int first = 1;
    while (!list.viewport()->rect().contains(list.visualRect(list.model()->index(first - 1, 0))))
        ++first;
    int last = first;
    while (list.viewport()->rect().contains(list.visualRect(list.model()->index(last, 0))))
        ++last;
    const int from = downwards ? last - 1 : first + 1;
    const int to = downwards ? last : first;

    // Only this cursor position varies between rows; the press, move and release points come from
    // the rows themselves.
    test.cursorPosition = QPoint(100, screenRow);
    const int before = list.verticalScrollBar()->value();
    send(list, QEvent::MouseButtonPress, rowCenter(list, from), Qt::LeftButton);
    send(list, QEvent::MouseMove, rowCenter(list, to), Qt::LeftButton);
    send(list, QEvent::MouseButtonRelease, rowCenter(list, to), Qt::NoButton);
    // The exchange must happen in every row of the table; only the change in the scroll bar
    // differs.
    QCOMPARE(list.entries().entryText(to), QStringLiteral("entry %1").arg(from));
    const int after = list.verticalScrollBar()->value();
    // Reduces the scroll-bar change to -1, 0 or 1 so it can be compared with the expected
    // direction.
    QCOMPARE(after > before ? 1 : after < before ? -1 : 0, scrolled);
}

void TestListDragger::pointerDuringMoves()
{
    FormFixture test;
    test.form().load();
    test.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    list.entries().appendEntry("a");
    list.entries().appendEntry("b");

    // Starting from a custom pointer code lets the check see that a buttonless move over a row
    // resets it to the default.
    test.form().setPointerCode(MainWindow::CustomPointer);
    send(list, QEvent::MouseMove, rowCenter(list, 1), Qt::NoButton);
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestListDragger::dragIcon_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("picture");
    // The first row writes nothing at all, while "unreadable" writes bytes that are not an image.
    // The two rows therefore test a missing file and a bad one separately.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("unreadable") << QByteArray("not an icon") << false;
    // Builds a real 16×16 icon in memory with Qt's ICO writer, so the third row has a loadable
    // drag.ico.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    QTest::newRow("icon") << ico << true;
}

void TestListDragger::dragIcon()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    QTemporaryDir program;
    if (!content.isEmpty()) {
        QFile file(program.filePath("drag.ico"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The temporary directory is handed to the fixture. With a readable drag.ico there, pressing
    // on a row is expected to show a bitmap cursor; otherwise it shows the arrow.
    FormFixture test(program.path());
    test.form().load();
    test.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&test.form()));
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    list.entries().appendEntry("a");
    send(list, QEvent::MouseButtonPress, rowCenter(list, 1), Qt::LeftButton);
    QCOMPARE(list.viewport()->cursor().shape(), picture ? Qt::BitmapCursor : Qt::ArrowCursor);
    // The release returns the arrow cursor in every row. A missing or unreadable icon must not
    // bring up any dialog.
    send(list, QEvent::MouseButtonRelease, rowCenter(list, 1), Qt::NoButton);
    QCOMPARE(list.viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(test.dialogs.shown().isEmpty());
}

QUILLMOOR_ENGINE_TEST_MAIN(TestListDragger)
#include "tst_listdragger.moc"
