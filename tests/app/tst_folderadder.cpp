/*
 * Tests the add-folder command, both through the main window's button and by calling FolderAdder
 * directly, and checks which files of a temporary tree end up in the print list. initTestCase
 * builds one tree on disk that every test shares. Each test makes its own FormFixture, queues the
 * answers for the extension prompt and then the folder dialog, and clicks the button. It then
 * polls with QTRY_COMPARE, because the list may still be filling after the click returns. Other
 * tests cover the prompt texts and their defaults, cancelling at either prompt, the busy pointer,
 * and files or folders dragged onto the list.
 */
#include "app/MainWindow.h"
#include "app/PrintListView.h"
#include "printlist/FolderAdder.h"
#include "printlist/PrintListModel.h"
#include "support/EngineTestMain.h"
#include "support/FakeFileSystem.h"
#include "support/FormControls.h"
#include "support/FormFixture.h"
#include "support/ListEntries.h"
#include "support/TestTrees.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestFolderAdder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void extensions_data();
    void extensions();
    void promptsAndSettings();
    void cancelAtTheExtensionPrompt();
    void cancelAtTheFolderDialog();
    void busyPointerDuringTheWalk();
    void sameFolderTwiceDoublesTheEntries();
    void rootFolderGivesSingleSeparators();
    void drops_data();
    void drops();
    void textDragIsRefused();

private:
    // Lives as long as the test object, so the tree built once in initTestCase stays on disk for
    // every test function.
    QTemporaryDir m_dir;
    // Absolute root of the tree; expected entries are built by prefixing it with a slash, so the
    // comparisons use full paths.
    QString m_tree;
};

