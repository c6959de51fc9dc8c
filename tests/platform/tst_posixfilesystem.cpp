#include "core/AppError.h"
#include "platform/PosixFileSystem.h"
#include "support/TestTrees.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestPosixFileSystem : public QObject
{
    Q_OBJECT
private slots:
    void exists_data();
    void exists();
    void attributes_data();
    void attributes();
    void readWholeFile();
    void readWholeFileRefuses_data();
    void readWholeFileRefuses();
};

void TestPosixFileSystem::exists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("file") << "a.htm" << true;
    QTest::newRow("non-ascii file") << "Grüße 日本.htm" << true;
    QTest::newRow("missing") << "missing.htm" << false;
    QTest::newRow("wildcard") << "*.htm" << false;
    QTest::newRow("question mark") << "a.ht?" << false;
    QTest::newRow("in missing folder") << "nope/a.htm" << false;
    QTest::newRow("through a file") << "a.htm/b" << false;
    QTest::newRow("embedded NUL") << QStringLiteral("a.htm") + QChar(0) + "x" << false;
}

void TestPosixFileSystem::exists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.htm", "Grüße 日本.htm"});
    const QString path = relative.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + relative;
    QCOMPARE(PosixFileSystem().exists(path), exists);
}

void TestPosixFileSystem::attributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<FileAttributes>("attributes");
    QTest::newRow("file") << "a.htm" << false << FileAttributes(FileAttribute::Archive);
    QTest::newRow("hidden file") << ".a.htm" << false
                                 << (FileAttribute::Hidden | FileAttribute::Archive);
    QTest::newRow("folder") << "sub" << true << FileAttributes(FileAttribute::Directory);
    QTest::newRow("hidden folder")
        << ".sub" << true << (FileAttribute::Directory | FileAttribute::Hidden);
}

void TestPosixFileSystem::attributes()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(FileAttributes, attributes);
    QTemporaryDir dir;
    makeTree(dir.path(), {folder ? name + "/" : name});
    PosixFileSystem fs;
    const QString path = dir.filePath(name);
    QCOMPARE(fs.attributes(path), attributes);
    QCOMPARE(fs.isExistingFolder(path), folder);
    QCOMPARE(fs.isExistingFile(path), !folder);
    QVERIFY(QFile::link(path, path + ".link"));
    QCOMPARE(fs.attributes(path + ".link"), attributes | FileAttribute::Link);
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

void TestPosixFileSystem::readWholeFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("list.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Larger than one read, with bytes of every value.
    QByteArray content;
    for (int i = 0; i < 200000; ++i)
        content.append(char(i % 256));
    file.write(content);
    file.close();
    QCOMPARE(PosixFileSystem().readWholeFile(file.fileName()), content);
}

void TestPosixFileSystem::readWholeFileRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << "missing" << int(AppError::FileNotFound);
    QTest::newRow("a folder") << "folder" << int(AppError::PathFileAccessError);
    QTest::newRow("a pipe") << "fifo" << int(AppError::PathFileAccessError);
    QTest::newRow("a device") << "device" << int(AppError::PathFileAccessError);
}

void TestPosixFileSystem::readWholeFileRefuses()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.txt");
    if (kind == "folder")
        makeTree(dir.path(), {"bad.txt/"});
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/zero", path));
    try {
        PosixFileSystem().readWholeFile(path);
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), number);
        QVERIFY2(error.description().endsWith(path), qPrintable(error.description()));
    }
}

QTEST_GUILESS_MAIN(TestPosixFileSystem)
#include "tst_posixfilesystem.moc"
