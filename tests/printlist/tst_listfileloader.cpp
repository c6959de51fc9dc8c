#include "core/AppError.h"
#include "platform/PosixFileSystem.h"
#include "printlist/ListFileLoader.h"
#include "printlist/PrintListModel.h"
#include "support/FakeFileSystem.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestListFileLoader : public QObject
{
    Q_OBJECT
private slots:
    void entriesOfOneFile_data();
    void entriesOfOneFile();
    void twoFilesInDialogOrder();
    void rootFolderAnswerIsCleaned();
    void missingFileAmongChosenOnes();
    void unreadableFileIsReportedAndOthersAreRead_data();
    void unreadableFileIsReportedAndOthersAreRead();
    void cancelLeavesEverythingAlone();
    void dialogIsSetUpForListFiles();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QStringList entries() const;
    QTemporaryDir m_dir;
    PosixFileSystem m_fileSystem;
};

static ListFileLoader::Loading ignoredLoading()
{
    return [](bool) {};
}

// Records each time the loader says a load started (true) or ended (false).
static ListFileLoader::Loading recordedLoading(QList<bool> &states)
{
    return [&states](bool going) { states << going; };
}

QString TestListFileLoader::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return file.fileName();
}

void TestListFileLoader::entriesOfOneFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("CR LF, last one too") << QByteArray("/a.htm\r\n/b.htm\r\n/c.htm\r\n")
                                         << QStringList({"/a.htm", "/b.htm", "/c.htm"});
    QTest::newRow("lone LF with final LF")
        << QByteArray("/a.htm\n/b.htm\n/c.htm\n") << QStringList({"/a.htm", "/b.htm", "/c.htm"});
    QTest::newRow("lone CR") << QByteArray("a\rb\rc\r") << QStringList({"a", "b", "c"});
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList({"a", "b", "c", "d"});
    QTest::newRow("LF before CR LF") << QByteArray("a\n\r\nb") << QStringList({"a", "", "b"});
    QTest::newRow("no final line end") << QByteArray("a\r\nlast") << QStringList({"a", "last"});
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("only LF") << QByteArray("\n") << QStringList({""});
    QTest::newRow("blank lines between LFs")
        << QByteArray("a\n\nb\n") << QStringList({"a", "", "b"});
    QTest::newRow("blank last line before the final LF")
        << QByteArray("a\n\n") << QStringList({"a", ""});
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList({""});
    QTest::newRow("CR CR") << QByteArray("a\r\r") << QStringList({"a", ""});
    QTest::newRow("blank line in the middle")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList({"a", "", "b"});
    QTest::newRow("blanks and tabs kept")
        << QByteArray("  a \t\r\n\tb  ") << QStringList({"  a \t", "\tb  "});
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF/a.htm\r\n/b.htm") << QStringList({"/a.htm", "/b.htm"});
    QTest::newRow("mark only at the very start") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                               "b")
                                                 << QStringList({"a", QStringLiteral("\uFEFFb")});
    QTest::newRow("utf-8 non-ascii") << QByteArray("/srv/Grüße/日本.htm\r\nhttps://x/ä")
                                     << QStringList({"/srv/Grüße/日本.htm", "https://x/ä"});
    QTest::newRow("windows-1252") << QByteArray("C:\\Docs\\R\xE9sum\xE9.htm\r\n\x80 \x93q\x94 \x81")
                                  << QStringList({QStringLiteral("C:\\Docs\\Résumé.htm"),
                                                  QStringLiteral("€ “q” \u0081")});
    QTest::newRow("overlong utf-8 is not utf-8")
        << QByteArray("\xC0\xAF") << QStringList({QStringLiteral("À¯")});
    QTest::newRow("utf-8 cut at the end") << QByteArray("a\xC3") << QStringList({"aÃ"});
}

void TestListFileLoader::entriesOfOneFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    const QString path = write("list.txt", bytes);
    ScriptedDialogs dialogs;
    PrintListModel list;
    list.appendEntry("before");
    ListFileLoader(dialogs, m_fileSystem, list, ignoredLoading()).readListFile(path);
    QCOMPARE(listEntries(list), QStringList({"before"}) + entries);
    QVERIFY(dialogs.shown().isEmpty());
}

void TestListFileLoader::twoFilesInDialogOrder()
{
    write("one.txt", "1a\r\n1b\r\n");
    write("two.txt", "2a\n2b");
    ScriptedDialogs dialogs;
    dialogs.queueOpenAnswer(m_dir.path() + QChar(0) + "two.txt" + QChar(0) + "one.txt");
    PrintListModel list;
    QList<bool> loading;
    ListFileLoader(dialogs, m_fileSystem, list, recordedLoading(loading)).run();
    QCOMPARE(listEntries(list), QStringList({"2a", "2b", "1a", "1b"}));
    QCOMPARE(loading, QList<bool>({true, false}));
    QCOMPARE(dialogs.messages().size(), 0);
}

