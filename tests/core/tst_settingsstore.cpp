#include "core/AppError.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWhenAbsent_data();
    void defaultsWhenAbsent();
    void readCreatesNothing();
    void valuesSurviveARestart_data();
    void valuesSurviveARestart();
    void writeReplacesAndKeepsOtherSettings();
    void failedWriteIsReportedOnceAndKeptInMemory();
    void defaultPathHonoursXdgConfigHome();
    void fileHoldsTheSectionAndKey();
};

// Every key of the program's table, with what a file without it reads.
static const std::pair<SettingKey, const char *> KnownKeys[] = {
    {SettingKeys::PrinterPosition, ""},    {SettingKeys::PrinterName, ""},
    {SettingKeys::PauseSeconds, "0"},      {SettingKeys::SampleList, "False"},
    {SettingKeys::FolderExtension, "htm"}, {SettingKeys::LastFolder, ""}};

void TestSettingsStore::defaultsWhenAbsent_data()
{
    QTest::addColumn<int>("key");
    for (int i = 0; i < int(std::size(KnownKeys)); ++i)
        QTest::newRow(KnownKeys[i].first.storedName) << i;
}

void TestSettingsStore::defaultsWhenAbsent()
{
    QFETCH(int, key);
    const auto &[setting, expected] = KnownKeys[key];
    QTemporaryDir dir;
    const QString path = dir.filePath("Tarnwick.ini");
    QCOMPARE(SettingsStore(path).read(setting), QString::fromLatin1(expected));
    // Files written before the table read the same: the key's stored name is kept.
    SettingsStore(path).write(QString::fromLatin1(setting.storedName), "written");
    QCOMPARE(SettingsStore(path).read(setting), QStringLiteral("written"));
}

void TestSettingsStore::readCreatesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/Tarnwick.ini");
    const SettingsStore store(path);
    QCOMPARE(store.read("Combo1", QString()), QString());
    QVERIFY(!QFile::exists(path));
}

void TestSettingsStore::valuesSurviveARestart_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("number") << "5";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("comma") << "1, 2";
    QTest::newRow("quotes and equals") << "a=\"b\"; c";
    QTest::newRow("variant lookalike") << "@Variant(x)";
    QTest::newRow("blanks kept") << "  7  ";
    QTest::newRow("backslashes") << "C:\\\\Docs\\a.htm";
    QTest::newRow("non-ascii path") << "/home/ü/日本/Samples";
    QTest::newRow("scrambled bytes") << QString::fromLatin1("\x01\x7f\xa0\xff|\x1f");
    QTest::newRow("line breaks") << "a\r\nb\rc\nd";
}

void TestSettingsStore::valuesSurviveARestart()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tarnwick.ini");
    {
        SettingsStore store(path);
        store.write("Text2", value);
    }
    const SettingsStore restarted(path);
    QCOMPARE(restarted.read(SettingKeys::PauseSeconds), value);
}

void TestSettingsStore::writeReplacesAndKeepsOtherSettings()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Tarnwick.ini"));
    store.write("Combo1", "2");
    store.write("Extension", "txt");
    store.write("Combo1", "0");
    const SettingsStore other(dir.filePath("Tarnwick.ini"));
    QCOMPARE(other.read("Combo1", QString()), QStringLiteral("0"));
    QCOMPARE(other.read("Extension", QStringLiteral("htm")), QStringLiteral("txt"));
}

void TestSettingsStore::failedWriteIsReportedOnceAndKeptInMemory()
{
    QTemporaryDir dir;
    // A regular file where the folder should be: the write cannot reach the
    // disk even for root.
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blockedPath = dir.filePath("blocked/Tarnwick.ini");
    SettingsStore store(blockedPath);
    try {
        store.write("Text2", "5");
        QFAIL("the write did not raise");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), int(AppError::PathFileAccessError));
        QVERIFY(error.description().contains("Text2"));
        QVERIFY(error.description().contains(blockedPath));
    }
    // The program goes on with what it was given; later failures are silent.
    QCOMPARE(store.read(SettingKeys::PauseSeconds), QStringLiteral("5"));
    store.write("Text2", "12");
    store.write("Extension", "txt");
    QCOMPARE(store.read(SettingKeys::PauseSeconds), QStringLiteral("12"));
    QCOMPARE(store.read("Extension", QStringLiteral("htm")), QStringLiteral("txt"));
    // The next program start finds nothing of it.
    QCOMPARE(SettingsStore(blockedPath).read(SettingKeys::PauseSeconds), QStringLiteral("0"));

    // An existing value that cannot be replaced stays on disk as it was.
    const QString path = dir.filePath("Tarnwick.ini");
    SettingsStore writable(path);
    writable.write("Text2", "3");
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path)); // a folder in the file's place
    try {
        writable.write("Text2", "9");
        QFAIL("the write did not raise");
    } catch (const AppError &) {
    }
    QCOMPARE(writable.read(SettingKeys::PauseSeconds), QStringLiteral("9"));
    QVERIFY(SettingsStore(path).read(SettingKeys::PauseSeconds) != QStringLiteral("9"));
}

void TestSettingsStore::defaultPathHonoursXdgConfigHome()
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const QString path = SettingsStore::defaultPath();
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, dir.path() + QStringLiteral("/Tarnwick.ini"));
}

void TestSettingsStore::fileHoldsTheSectionAndKey()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Tarnwick.ini"));
    store.write("LastFolder", "/srv/docs");
    QFile file(dir.filePath("Tarnwick.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("[Quillmoor]"), content.constData());
    QVERIFY2(content.contains("LastFolder=/srv/docs"), content.constData());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
