/*
 * Tests how FolderScan gathers folders and lists their files, using both a fake file system and
 * the real POSIX one. Sub-folders are collected breadth first into a list that starts with the
 * chosen root, either in one call or slice by slice. appendFilesOf then adds the matching files of
 * each collected folder to a PrintListModel. The tests pin which folders and files are left out:
 * hidden system folders, folders that cannot be listed, unsafe names, links back up the tree and
 * broken links. Such skips show no dialog but are recorded in leftOut(). When run as root, the
 * permission test starts a copy of this binary, and main() makes that copy give up root.
 */
#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "platform/PosixFileSystem.h"
#include "printlist/FolderScan.h"
#include "printlist/PrintListModel.h"
#include "support/FakeFileSystem.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTrees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Whether this process is the unprivileged copy that the permission test starts when run as root.
static bool runningAsNobody()
{
    // Only unreadableRealFolderIsDroppedSilently sets this, in the child's environment. main()
    // reads it to give up root, and the test reads it to run its real check instead of starting
    // yet another copy.
    return qEnvironmentVariableIsSet("QUILLMOOR_TEST_AS_NOBODY");
}

using A = FileAttribute;

// Appends the files of each collected folder, as Add Folder does one folder at a time.
static void appendFolderFiles(FolderScan &scan, const QStringList &folders, const QString &pattern,
                              PrintListModel &list, GuardedRoutine &guard)
{
    // Entries follow the order of folders: each folder's matching files are appended before the
    // next folder is read, so a breadth-first folder list gives a breadth-first entry list.
    for (const QString &folder : folders)
        scan.appendFilesOf(folder, pattern, list, guard);
}

// Walks the real tree below root as the folder command does: the entries it adds.
static QStringList walkTree(FolderScan &scan, Dialogs &dialogs, const QString &root,
                            const QString &pattern)
{
    // Every folder path carries a trailing slash, the root included. Root /t/R is passed as /t/R/,
    // and its sub-folder A comes back as /t/R/A/.
    QStringList folders{root + "/"};
    // true walks every depth. false stops at the root's own sub-folders, as the flat case of
    // breadthFirstOrder shows.
    scan.collectSubfolders(folders, true);
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    appendFolderFiles(scan, folders, pattern, list, guard);
    // The texts are full paths in list order; callers shorten them with relativeTo.
    return listEntries(list);
}

// Each slot that has a _data partner runs once for every row that partner adds.
class TestFolderScan : public QObject
{
    Q_OBJECT
private slots:
    void breadthFirstOrder_data();
    void breadthFirstOrder();
    void hiddenSystemFolders();
    void folderThatCannotBeListedIsDropped_data();
    void folderThatCannotBeListedIsDropped();
    void unreadableRealFolderIsDroppedSilently();
    void symbolicLinkLoopEnds();
    void folderReachedTwiceIsWalkedTwice();
    void pathsLongerThanTheOldLimitAreWalked();
    void hiddenReasonsAreNamed_data();
    void hiddenReasonsAreNamed();
    void linksThatLeadNowhereAreSkipped_data();
    void linksThatLeadNowhereAreSkipped();
    void unsafeNames_data();
    void unsafeNames();
    void patterns_data();
    void patterns();
    void perFileRules();
};

// Shortens paths for comparison: the root with its slash becomes R, and any other path loses the
// root and the slash after it. With root /t/R, the path /t/R/A/A1/ becomes A/A1/. Every path
// passed is expected to lie below root.
static QStringList relativeTo(const QString &root, const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result << (path == root + "/" ? QStringLiteral("R") : path.mid(root.size() + 1));
    return result;
}

void TestFolderScan::breadthFirstOrder_data()
{
    QTest::addColumn<bool>("fake");
    QTest::newRow("real tree") << false;
    QTest::newRow("fake tree") << true;
}

