/*
 * Drives FolderWalk against FakeFileSystem. After start() the walk goes on through the event loop,
 * so each test waits for finished() with a QTRY check before it reads the list or the dialogs.
 * start() takes the first folder with its trailing slash, the pattern, the location text used in
 * reports, and a number that all three tests pass alike.
 */
#include "printlist/FolderWalk.h"
#include "printlist/PrintListModel.h"
#include "support/FakeFileSystem.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>

using A = FileAttribute;

// The folder walk on its own: every folder's files appended in order, a
// folder that cannot be listed reported with the walk's location,
// and one finished() per walk, also for a tree that takes many slices.
class TestFolderWalk : public QObject
{
    Q_OBJECT

private slots:
    void filesComeFolderAfterFolder();
    void unlistableFolderIsReportedAndTheWalkGoesOn();
    void largeTreeFinishesOnce();
};

void TestFolderWalk::filesComeFolderAfterFolder()
{
    FakeFileSystem files;
    files.add("/", A::Directory);
    files.add("/docs", A::Directory);
    // b.htm is added before a.htm; below, only the sub-folder page's position is checked.
    files.add("/docs/b.htm", A::Archive);
    files.add("/docs/a.htm", A::Archive);
    files.add("/docs/notes.txt", A::Archive);
    files.add("/docs/sub", A::Directory);
    files.add("/docs/sub/c.htm", A::Archive);
    ScriptedDialogs dialogs;
    PrintListModel list;
    FolderWalk walk(dialogs, files, list);
    QSignalSpy finished(&walk, &FolderWalk::finished);
    walk.start("/docs/", "*.htm", "in the walk ", 140);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    const QStringList entries = listEntries(list);
    QCOMPARE(entries.size(), 3);
    // The two pages of /docs come first and notes.txt fails the pattern, so sub/c.htm sits at
    // index 2.
    QVERIFY2(entries.indexOf("/docs/sub/c.htm") == 2, qPrintable(entries.join(' ')));
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderWalk::unlistableFolderIsReportedAndTheWalkGoesOn()
{
    FakeFileSystem files;
    files.add("/", A::Directory);
    files.add("/docs", A::Directory);
    // Listing this folder fails with EACCES.
    files.add("/docs/locked", A::Directory, EACCES);
    files.add("/docs/open", A::Directory);
    files.add("/docs/open/page.htm", A::Archive);
    ScriptedDialogs dialogs;
    PrintListModel list;
    FolderWalk walk(dialogs, files, list);
    QSignalSpy finished(&walk, &FolderWalk::finished);
    walk.start("/docs/", "*.htm", "in the walk ", 140);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(listEntries(list), QStringList{"/docs/open/page.htm"});
    const QList<ScriptedDialogs::Shown> reports = dialogs.messages();
    // Exactly one message, naming both the location given to start() and the folder. The page in
    // open is still added.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().text.contains("in the walk ") &&
                 reports.first().text.contains("locked"),
             qPrintable(reports.first().text));
}

void TestFolderWalk::largeTreeFinishesOnce()
{
    FakeFileSystem files;
    files.add("/", A::Directory);
    files.add("/tree", A::Directory);
    for (int folder = 0; folder < 200; ++folder) {
        // Zero-padded names, f000 to f199 and p00 to p19, make name order equal number order, so
        // the first and last entries are known.
        const QString path = QStringLiteral("/tree/f%1").arg(folder, 3, 10, QLatin1Char('0'));
        files.add(path, A::Directory);
        for (int page = 0; page < 20; ++page)
            files.add(path + QStringLiteral("/p%1.htm").arg(page, 2, 10, QLatin1Char('0')),
                      A::Archive);
    }
    ScriptedDialogs dialogs;
    PrintListModel list;
    FolderWalk walk(dialogs, files, list);
    QSignalSpy finished(&walk, &FolderWalk::finished);
    walk.start("/tree/", "*.htm", "in the walk ", 140);
    // 200 folders of 20 pages give 4000 entries. finished() is then checked to have come exactly
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(list.entryCount(), 4000, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    const QStringList entries = listEntries(list);
    QCOMPARE(entries.first(), QStringLiteral("/tree/f000/p00.htm"));
    QCOMPARE(entries.last(), QStringLiteral("/tree/f199/p19.htm"));
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
