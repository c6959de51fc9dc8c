/*
 * Exercises FolderAdder without a window: ScriptedDialogs give queued answers to the extension
 * prompt and the folder dialog. A SettingsStore keeps its own ini file in a temporary folder, and
 * a PrintListModel receives the found files. Adding bundles one such command, and its run() starts
 * the command and waits for finished. Most tests walk a real tree made once in initTestCase
 * through PosixFileSystem, and the root-folder test uses a FakeFileSystem. Each test checks the
 * list entries, the remembered answers, the prompts shown and the loading calls.
 */
#include "core/SettingsStore.h"
#include "platform/PosixFileSystem.h"
#include "printlist/FolderAdder.h"
#include "printlist/PrintListModel.h"
#include "support/FakeFileSystem.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTrees.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Add Folder without the window: the extension and folder asked for and
// remembered, the files of the tree in the list, cancelling at either
// question, and the list told it is loading for exactly the walk.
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
    void sameFolderTwiceDoublesTheEntries();
    void rootFolderGivesSingleSeparators();

private:
    // The temporary folder, with the tree and every settings file in it, lasts as long as the test
    // object.
    QTemporaryDir m_dir;
    QString m_tree;
};

namespace {

// One Add Folder command with its own settings file and list.
struct Adding
{
    // Members are built in declaration order, so adder, declared last, gets the dialogs, settings,
    // list and loading only after they exist. Its callback appends each loading change to loading.
    explicit Adding(const QString &settingsFile, FileSystem &fileSystem)
        : settings(settingsFile),
          adder(dialogs, settings, fileSystem, list, [this](bool going) { loading << going; })
    {}

    // Runs the command with the answers queued; true once it finished.
    bool run()
    {
        QSignalSpy finished(&adder, &FolderAdder::finished);
        adder.run();
        // A finished signal already emitted inside run() makes size() 1 and skips the wait.
        return finished.size() == 1 || finished.wait(60000);
    }

    ScriptedDialogs dialogs;
    SettingsStore settings;
    PrintListModel list;
    QList<bool> loading;
    FolderAdder adder;
};

} // namespace

void TestFolderAdder::initTestCase()
{
    m_tree = m_dir.filePath("tree");
    // Along with upper-case names and a file in each subfolder level, the tree has a dot-prefixed
    // file and a "~" file that no extension should pick up.
    makeTree(m_tree, {"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc", ".hidden.htm",
                      "~temp.htm", "sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
}

void TestFolderAdder::extensions_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("entries");
    // Entries from the top folder come before those in sub, and those in sub come before deeper.
    // "htm" also matches "html" and upper case, but not .hidden.htm or ~temp.htm.
    QTest::newRow("htm finds html too")
        << "htm" << QStringList({"a.htm", "b.html", "C.HTM", "sub/x.htm", "sub/deeper/z.htm"});
    QTest::newRow("upper case") << "HTM"
                                << QStringList({"a.htm", "b.html", "C.HTM", "sub/x.htm",
                                                "sub/deeper/z.htm"});
    QTest::newRow("txt") << "txt" << QStringList({"d.txt", "e.TXT", "sub/y.txt"});
    // "*" takes every file except the dot-prefixed and "~" ones.
    QTest::newRow("star") << "*"
                          << QStringList({"a.htm", "b.html", "C.HTM", "d.txt", "e.TXT", "f.doc",
                                          "sub/x.htm", "sub/y.txt", "sub/deeper/z.htm"});
    QTest::newRow("leading dot finds nothing") << ".htm" << QStringList();
    QTest::newRow("html") << "html" << QStringList({"b.html"});
}

void TestFolderAdder::extensions()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, entries);
    PosixFileSystem files;
    Adding adding(m_dir.filePath("extensions.ini"), files);
    adding.dialogs.queueInput(extension);
    adding.dialogs.queueFolder(m_tree);
    QVERIFY(adding.run());
    QStringList expected;
    for (const QString &entry : entries)
        expected << m_tree + "/" + entry;
    QCOMPARE(listEntries(adding.list), expected);
    // The extension is stored as typed, so the "upper case" row keeps "HTM".
    QCOMPARE(adding.settings.read("Extension", QStringLiteral("htm")), extension);
    QCOMPARE(adding.dialogs.messages().size(), 0);
    // Loading is said once at the start of the walk and once at its end.
    QCOMPARE(adding.loading, QList<bool>({true, false}));
}