void TestFolderScan::breadthFirstOrder()
{
    QFETCH(bool, fake);
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QString root;
    FakeFileSystem fakeFs;
    PosixFileSystem realFs;
    // The fake tree needs / itself. Its folders are added out of name order, B before A and A2
    // before A1, so a sorted result cannot come from the order of adding.
    if (fake) {
        root = "/R";
        fakeFs.add("/", A::Directory);
        for (const char *folder :
             {"/R", "/R/B", "/R/A", "/R/A/A2", "/R/A/A1", "/R/B/B1", "/R/A/A1/X"})
            fakeFs.add(QLatin1String(folder), A::Directory);
    } else {
        root = dir.filePath("R");
        // An entry ending in a slash makes a folder with its parents, so B/B1/ yields both B and
        // B1.
        makeTree(root, {"B/B1/", "A/A2/", "A/A1/X/"});
    }
    // The cast gives both arms of the conditional the one type FileSystem, so the same code below
    // walks either tree.
    FileSystem &fs = fake ? static_cast<FileSystem &>(fakeFs) : realFs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.collectSubfolders(folders, true);
    // Breadth first, with names sorted within a level: R; then A and B; then A's A1 and A2 before
    // B's B1; then X, the only folder three levels down.
    QCOMPARE(relativeTo(root, folders),
             QStringList({"R", "A/", "B/", "A/A1/", "A/A2/", "B/B1/", "A/A1/X/"}));
    QVERIFY(dialogs.shown().isEmpty());

    // A step per slice, as a long walk shares the event loop: the same order.
    FolderScan sliced(dialogs, fs);
    // collectSome returns true only once the walk is done. slices counts its calls, starting at
    // one for the call that returns true.
    sliced.beginCollecting({root + "/"}, true);
    int slices = 1;
    while (!sliced.collectSome(0))
        ++slices;
    QCOMPARE(sliced.collected(), folders);
    // Seven folders took at least eight calls, so the walk was really split into pieces and still
    // produced the same list.
    QVERIFY(slices > folders.size());

    QStringList flat{root + "/"};
    // Only one level is walked, so A1, A2, B1 and X are never reached.
    FolderScan(dialogs, fs).collectSubfolders(flat, false);
    QCOMPARE(relativeTo(root, flat), QStringList({"R", "A/", "B/"}));
}

void TestFolderScan::hiddenSystemFolders()
{
    FakeFileSystem fs;
    fs.add("/", A::Directory);
    fs.add("/R", A::Directory | A::Hidden |
                     A::System); // the chosen folder itself is a hidden system folder
    fs.add("/R/own.htm", A::Archive);
    fs.add("/R/Sys", A::Directory | A::Hidden | A::System);
    fs.add("/R/Sys/in-sys.htm", A::Archive);
    fs.add("/R/SysLink", A::Directory | A::Hidden | A::System | A::Link);
    fs.add("/R/Archived", A::Directory | A::Hidden | A::System | A::Archive);
    fs.add("/R/Archived/in-archived.htm", A::Archive);
    ScriptedDialogs dialogs;
    FolderScan scan(dialogs, fs);
    QStringList folders{"/R/"};
    scan.collectSubfolders(folders, true);
    // A hidden system folder that is chosen keeps its files but is not entered.
    QCOMPARE(folders, QStringList({"/R/"}));
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    // Only own.htm is added. in-sys.htm and in-archived.htm are not, since no sub-folder of /R was
    // collected.
    appendFolderFiles(scan, folders, "*.*", list, guard);
    QCOMPARE(list.entryCount(), 1);
    QCOMPARE(list.entryText(1), QStringLiteral("/R/own.htm"));

    // One level up, the sub-folders are judged: 54 is entered, 22 and 1046 are not.
    fs.add("/Top", A::Directory);
    // The same attributes now sit on sub-folders of a plain /Top. Sys and SysLink are dropped,
    // while Archived, which also has Archive set, is entered down to Deep.
    fs.add("/Top/Sys", A::Directory | A::Hidden | A::System);
    fs.add("/Top/SysLink", A::Directory | A::Hidden | A::System | A::Link);
    fs.add("/Top/Archived", A::Directory | A::Hidden | A::System | A::Archive);
    fs.add("/Top/Archived/Deep", A::Directory);
    QStringList top{"/Top/"};
    FolderScan(dialogs, fs).collectSubfolders(top, true);
    QCOMPARE(top, QStringList({"/Top/", "/Top/Archived/", "/Top/Archived/Deep/"}));

    // The root of the file system is entered whatever its attributes.
    FakeFileSystem rootFs;
    rootFs.add("/", A::Directory | A::Hidden | A::System);
    rootFs.add("/sub", A::Directory);
    // The root path / with the usual trailing slash is //, and its sub-folder is then collected as
    // //sub/.
    QStringList fromRoot{"//"};
    FolderScan(dialogs, rootFs).collectSubfolders(fromRoot, true);
    QCOMPARE(fromRoot, QStringList({"//", "//sub/"}));
    // None of these skips shows a dialog.
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::folderThatCannotBeListedIsDropped_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("dropped");
    // Permission and not-found errors drop the folder, while a device error keeps it in the list.
    QTest::newRow("permission denied") << int(AppError::PermissionDenied) << true;
    QTest::newRow("vanished") << int(AppError::PathNotFound) << true;
    QTest::newRow("device error stays") << int(AppError::DeviceIoError) << false;
}

