#include "platform/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The channel a later start hands its entries over: only ever in a folder
// no other user may enter, answering every line it is sent.
class TestInstanceChannel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void socketOnlyInAPrivateFolder_data();
    void socketOnlyInAPrivateFolder();
    void everyLineIsAnswered();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_runtimeBefore;
    QByteArray m_tempBefore;
};

void TestInstanceChannel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    m_tempBefore = qgetenv("TMPDIR");
    QVERIFY(QDir().mkpath(m_dir->filePath("tmp")));
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath("tmp")));
}

void TestInstanceChannel::cleanup()
{
    for (const auto &[name, value] :
         {std::pair{"XDG_RUNTIME_DIR", m_runtimeBefore}, std::pair{"TMPDIR", m_tempBefore}}) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

void TestInstanceChannel::socketOnlyInAPrivateFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected"); // below the test's folder; "" for none
    const QString own = QStringLiteral("tmp/quillmoor-%1/instance.socket").arg(getuid());
    QTest::newRow("runtime folder")
        << "runtime" << QStringLiteral("run/quillmoor-%1.socket").arg(getuid());
    QTest::newRow("no runtime folder") << "none" << own;
    QTest::newRow("runtime folder others may enter") << "open runtime" << own;
    QTest::newRow("taken by a link to another folder") << "link" << QString();
    QTest::newRow("taken by a folder others may enter") << "open folder" << QString();
}

void TestInstanceChannel::socketOnlyInAPrivateFolder()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    const QString run = m_dir->filePath("run");
    QVERIFY(QDir().mkpath(run));
    ::chmod(QFile::encodeName(run).constData(), setup == "open runtime" ? 0777 : 0700);
    if (setup == "none")
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    const QString taken = m_dir->filePath(QStringLiteral("tmp/quillmoor-%1").arg(getuid()));
    const QString elsewhere = m_dir->filePath("elsewhere");
    if (setup == "link") {
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, taken));
    } else if (setup == "open folder") {
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir().mkpath(taken));
        ::chmod(QFile::encodeName(taken).constData(), 0777);
    }

    QCOMPARE(InstanceChannel::socketPath(),
             expected.isEmpty() ? QString() : m_dir->filePath(expected));
    InstanceChannel channel;
    QCOMPARE(channel.listen(), !expected.isEmpty());
    if (expected.isEmpty()) {
        QVERIFY(!InstanceChannel::handOver({"a.html"}));
        if (setup == "link")
            QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
        return;
    }
    struct stat folder = {};
    QCOMPARE(
        ::stat(
            QFile::encodeName(QFileInfo(InstanceChannel::socketPath()).absolutePath()).constData(),
            &folder),
        0);
    QCOMPARE(int(folder.st_mode & 0077), 0);
}

void TestInstanceChannel::everyLineIsAnswered()
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->filePath("tmp")));
    ::chmod(QFile::encodeName(m_dir->filePath("tmp")).constData(), 0700);
    InstanceChannel channel;
    QVERIFY(channel.listen());
    QSignalSpy arrived(&channel, &InstanceChannel::entriesArrived);
    QLocalSocket socket;
    socket.connectToServer(InstanceChannel::socketPath());
    QVERIFY(socket.waitForConnected(30000));
    socket.write("[\"/srv/one.html\"]\n[\"/srv/two.html\",\"https://x.example/\"]\n");
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2, 30000);
    QByteArray answers;
    QTRY_VERIFY_WITH_TIMEOUT((answers += socket.readAll()) == "ok\nok\n", 30000);
    QCOMPARE(arrived.at(0).at(0).toStringList(), QStringList({"/srv/one.html"}));
    QCOMPARE(arrived.at(1).at(0).toStringList(),
             QStringList({"/srv/two.html", "https://x.example/"}));
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