void TestFolderAdder::initTestCase()
{
    m_tree = m_dir.filePath("tree");
    // The mix is chosen so each test can prove something: upper- and lower-case extensions, a
    // dot-prefixed file and a ~ file that the walk must skip, and folders two levels deep. The
    // expected lists show a folder's own files first, then its subfolders' contents.
    makeTree(m_tree, {"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc", ".hidden.htm",
                      "~temp.htm", "sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
}

void TestFolderAdder::extensions_data()
{
    // Text typed at the extension prompt.
    QTest::addColumn<QString>("extension");
    // Paths relative to the tree, in the order the list must show them.
    QTest::addColumn<QStringList>("entries");
    // Matching ignores case and lets "htm" pick up b.html. Yet "html" finds only b.html (the last
    // row), so a longer pattern does not match a shorter extension.
    QTest::newRow("htm finds html too")
        << "htm" << QStringList({"a.htm", "b.html", "C.HTM", "sub/x.htm", "sub/deeper/z.htm"});
    QTest::newRow("upper case") << "HTM"
                                << QStringList({"a.htm", "b.html", "C.HTM", "sub/x.htm",
                                                "sub/deeper/z.htm"});
    QTest::newRow("txt") << "txt" << QStringList({"d.txt", "e.TXT", "sub/y.txt"});
    // Every extension matches, but .hidden.htm and ~temp.htm are still left out.
    QTest::newRow("star") << "*"
                          << QStringList({"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc",
                                          "sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
    // A dot typed before the extension matches nothing, rather than being stripped.
    QTest::newRow("leading dot finds nothing") << ".htm" << QStringList();
    QTest::newRow("html") << "html" << QStringList({"b.html"});
}

void TestFolderAdder::extensions()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, entries);
    // A fresh window, dialog script and settings store for each row, so no earlier answer leaks in
    // as a default.
    FormFixture test;
    test.form().load();
    // The order of the queue matters: the prompt takes the input first, then the folder dialog
    // takes the path.
    test.dialogs.queueInput(extension);
    test.dialogs.queueFolder(m_tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    QStringList expected;
    for (const QString &entry : entries)
        expected << m_tree + "/" + entry;
    QTRY_COMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
                 expected);
    // The extension is stored exactly as typed, even "HTM", "*" or ".htm"; the "htm" argument is
    // only the fallback for a missing key.
    QCOMPARE(test.settings().read("Extension", QStringLiteral("htm")), extension);
    // No message box appears, not even when nothing matched.
    QCOMPARE(test.dialogs.messages().size(), 0);
}

void TestFolderAdder::promptsAndSettings()
{
    FormFixture test;
    test.form().load();
    // Only an extension is queued for the second click. The test then checks what the second
    // folder dialog was offered, not what it returned.
    test.dialogs.queueInput("txt");
    test.dialogs.queueFolder(m_tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    test.dialogs.queueInput("htm");
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);

    const auto shown = test.dialogs.shown();
    // Four dialogs in order: input, folder, input, folder.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(0).kind, ScriptedDialogs::Shown::Kind::Input);
    QCOMPARE(shown.at(0).text, QStringLiteral("Enter file extension to load:\r\r(* for all files, "
                                              "txt for all txt files, doc for all doc files, "
                                              "etc.)"));
    QCOMPARE(shown.at(0).title, QStringLiteral("Quillmoor"));
    QCOMPARE(shown.at(0).defaultText, QStringLiteral("htm"));
    QCOMPARE(shown.at(1).kind, ScriptedDialogs::Shown::Kind::Folder);
    QCOMPARE(shown.at(1).text, QStringLiteral("Please select folder:"));
    // On the first run no LastFolder is stored yet, so the folder dialog opens with no default.
    QCOMPARE(shown.at(1).defaultText, QString());
    // The second time the last answers are offered.
    QCOMPARE(shown.at(2).defaultText, QStringLiteral("txt"));
    QCOMPARE(shown.at(3).defaultText, m_tree);
    // The chosen folder is saved, and that is what feeds the default checked on the line above.
    QCOMPARE(test.settings().read("LastFolder", QString()), m_tree);
}

void TestFolderAdder::cancelAtTheExtensionPrompt()
{
    FormFixture test;
    test.form().load();
    test.settings().write("Extension", "doc");
    // An empty answer counts as cancel. The folder dialog is never shown, the stored extension
    // stays "doc" and nothing is added.
    test.dialogs.queueInput(QString());
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    QCOMPARE(test.dialogs.shown().size(), 1);
    QCOMPARE(test.settings().read("Extension", QStringLiteral("htm")), QStringLiteral("doc"));
    QCOMPARE(control<PrintListView>(test.form(), "printList")->entries().entryCount(), 0);
}

void TestFolderAdder::cancelAtTheFolderDialog()
{
    FormFixture test;
    test.form().load();
    // A folder stored from an earlier session; it must survive the cancel and also be offered as
    // the dialog's default.
    test.settings().write("LastFolder", "/srv/old");
    test.dialogs.queueInput("txt");
    test.dialogs.queueFolder(QString());
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    // The extension is saved as soon as it is accepted, before the folder is chosen, so cancelling
    // afterwards does not undo it.
    QCOMPARE(test.settings().read("Extension", QStringLiteral("htm")), QStringLiteral("txt"));
    QCOMPARE(test.settings().read("LastFolder", QString()), QStringLiteral("/srv/old"));
    QCOMPARE(test.dialogs.shown().at(1).defaultText, QStringLiteral("/srv/old"));
    QCOMPARE(control<PrintListView>(test.form(), "printList")->entries().entryCount(), 0);
    // Cancelling leaves the pointer at its default, with no busy state left over.
    QCOMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
}

void TestFolderAdder::busyPointerDuringTheWalk()
{
    FormFixture test;
    test.form().load();
    QList<int> pointers;
    // Records the pointer code at each insertion, to prove the hourglass is showing while rows
    // arrive.
    connect(control<PrintListView>(test.form(), "printList")->model(),
            &QAbstractItemModel::rowsInserted, this,
            [&] { pointers << test.form().pointerCode(); });
    test.dialogs.queueInput("htm");
    test.dialogs.queueFolder(m_tree);
    QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    // Five htm files match (a, b, C, sub/x, sub/deeper/z), one insertion each, and every one is
    // made while the hourglass shows.
    QTRY_COMPARE(pointers, QList<int>(5, MainWindow::Hourglass));
    QTRY_COMPARE(test.form().pointerCode(), int(MainWindow::DefaultPointer));
    // After the walk the pointer is restored and the list is no longer marked busy.
    QVERIFY(!test.form().listBusy());
}

void TestFolderAdder::sameFolderTwiceDoublesTheEntries()
{
    FormFixture test;
    test.form().load();
    // Adding the same folder twice is not deduplicated. sub holds one txt file, so the list ends
    // with y.txt twice.
    for (int i = 0; i < 2; ++i) {
        test.dialogs.queueInput("txt");
        test.dialogs.queueFolder(m_tree + "/sub");
        QTest::mouseClick(control<QPushButton>(test.form(), "addFolderButton"), Qt::LeftButton);
    }
    QTRY_COMPARE(listEntries(control<PrintListView>(test.form(), "printList")->entries()),
                 QStringList({m_tree + "/sub/y.txt", m_tree + "/sub/y.txt"}));
}

void TestFolderAdder::rootFolderGivesSingleSeparators()
{
    FakeFileSystem fs;
    // The chosen root is itself marked hidden and system, but it is still walked; only entries
    // found inside it are filtered.
    fs.add("/", FileAttribute::Directory | FileAttribute::Hidden | FileAttribute::System);
    fs.add("/index.htm", FileAttribute::Archive);
    fs.add("/docs", FileAttribute::Directory);
    fs.add("/docs/a.htm", FileAttribute::Archive);
    ScriptedDialogs dialogs;
    dialogs.queueInput("htm");
    dialogs.queueFolder("/");
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("Tarnwick.ini"));
    PrintListModel list;
    // Runs the command without a window. The bool callback does nothing here, and the result is
    // read from the model.
    FolderAdder adder(dialogs, settings, fs, list, [](bool) {});
    QSignalSpy finished(&adder, &FolderAdder::finished);
    adder.run();
    // finished fires once, after the walk has filled the list.
    QTRY_COMPARE(finished.size(), 1);
    // Names joined to "/" get a single slash, "/index.htm" rather than "//index.htm", and so do
    // deeper levels.
    QCOMPARE(listEntries(list), QStringList({"/index.htm", "/docs/a.htm"}));
}

void TestFolderAdder::drops_data()
{
    QTest::addColumn<QStringList>("dropped"); // relative to the tree; "!" for outside paths
    QTest::addColumn<QStringList>("entries");
    // Dropped files are added in the order given, without extension filtering or an existence
    // check, so missing.htm goes in too.
    QTest::newRow("three files as handed over") << QStringList({"f.doc", "a.htm", "missing.htm"})
                                                << QStringList({"f.doc", "a.htm", "missing.htm"});
    // A dropped folder is expanded into all of its files, whatever their extension.
    QTest::newRow("a folder") << QStringList({"sub"})
                              << QStringList({"sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
    // An empty relative path stands for the tree root itself.
    QTest::newRow("the whole tree, without the ~ and the hidden file")
        << QStringList({""})
        << QStringList({"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc", "sub/x.htm",
                        "sub/y.txt", "sub/deeper/z.htm"});
    QTest::newRow("a folder, then a file")
        << QStringList({"sub/deeper", "d.txt"}) << QStringList({"sub/deeper/z.htm", "d.txt"});
    QTest::newRow("a file, then a folder")
        << QStringList({"d.txt", "sub/deeper"}) << QStringList({"d.txt", "sub/deeper/z.htm"});
    // Overlapping folders are not merged, so z.htm appears once for each drop that contains it.
    QTest::newRow("two folders") << QStringList({"sub/deeper", "sub"})
                                 << QStringList({"sub/deeper/z.htm", "sub/x.htm", "sub/y.txt",
                                                 "sub/deeper/z.htm"});
}

// Sends enter, move and drop to the viewport centre in that order, as a real drag would. The
// caller owns data because each event only points to it.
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

void TestFolderAdder::drops()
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
    // Drops open no prompt at all, which is why every file kind is accepted.
    QVERIFY(test.dialogs.shown().isEmpty());
    // The extension setting belongs to the folder command alone.
    QCOMPARE(test.settings().read("Extension", QStringLiteral("unset")), QStringLiteral("unset"));
}

void TestFolderAdder::textDragIsRefused()
{
    FormFixture test;
    test.form().load();
    test.form().show();
    PrintListView &list = *control<PrintListView>(test.form(), "printList");
    QMimeData data;
    // Plain text holding a path is not a file drag, so enter and move are both refused and the
    // drop adds nothing.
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
    // A remote URL is refused at the move, because only local files are accepted.
    link.setUrls({QUrl("https://www.quillmoor.example/a.html")});
    QDragMoveEvent overLink(at, Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &overLink);
    QVERIFY(!overLink.isAccepted());
}

QUILLMOOR_ENGINE_TEST_MAIN(TestFolderAdder)
#include "tst_folderadder.moc"