void TestFolderScan::folderThatCannotBeListedIsDropped()
{
    QFETCH(int, error);
    QFETCH(bool, dropped);
    FakeFileSystem fs;
    fs.add("/", A::Directory);
    fs.add("/R", A::Directory);
    fs.add("/R/A", A::Directory);
    fs.add("/R/B", A::Directory, error);
    fs.add("/R/B/Under", A::Directory);
    fs.add("/R/C", A::Directory);
    fs.add("/R/C/C1", A::Directory);
    ScriptedDialogs dialogs;
    QStringList folders{"/R/"};
    // Under is collected in no row. A dropped B is not entered, and a kept B still cannot be
    // listed, so its children stay unknown.
    FolderScan(dialogs, fs).collectSubfolders(folders, true);
    QStringList expected{"/R/", "/R/A/"};
    if (!dropped)
        expected << "/R/B/";
    expected << "/R/C/"
             << "/R/C/C1/";
    QCOMPARE(folders, expected);
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::unreadableRealFolderIsDroppedSilently()
{
    if (geteuid() == 0 && !runningAsNobody()) {
        // Root reads every folder: run this test again in a copy of the
        // test that has given up root. The copy lies where any user may run it.
        QTemporaryDir copyDir;
        // The owner keeps full rights, and others may read and enter, so the copy can still be
        // reached and run once it has given up root.
        QFile::setPermissions(copyDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        const QString copy = copyDir.filePath("tst_folderscan");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Seen by main() in the child, which gives up root before QCoreApplication is made.
        environment.insert("QUILLMOOR_TEST_AS_NOBODY", "1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(copyDir.path());
        // Naming this function makes the child run only this test.
        child.start(copy, {"unreadableRealFolderIsDroppedSilently"});
        // Waits at most 60 seconds for the child.
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // Both checks are needed. A child that cannot give up root returns 3 from main(), and the
        // PASS line shows that this very test ran and passed there. The merged output becomes the
        // failure message.
        QVERIFY2(
            child.exitCode() == 0 &&
                output.contains("PASS   : TestFolderScan::unreadableRealFolderIsDroppedSilently"),
            output.constData());
        // The root process does no walk of its own.
        return;
    }
    QTemporaryDir dir;
    // Owner-only rights on the temporary folder keep other users out of the tree.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString root = dir.filePath("R");
    makeTree(root, {"A/a.htm", "Locked/Deep/d.htm", "Locked/l.htm", "Z/z.htm"});
    // Write-only: without read or enter rights the folder cannot be listed, so Locked, its Deep
    // child and both of their pages drop out.
    QVERIFY(QFile::setPermissions(root + "/Locked", QFileDevice::WriteOwner));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.collectSubfolders(folders, true);
    QCOMPARE(relativeTo(root, folders), QStringList({"R", "A/", "Z/"}));
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    appendFolderFiles(scan, folders, "*.htm", list, guard);
    // Only a.htm and z.htm are added; l.htm and d.htm lie in the dropped branch.
    QCOMPARE(list.entryCount(), 2);
    QVERIFY(dialogs.shown().isEmpty());
    // Silent in the window, but known to whoever asks.
    QCOMPARE(scan.leftOut().size(), 1);
    // Only Locked itself is recorded, with its trailing slash. Deep is never reached, so it gets
    // no entry of its own.
    QCOMPARE(scan.leftOut().first().path, root + "/Locked/");
    // Giving back read and enter rights lets the temporary directory's removal get into Locked.
    QFile::setPermissions(root + "/Locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFolderScan::symbolicLinkLoopEnds()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("R");
    makeTree(root, {"A/B/b.htm", "A/a.htm", "C/c.htm"});
    // up-to-root points at R itself, an ancestor of the link. The next two links cross between A
    // and C.
    QVERIFY(QFile::link(root, root + "/A/B/up-to-root"));
    QVERIFY(QFile::link(root + "/A", root + "/C/to-a"));
    QVERIFY(QFile::link(root + "/C", root + "/A/to-c"));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    // A link is followed unless its target is a folder on the path that led to it. A/to-c and
    // C/to-a are entered. A/to-c/to-a leads back to A, C/to-a/to-c back to C, and both up-to-root
    // links back to R, so those are skipped.
    scan.collectSubfolders(folders, true);
    // Links across the tree are followed; a link back to a folder above is not.
    QCOMPARE(relativeTo(root, folders),
             QStringList({"R", "A/", "C/", "A/B/", "A/to-c/", "C/to-a/", "C/to-a/B/"}));
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    appendFolderFiles(scan, folders, "*", list, guard);
    // Six pages: a, b and c in their own folders, plus c through A/to-c, and a and b again through
    // C/to-a.
    QCOMPARE(list.entryCount(), 6);
    // Skipping a link back up records nothing in leftOut().
    QVERIFY(scan.leftOut().isEmpty());
}

void TestFolderScan::folderReachedTwiceIsWalkedTwice()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("R");
    makeTree(root, {"real/Deep/d.htm", "real/r.htm"});
    // The link's name sorts before the folder's own.
    QVERIFY(QFile::link(root + "/real", root + "/alias"));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    // No folder is remembered by where it really lies. Breadth first gives alias and real, then
    // alias/Deep and real/Deep, so every page appears twice with the alias path first.
    QCOMPARE(relativeTo(root, walkTree(scan, dialogs, root, "*.htm")),
             QStringList({"alias/r.htm", "real/r.htm", "alias/Deep/d.htm", "real/Deep/d.htm"}));
}

void TestFolderScan::pathsLongerThanTheOldLimitAreWalked()
{
    QTemporaryDir dir;
    const QString segment(60, QLatin1Char('f'));
    // Five names of 60 characters joined by four slashes make 304 characters before the temporary
    // root is even added.
    const QString deep = QStringList(5, segment).join('/');
    const QString root = dir.filePath("R");
    makeTree(root, {deep + "/deep.htm"});
    QVERIFY((root + "/" + deep).size() > 300);
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QCOMPARE(relativeTo(root, walkTree(scan, dialogs, root, "*.htm")),
             QStringList({deep + "/deep.htm"}));
}

void TestFolderScan::hiddenReasonsAreNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("leftOutPath");
    // A broken link is left out as the link itself. A file whose name cannot be read back leaves
    // out its folder A/ instead.
    QTest::newRow("broken link") << "broken"
                                 << "A/gone.htm";
    QTest::newRow("name that is not text") << "bytes"
                                           << "A/";
}

void TestFolderScan::hiddenReasonsAreNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, leftOutPath);
    QTemporaryDir dir;
    const QString root = dir.filePath("R");
    makeTree(root, {"A/a.htm"});
    if (kind == "broken")
        QVERIFY(QFile::link("missing.htm", root + "/A/gone.htm"));
    // A name the system's encoding cannot read back: only its bytes reach it.
    const QByteArray bad = QFile::encodeName(root + "/A/") + "bad\xff\xfe.htm";
    if (kind == "bytes") {
        // The file is made through the byte path with open(), since no QString path could name it.
        const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    const QStringList entries = walkTree(scan, dialogs, root, "*.htm");
    ::unlink(bad.constData());
    QVERIFY(entries.contains(root + "/A/a.htm"));
    QCOMPARE(scan.leftOut().size(), 1);
    const QString path = scan.leftOut().first().path;
    // A prefix check: the row names only where the recorded path must begin.
    QVERIFY2(path.startsWith(root + "/" + leftOutPath), qPrintable(path));
    // Each left-out path comes with a reason text.
    QVERIFY(!scan.leftOut().first().reason.isEmpty());
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::linksThatLeadNowhereAreSkipped_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("target");
    // Four links with no file or folder reachable behind them: a missing page, a missing folder, a
    // link naming itself, and a pair pointing at each other.
    QTest::newRow("broken link to a page") << "gone.htm"
                                           << "missing.htm";
    QTest::newRow("broken link to a folder") << "gone"
                                             << "missing/";
    QTest::newRow("link to itself") << "self.htm"
                                    << "self.htm";
    QTest::newRow("links to each other") << "ping.htm"
                                         << "pong.htm";
}

void TestFolderScan::linksThatLeadNowhereAreSkipped()
{
    QFETCH(QString, linkName);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString root = dir.filePath("R");
    makeTree(root, {"r.htm", "A/a.htm", "A/B/b.htm"});
    QVERIFY(QFile::link(target, root + "/A/" + linkName));
    // Only the last row adds pong.htm pointing back at ping.htm, which closes the pair.
    if (linkName == "ping.htm")
        QVERIFY(QFile::link(linkName, root + "/A/" + target));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.collectSubfolders(folders, true);
    // gone, the broken link to a folder, is not collected as a folder.
    QCOMPARE(relativeTo(root, folders), QStringList({"R", "A/", "A/B/"}));
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    appendFolderFiles(scan, folders, "*.htm", list, guard);
    // Only the three real pages are added, each folder's in turn. None of the links becomes an
    // entry.
    QCOMPARE(relativeTo(root, listEntries(list)), QStringList({"r.htm", "A/a.htm", "A/B/b.htm"}));
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::unsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    // Tab and code points 127 and 159 are control characters, and ? is unsafe too. The no-break
    // space at 160, the empty name and non-Latin letters pass.
    QTest::newRow("plain") << "Reports 2026" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("non-latin") << "日本語 Ελληνικά" << false;
    QTest::newRow("nbsp 160") << QStringLiteral("a\u00A0b") << false;
    QTest::newRow("tab") << "a\tb" << true;
    QTest::newRow("127") << QStringLiteral("a\u007Fb") << true;
    QTest::newRow("159") << QStringLiteral("a\u009Fb") << true;
    QTest::newRow("question mark") << "what?" << true;
}

void TestFolderScan::unsafeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(FolderScan::HasUnsafeNameChars(name), unsafe);
    // Only the 127, 159 and question-mark rows go on to the folder check.
    if (!unsafe || name.contains('\t'))
        return;
    // Such a sub-folder is not entered.
    FakeFileSystem fs;
    fs.add("/", A::Directory);
    fs.add("/R", A::Directory);
    fs.add("/R/" + name, A::Directory);
    ScriptedDialogs dialogs;
    QStringList folders{"/R/"};
    FolderScan(dialogs, fs).collectSubfolders(folders, true);
    // The sub-folder with that name is not collected.
    QCOMPARE(folders, QStringList({"/R/"}));
}