void TestFolderAdder::promptsAndSettings()
{
    PosixFileSystem files;
    Adding adding(m_dir.filePath("prompts.ini"), files);
    adding.dialogs.queueInput("txt");
    adding.dialogs.queueFolder(m_tree);
    QVERIFY(adding.run());
    // Only the extension is queued for the second run, and the check below shows that the folder
    // dialog still offered the tree.
    adding.dialogs.queueInput("htm");
    QVERIFY(adding.run());

    const auto shown = adding.dialogs.shown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(0).kind, ScriptedDialogs::Shown::Kind::Input);
    // The prompt text separates its lines with "\r\r".
    QCOMPARE(shown.at(0).text, QStringLiteral("Enter file extension to load:\r\r(* for all files, "
                                              "txt for all txt files, doc for all doc files, "
                                              "etc.)"));
    QCOMPARE(shown.at(0).defaultText, QStringLiteral("htm"));
    QCOMPARE(shown.at(1).kind, ScriptedDialogs::Shown::Kind::Folder);
    QCOMPARE(shown.at(1).text, QStringLiteral("Please select folder:"));
    QCOMPARE(shown.at(1).defaultText, QString());
    // The second time the last answers are offered.
    QCOMPARE(shown.at(2).defaultText, QStringLiteral("txt"));
    QCOMPARE(shown.at(3).defaultText, m_tree);
    QCOMPARE(adding.settings.read("LastFolder", QString()), m_tree);
}

void TestFolderAdder::cancelAtTheExtensionPrompt()
{
    PosixFileSystem files;
    Adding adding(m_dir.filePath("cancel-extension.ini"), files);
    adding.settings.write("Extension", "doc");
    // An empty answer cancels. Only the one prompt is shown, the stored "doc" survives, nothing is
    // added and loading is never reported.
    adding.dialogs.queueInput(QString());
    QVERIFY(adding.run());
    QCOMPARE(adding.dialogs.shown().size(), 1);
    QCOMPARE(adding.settings.read("Extension", QStringLiteral("htm")), QStringLiteral("doc"));
    QCOMPARE(adding.list.entryCount(), 0);
    QVERIFY(adding.loading.isEmpty());
}

void TestFolderAdder::cancelAtTheFolderDialog()
{
    PosixFileSystem files;
    Adding adding(m_dir.filePath("cancel-folder.ini"), files);
    adding.settings.write("LastFolder", "/srv/old");
    adding.dialogs.queueInput("txt");
    adding.dialogs.queueFolder(QString());
    QVERIFY(adding.run());
    // The extension is saved as soon as it is answered, even though the folder dialog is then
    // cancelled.
    QCOMPARE(adding.settings.read("Extension", QStringLiteral("htm")), QStringLiteral("txt"));
    QCOMPARE(adding.settings.read("LastFolder", QString()), QStringLiteral("/srv/old"));
    // The remembered folder is offered as the dialog's default and is still stored after the
    // cancel.
    QCOMPARE(adding.dialogs.shown().at(1).defaultText, QStringLiteral("/srv/old"));
    QCOMPARE(adding.list.entryCount(), 0);
    QVERIFY(adding.loading.isEmpty());
}

void TestFolderAdder::sameFolderTwiceDoublesTheEntries()
{
    PosixFileSystem files;
    Adding adding(m_dir.filePath("twice.ini"), files);
    for (int i = 0; i < 2; ++i) {
        adding.dialogs.queueInput("txt");
        adding.dialogs.queueFolder(m_tree + "/sub");
        QVERIFY(adding.run());
    }
    // Adding the same folder twice does not merge entries, so the one matching file is listed
    // twice.
    QCOMPARE(listEntries(adding.list), QStringList({m_tree + "/sub/y.txt", m_tree + "/sub/y.txt"}));
}

void TestFolderAdder::rootFolderGivesSingleSeparators()
{
    FakeFileSystem files;
    // The root folder is walked even though it carries Hidden and System attributes.
    files.add("/", FileAttribute::Directory | FileAttribute::Hidden | FileAttribute::System);
    files.add("/index.htm", FileAttribute::Archive);
    files.add("/docs", FileAttribute::Directory);
    files.add("/docs/a.htm", FileAttribute::Archive);
    Adding adding(m_dir.filePath("root.ini"), files);
    adding.dialogs.queueInput("htm");
    adding.dialogs.queueFolder("/");
    QVERIFY(adding.run());
    // Paths are joined without a doubled separator, so the entry is "/index.htm" and not
    // "//index.htm".
    QCOMPARE(listEntries(adding.list), QStringList({"/index.htm", "/docs/a.htm"}));
}

QTEST_GUILESS_MAIN(TestFolderAdder)
#include "tst_folderadder.moc"
