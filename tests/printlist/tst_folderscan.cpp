#include "app/AppError.h"
#include "app/GuardedRoutine.h"
#include "platform/PosixFileSystem.h"
#include "printlist/FolderScan.h"
#include "printlist/PrintList.h"
#include "support/FakeFileSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTrees.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Whether this process is the unprivileged copy that the permission test starts when run as root.
static bool runningAsNobody()
{
    return qEnvironmentVariableIsSet("QUILLMOOR_TEST_AS_NOBODY");
}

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
    void linksThatLeadNowhereAreSkipped_data();
    void linksThatLeadNowhereAreSkipped();
    void unsafeNames_data();
    void unsafeNames();
    void patterns_data();
    void patterns();
    void perFileRules();
    void realAttributes_data();
    void realAttributes();
};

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
    if (fake) {
        root = "/R";
        fakeFs.add("/", 16);
        for (const char *folder :
             {"/R", "/R/B", "/R/A", "/R/A/A2", "/R/A/A1", "/R/B/B1", "/R/A/A1/X"})
            fakeFs.add(QLatin1String(folder), 16);
    } else {
        root = dir.filePath("R");
        makeTree(root, {"B/B1/", "A/A2/", "A/A1/X/"});
    }
    FileSystem &fs = fake ? static_cast<FileSystem &>(fakeFs) : realFs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.GetSubDirectories2016(folders, true);
    QCOMPARE(relativeTo(root, folders),
             QStringList({"R", "A/", "B/", "A/A1/", "A/A2/", "B/B1/", "A/A1/X/"}));
    QVERIFY(dialogs.shown().isEmpty());

    QStringList flat{root + "/"};
    FolderScan(dialogs, fs).GetSubDirectories2016(flat, false);
    QCOMPARE(relativeTo(root, flat), QStringList({"R", "A/", "B/"}));
}

void TestFolderScan::hiddenSystemFolders()
{
    FakeFileSystem fs;
    fs.add("/", 16);
    fs.add("/R", 22); // the chosen folder itself is a hidden system folder
    fs.add("/R/own.htm", 32);
    fs.add("/R/Sys", 22);
    fs.add("/R/Sys/in-sys.htm", 32);
    fs.add("/R/SysLink", 1046);
    fs.add("/R/Archived", 54);
    fs.add("/R/Archived/in-archived.htm", 32);
    ScriptedDialogs dialogs;
    FolderScan scan(dialogs, fs);
    QStringList folders{"/R/"};
    scan.GetSubDirectories2016(folders, true);
    // A hidden system folder that is chosen keeps its files but is not entered.
    QCOMPARE(folders, QStringList({"/R/"}));
    PrintList list;
    GuardedRoutine guard(dialogs, "in test ");
    scan.appendFolderFiles(folders, "*.*", list, guard);
    QCOMPARE(list.EntryCount(), 1);
    QCOMPARE(list.EntryText(1), QStringLiteral("/R/own.htm"));

    // One level up, the sub-folders are judged: 54 is entered, 22 and 1046 are not.
    fs.add("/Top", 16);
    fs.add("/Top/Sys", 22);
    fs.add("/Top/SysLink", 1046);
    fs.add("/Top/Archived", 54);
    fs.add("/Top/Archived/Deep", 16);
    QStringList top{"/Top/"};
    FolderScan(dialogs, fs).GetSubDirectories2016(top, true);
    QCOMPARE(top, QStringList({"/Top/", "/Top/Archived/", "/Top/Archived/Deep/"}));

    // The root of the file system is entered whatever its attributes.
    FakeFileSystem rootFs;
    rootFs.add("/", 22);
    rootFs.add("/sub", 16);
    QStringList fromRoot{"//"};
    FolderScan(dialogs, rootFs).GetSubDirectories2016(fromRoot, true);
    QCOMPARE(fromRoot, QStringList({"//", "//sub/"}));
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::folderThatCannotBeListedIsDropped_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("permission denied") << int(AppError::PermissionDenied) << true;
    QTest::newRow("vanished") << int(AppError::PathNotFound) << true;
    QTest::newRow("device error stays") << int(AppError::DeviceIoError) << false;
}