void TestFolderScan::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    // Matching ignores case. A three-letter extension after *. also matches a longer extension
    // that begins with it, as .htm finds .html and .doc finds .docx. It does not match the
    // reverse, a suffix added after it, or a name that has no dot.
    QTest::newRow("*.* anything") << "*.*"
                                  << "README" << true;
    QTest::newRow("*.txt") << "*.txt"
                           << "notes.txt" << true;
    QTest::newRow("*.txt upper case") << "*.txt"
                                      << "NOTES.TXT" << true;
    QTest::newRow("*.txt not .txt.bak") << "*.txt"
                                        << "notes.txt.bak" << false;
    QTest::newRow("*.htm finds .html") << "*.htm"
                                       << "page.html" << true;
    QTest::newRow("*.htm finds .HTML") << "*.htm"
                                       << "PAGE.HTML" << true;
    QTest::newRow("*.htm not .hta") << "*.htm"
                                    << "page.hta" << false;
    QTest::newRow("*.doc finds .docx") << "*.doc"
                                       << "letter.docx" << true;
    QTest::newRow("*.html not .htm") << "*.html"
                                     << "page.htm" << false;
    QTest::newRow("*..htm finds nothing usual") << "*..htm"
                                                << "page.htm" << false;
    QTest::newRow("question mark") << "*.ht?"
                                   << "page.htm" << true;
    QTest::newRow("no extension") << "*.htm"
                                  << "htm" << false;
    // Case folding covers non-ASCII letters too, so Ä matches ä.
    QTest::newRow("non-ascii case") << "*.ÄBC"
                                    << "straße.äbc" << true;
}