void TestListFileLoader::rootFolderAnswerIsCleaned()
{
    // The dialog gives a root folder with its separator, as "/" is.
    ScriptedDialogs dialogs;
    const QString folder = m_dir.path() + "/";
    write("r.txt", "root entry");
    dialogs.queueOpenAnswer(folder + QChar(0) + "r.txt" + QChar(0) + "r.txt");
    PrintListModel list;
    ListFileLoader(dialogs, m_fileSystem, list, ignoredLoading()).run();
    QCOMPARE(listEntries(list), QStringList({"root entry", "root entry"}));
}

void TestListFileLoader::missingFileAmongChosenOnes()
{
    write("a.txt", "A");
    write("c.txt", "C");
    ScriptedDialogs dialogs;
    dialogs.setApplicationTitle(QStringLiteral("Quillmoor"));
    dialogs.queueOpenAnswer(m_dir.path() + QChar(0) + "a.txt" + QChar(0) + "b.txt" + QChar(0) +
                            "c.txt");
    PrintListModel list;
    ListFileLoader(dialogs, m_fileSystem, list, ignoredLoading()).run();
    QCOMPARE(listEntries(list), QStringList({"A", "C"}));
    QCOMPARE(dialogs.messages().size(), 1);
    const auto box = dialogs.messages().first();
    QCOMPARE(box.text, QStringLiteral("File not found"));
    QCOMPARE(box.title, QStringLiteral("Quillmoor"));
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
}

void TestListFileLoader::unreadableFileIsReportedAndOthersAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder") << "folder"
                              << "";
    QTest::newRow("no read permission") << "permission"
                                        << "";
    QTest::newRow("a pipe nobody writes to") << "fifo"
                                             << "Not a regular file";
    QTest::newRow("an endless device") << "device"
                                       << "Not a regular file";
}

void TestListFileLoader::unreadableFileIsReportedAndOthersAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString folder = dir.path();
    const QString bad = dir.filePath("bad.txt");
    // Root reads every file: a refused read comes from the fake file system.
    FakeFileSystem refusing;
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(bad));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else if (kind == "device") {
        QVERIFY(QFile::link("/dev/zero", bad));
    } else {
        folder = "/lists";
        refusing.add("/", FileAttribute::Directory);
        refusing.add(folder, FileAttribute::Directory);
        refusing.addFile(folder + "/bad.txt", "secret", AppError::PermissionDenied);
        refusing.addFile(folder + "/good.txt", "G1\nG2");
    }
    QFile good(dir.filePath("good.txt"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("G1\nG2");
    good.close();
    FileSystem &fileSystem =
        kind == "permission" ? static_cast<FileSystem &>(refusing) : m_fileSystem;

    ScriptedDialogs dialogs;
    dialogs.queueOpenAnswer(folder + QChar(0) + "bad.txt" + QChar(0) + "good.txt");
    PrintListModel list;
    QList<bool> loading;
    ListFileLoader(dialogs, fileSystem, list, recordedLoading(loading)).run();
    QCOMPARE(listEntries(list), QStringList({"G1", "G2"}));
    QCOMPARE(dialogs.messages().size(), 1);
    const QString report = dialogs.messages().first().text;
    QVERIFY2(report.contains("bad.txt\r\nin Lumbra2021/08/31.Form1.PushButton5_Click at line "
                             "124\r\r"),
             qPrintable(report));
    QVERIFY2(report.contains(says), qPrintable(report));
    QCOMPARE(loading, QList<bool>({true, false}));
}

void TestListFileLoader::cancelLeavesEverythingAlone()
{
    ScriptedDialogs dialogs;
    dialogs.queueOpenAnswer(QString());
    PrintListModel list;
    QList<bool> loading;
    ListFileLoader(dialogs, m_fileSystem, list, recordedLoading(loading)).run();
    QCOMPARE(list.entryCount(), 0);
    QVERIFY(loading.isEmpty());
    QCOMPARE(dialogs.messages().size(), 0);
}

void TestListFileLoader::dialogIsSetUpForListFiles()
{
    ScriptedDialogs dialogs;
    PrintListModel list;
    ListFileLoader(dialogs, m_fileSystem, list, ignoredLoading()).run();
    QCOMPARE(dialogs.shown().size(), 1);
    const auto &open = dialogs.shown().first();
    QCOMPARE(open.kind, ScriptedDialogs::Shown::Kind::Open);
    QCOMPARE(open.title, QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files"));
    QCOMPARE(open.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    QVERIFY(open.multiSelect);
}

QTEST_MAIN(TestListFileLoader)
#include "tst_listfileloader.moc"
