/*
 * Drives folder handling through the window alone: the Add Folder button answered by scripted
 * dialogs, the pointer shown while rows arrive, and synthetic drag events on the list viewport.
 * initTestCase writes one temporary tree used by every test. Each test builds a fresh FormFixture,
 * and results are polled with QTRY_COMPARE because the list can fill after the triggering event
 * returns.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"
#include "support/TestTrees.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

// Folders as the window takes them: the Add Folder button (the command
// itself is tested on its own in tst_folderadder), the busy pointer during
// a walk, and files and folders dropped on the list.
class TestFolderDrops : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addFolderButtonAddsTheTree();
    void busyPointerDuringTheWalk();
    void drops_data();
    void drops();
    void textDragIsRefused();

private:
    // Kept for the life of the test object, so the tree stays on disk across test functions.
    QTemporaryDir m_dir;
    QString m_tree;
};

void TestFolderDrops::initTestCase()
{
    // Root that expected paths are built from.
    m_tree = m_dir.filePath("tree");
    // Includes mixed-case extensions, a dot file and a ~ file, which the walk skips, and two
    // levels of folders.
    makeTree(m_tree, {"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc", ".hidden.htm",
                      "~temp.htm", "sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
}

void TestFolderDrops::addFolderButtonAddsTheTree()
{
    FormFixture test;
    test.form().load();
    // Extension first, then folder: the order in which the two dialogs consume the queue.
    test.dialogs.queueInput("txt");
    test.dialogs.queueFolder(m_tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    // "txt" matches d.txt and e.TXT regardless of case, then sub/y.txt after the top-level files.
    QTRY_COMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
                 QStringList({m_tree + "/d.txt", m_tree + "/e.TXT", m_tree + "/sub/y.txt"}));
    // The typed extension is saved, and no message box is raised.
    QCOMPARE(test.settings().read("Extension", QStringLiteral("htm")), QStringLiteral("txt"));
    QCOMPARE(test.dialogs.messages().size(), 0);
}

void TestFolderDrops::busyPointerDuringTheWalk()
{
    FormFixture test;
    test.form().load();
    QList<int> pointers;
    // Captures the pointer code at each row insertion during the walk.
    connect(control<PrintListView>(test.form(), "printList")->model(),
            &QAbstractItemModel::rowsInserted, this,
            [&] { pointers << test.form().pointerCode(); });
    test.dialogs.queueInput("htm");
    test.dialogs.queueFolder(m_tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    // Five htm files means five insertions, each while the hourglass is set, and afterwards the
    // default pointer returns.
    QTRY_COMPARE(pointers, QList<int>(5, MainWindow::Hourglass));
    QTRY_COMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
    QVERIFY(!test.form().listBusy());
}

void TestFolderDrops::drops_data()
{
    QTest::addColumn<QStringList>("dropped"); // relative to the tree; "!" for outside paths
    QTest::addColumn<QStringList>("entries");
    // Files are taken as given, in order, unfiltered and even when missing on disk.
    QTest::newRow("three files as handed over") << QStringList({"f.doc", "a.htm", "missing.htm"})
                                                << QStringList({"f.doc", "a.htm", "missing.htm"});
    QTest::newRow("a folder") << QStringList({"sub"})
                              << QStringList({"sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
    // An empty entry drops the tree root; hidden and ~ files stay out.
    QTest::newRow("the whole tree, without the ~ and the hidden file")
        << QStringList({""})
        << QStringList({"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc", "sub/x.htm",
                        "sub/y.txt", "sub/deeper/z.htm"});
    QTest::newRow("a folder, then a file")
        << QStringList({"sub/deeper", "d.txt"}) << QStringList({"sub/deeper/z.htm", "d.txt"});
    QTest::newRow("a file, then a folder")
        << QStringList({"d.txt", "sub/deeper"}) << QStringList({"d.txt", "sub/deeper/z.htm"});
    // A folder nested inside another dropped folder is walked again, so z.htm appears twice.
    QTest::newRow("two folders") << QStringList({"sub/deeper", "sub"})
                                 << QStringList({"sub/deeper/z.htm", "sub/x.htm", "sub/y.txt",
                                                 "sub/deeper/z.htm"});
}

// Enter, move, then drop, all at the viewport centre; the caller keeps data alive while the events
// point to it.
static void dropOn(PrintListView &list, const QList<QUrl> &urls, QMimeData &data)
{
    data.setUrls(urls);
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
}

void TestFolderDrops::drops()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, entries);
    FormFixture test;
    test.form().load();
    test.form().show();
    QList<QUrl> urls;
    for (const QString &relative : dropped)
        urls << QUrl::fromLocalFile(relative.isEmpty() ? m_tree : m_tree + "/" + relative);
    QMimeData data;
    dropOn(*control<PrintListView>(test.form(), "printList"), urls, data);
    QStringList expected;
    for (const QString &entry : entries)
        expected << m_tree + "/" + entry;
    QTRY_COMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
                 expected);
    // A drop opens no dialog.
    QVERIFY(test.dialogs.shown().isEmpty());
    // The extension setting belongs to the folder command alone.
    QCOMPARE(test.settings().read("Extension", QStringLiteral("unset")), QStringLiteral("unset"));
}

void TestFolderDrops::textDragIsRefused()
{
    FormFixture test;
    test.form().load();
    test.form().show();
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    QMimeData data;
    // Text that merely names a file is refused at enter and move, and the drop then adds nothing.
    data.setText(m_tree + "/a.htm");
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QVERIFY(!move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    QCOMPARE(list.entries().entryCount(), 0);

    // A web link is no file either.
    QMimeData link;
    // A non-file URL is refused during the move as well.
    link.setUrls({QUrl("https://www.quillmoor.example/a.html")});
    QDragMoveEvent overLink(at, Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &overLink);
    QVERIFY(!overLink.isAccepted());
}

QUILLMOOR_ENGINE_TEST_MAIN(TestFolderDrops)
#include "tst_folderdrops.moc"