void TestFolderScan::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(FolderScan::MatchesPattern(name, pattern), matches);
}

void TestFolderScan::perFileRules()
{
    FakeFileSystem fs;
    fs.add("/", A::Directory);
    fs.add("/R", A::Directory);
    // b.htm is added before a.htm, yet the entries come back in name order.
    fs.add("/R/b.htm", A::Archive);
    fs.add("/R/a.htm", A::Archive);
    fs.add("/R/~draft.htm", A::Archive);
    fs.add("/R/hidden-archive.htm", A::Hidden | A::Archive);
    fs.add("/R/hidden-only.htm", A::Hidden);
    fs.add("/R/hidden-readonly.htm", A::ReadOnly | A::Hidden | A::Archive);
    fs.add("/R/picture.png", A::Archive);
    ScriptedDialogs dialogs;
    FolderScan scan(dialogs, fs);
    PrintListModel list;
    GuardedRoutine guard(dialogs, "in test ");
    appendFolderFiles(scan, {"/R/"}, "*.htm", list, guard);
    QStringList entries;
    // Positions run from 1 to entryCount().
    for (int position = 1; position <= list.entryCount(); ++position)
        entries << list.entryText(position);
    // ~draft.htm and hidden-archive.htm are left out, hidden-only.htm and hidden-readonly.htm
    // stay, and picture.png fails *.htm.
    QCOMPARE(entries,
             QStringList({"/R/a.htm", "/R/b.htm", "/R/hidden-only.htm", "/R/hidden-readonly.htm"}));
    // No file matches, so the list is empty; this folder path has no trailing slash.
    QCOMPARE(scan.ListFolderFiles("/R", "*.xyz"), QStringList());
}

int main(int argc, char **argv)
{
    // Ids are given up before QCoreApplication exists. The group goes first, because once setuid
    // has dropped root the group can no longer be changed. A failure returns 3, which the parent's
    // exit check rejects.
    if (runningAsNobody()) {
        // Give up root before anything else, so that permissions count.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 3;
    }
    QCoreApplication app(argc, argv);
    TestFolderScan test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderscan.moc"