void TestFolderScan::folderThatCannotBeListedIsDropped()
{
    QFETCH(int, error);
    QFETCH(bool, dropped);
    FakeFileSystem fs;
    fs.add("/", 16);
    fs.add("/R", 16);
    fs.add("/R/A", 16);
    fs.add("/R/B", 16, error);
    fs.add("/R/B/Under", 16);
    fs.add("/R/C", 16);
    fs.add("/R/C/C1", 16);
    ScriptedDialogs dialogs;
    QStringList folders{"/R/"};
    FolderScan(dialogs, fs).GetSubDirectories2016(folders, true);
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
        QFile::setPermissions(copyDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        const QString copy = copyDir.filePath("tst_folderscan");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLMOOR_TEST_AS_NOBODY", "1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(copyDir.path());
        child.start(copy, {"unreadableRealFolderIsDroppedSilently"});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(
            child.exitCode() == 0 &&
                output.contains("PASS   : TestFolderScan::unreadableRealFolderIsDroppedSilently"),
            output.constData());
        return;
    }
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString root = dir.filePath("R");
    makeTree(root, {"A/a.htm", "Locked/Deep/d.htm", "Locked/l.htm", "Z/z.htm"});
    QVERIFY(QFile::setPermissions(root + "/Locked", QFileDevice::WriteOwner));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.GetSubDirectories2016(folders, true);
    QCOMPARE(relativeTo(root, folders), QStringList({"R", "A/", "Z/"}));
    PrintList list;
    GuardedRoutine guard(dialogs, "in test ");
    scan.appendFolderFiles(folders, "*.htm", list, guard);
    QCOMPARE(list.EntryCount(), 2);
    QVERIFY(dialogs.shown().isEmpty());
    QFile::setPermissions(root + "/Locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFolderScan::symbolicLinkLoopEnds()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("R");
    makeTree(root, {"A/B/b.htm", "A/a.htm", "C/c.htm"});
    QVERIFY(QFile::link(root, root + "/A/B/up-to-root"));
    QVERIFY(QFile::link(root + "/A", root + "/C/to-a"));
    QVERIFY(QFile::link(root + "/C", root + "/A/to-c"));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.GetSubDirectories2016(folders, true);
    QCOMPARE(relativeTo(root, folders), QStringList({"R", "A/", "C/", "A/B/"}));
    PrintList list;
    GuardedRoutine guard(dialogs, "in test ");
    scan.appendFolderFiles(folders, "*", list, guard);
    QCOMPARE(list.EntryCount(), 3);
}

void TestFolderScan::linksThatLeadNowhereAreSkipped_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("target");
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
    if (linkName == "ping.htm")
        QVERIFY(QFile::link(linkName, root + "/A/" + target));
    ScriptedDialogs dialogs;
    PosixFileSystem fs;
    FolderScan scan(dialogs, fs);
    QStringList folders{root + "/"};
    scan.GetSubDirectories2016(folders, true);
    QCOMPARE(relativeTo(root, folders), QStringList({"R", "A/", "A/B/"}));
    PrintList list;
    GuardedRoutine guard(dialogs, "in test ");
    scan.appendFolderFiles(folders, "*.htm", list, guard);
    QCOMPARE(relativeTo(root, listEntries(list)), QStringList({"r.htm", "A/a.htm", "A/B/b.htm"}));
    QVERIFY(dialogs.shown().isEmpty());
}

void TestFolderScan::unsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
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
    if (!unsafe || name.contains('\t'))
        return;
    // Such a sub-folder is not entered.
    FakeFileSystem fs;
    fs.add("/", 16);
    fs.add("/R", 16);
    fs.add("/R/" + name, 16);
    ScriptedDialogs dialogs;
    QStringList folders{"/R/"};
    FolderScan(dialogs, fs).GetSubDirectories2016(folders, true);
    QCOMPARE(folders, QStringList({"/R/"}));
}

void TestFolderScan::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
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
    fs.add("/", 16);
    fs.add("/R", 16);
    fs.add("/R/b.htm", 32);
    fs.add("/R/a.htm", 32);
    fs.add("/R/~draft.htm", 32);
    fs.add("/R/hidden-archive.htm", 34);
    fs.add("/R/hidden-only.htm", 2);
    fs.add("/R/hidden-readonly.htm", 35);
    fs.add("/R/picture.png", 32);
    ScriptedDialogs dialogs;
    FolderScan scan(dialogs, fs);
    PrintList list;
    GuardedRoutine guard(dialogs, "in test ");
    scan.appendFolderFiles({"/R/"}, "*.htm", list, guard);
    QStringList entries;
    for (int position = 1; position <= list.EntryCount(); ++position)
        entries << list.EntryText(position);
    QCOMPARE(entries,
             QStringList({"/R/a.htm", "/R/b.htm", "/R/hidden-only.htm", "/R/hidden-readonly.htm"}));
    QCOMPARE(scan.ListFolderFiles("/R", "*.xyz"), QStringList());
}

void TestFolderScan::realAttributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("attributes");
    QTest::newRow("file") << "a.htm" << false << false << 32;
    QTest::newRow("hidden file") << ".a.htm" << false << false << 34;
    QTest::newRow("folder") << "sub" << true << false << 16;
    QTest::newRow("hidden folder") << ".sub" << true << false << 18;
}

void TestFolderScan::realAttributes()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, attributes);
    QTemporaryDir dir;
    makeTree(dir.path(), {folder ? name + "/" : name});
    PosixFileSystem fs;
    const QString path = dir.filePath(name);
    QCOMPARE(fs.attributes(path), attributes);
    QCOMPARE(fs.isExistingFolder(path), folder);
    QCOMPARE(fs.isExistingFile(path), !folder);
    QVERIFY(QFile::link(path, path + ".link"));
    QCOMPARE(fs.attributes(path + ".link"), attributes | 1024);
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("broken")));
    QVERIFY(!fs.isExistingFile(dir.filePath("broken")));
    QVERIFY(!fs.isExistingFolder(dir.filePath("broken")));
    try {
        fs.attributes(dir.filePath("missing"));
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), int(AppError::FileNotFound));
    }
}

int main(int argc, char **argv)
{
    if (runningAsNobody()) {
        // Give up root before anything else, so that permissions count.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 3;
    }
    QApplication app(argc, argv);
    TestFolderScan test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderscan.moc"
