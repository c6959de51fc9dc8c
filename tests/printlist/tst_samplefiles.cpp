#include "core/SettingsStore.h"
#include "platform/PosixFileSystem.h"
#include "printlist/PrintListModel.h"
#include "printlist/SampleFiles.h"
#include "support/ListEntries.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The sample files without the window: the list recorded once (scrambled
// as stored files have it), each sample added once, samples removed from
// the list or from disk, the installed tree's folder, and the question
// whether to open the folder.
class TestSampleFiles : public QObject
{
    Q_OBJECT
private slots:
    void scramble_data();
    void scramble();
    void recordedListIsNotRefreshed();
    void addedTwiceAddsEachOnce();
    void installedTreeHasItsSamplesInShare();
    void deletedOrRemovedSamples();
    void openFolderQuestion_data();
    void openFolderQuestion();
};

namespace {

QString codes(const QString &text)
{
    QStringList list;
    for (const QChar c : text)
        list << QString::number(c.unicode());
    return list.join(' ');
}

void writeSample(const QString &programFolder, const QString &name)
{
    QDir().mkpath(programFolder + "/Samples");
    QFile file(programFolder + "/Samples/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>sample</p>");
}

// The samples of a program folder, with settings and dialogs of their own.
struct Samples
{
    explicit Samples(const QString &programFolder)
        : settings(programFolder + "/config/Tarnwick.ini"),
          samples(dialogs, settings, files, opener, programFolder)
    {
        list.addColumn(QStringLiteral("HTML File(s)"));
    }

    ScriptedDialogs dialogs;
    SettingsStore settings;
    PosixFileSystem files;
    RecordingOpener opener;
    PrintListModel list;
    SampleFiles samples;
};

} // namespace

void TestSampleFiles::scramble_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambledCodes");
    QTest::newRow("empty") << ""
                           << "";
    // a+b = 97+98, b+r = 98+114, c+i = 99+105
    QTest::newRow("shorter than the word") << "abc"
                                           << "195 212 204";
    // Nine characters: the ninth pairs with the word's first letter again.
    QTest::newRow("longer than the word") << "AAAAAAAAA"
                                          << "163 179 170 175 165 173 166 165 163";
    // The bytes of "é" are 195 and 169: 195+98 and 169+114 pass 255.
    QTest::newRow("sums crossing 255") << "é"
                                       << "38 28";
}

void TestSampleFiles::scramble()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambledCodes);
    const QString word = QString::fromLatin1(SampleFiles::ScramblingWord);
    const QString scrambled = SampleFiles::ScrambleText(plain, word);
    QCOMPARE(codes(scrambled), scrambledCodes);
    QCOMPARE(SampleFiles::UnscrambleText(scrambled, word), plain);
    for (const QChar c : scrambled)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);

    const QString path = QStringLiteral("/home/zoë/文書/Samples/Letter ü.html|/srv/a.htm");
    QCOMPARE(SampleFiles::UnscrambleText(SampleFiles::ScrambleText(path, word), word), path);
}

void TestSampleFiles::recordedListIsNotRefreshed()
{
    QTemporaryDir program;
    writeSample(program.path(), "b.html");
    writeSample(program.path(), "a.html");
    Samples samples(program.path());
    samples.samples.RecordSampleList();
    const QString recorded =
        SampleFiles::UnscrambleText(samples.settings.read("Snapshot", QString()),
                                    QString::fromLatin1(SampleFiles::ScramblingWord));
    QCOMPARE(recorded, program.path() + "/Samples/a.html|" + program.path() + "/Samples/b.html");
    writeSample(program.path(), "c.html"); // too late to be recorded
    samples.dialogs.queueAnswer(Dialogs::Answer::No);
    samples.samples.addSampleFiles(samples.list);
    QCOMPARE(listEntries(samples.list),
             QStringList({program.path() + "/Samples/a.html", program.path() + "/Samples/b.html"}));
}

void TestSampleFiles::addedTwiceAddsEachOnce()
{
    QTemporaryDir program;
    writeSample(program.path(), "a.html");
    writeSample(program.path(), "b.html");
    Samples samples(program.path());
    samples.samples.RecordSampleList();
    samples.list.appendEntry("/elsewhere.htm");
    samples.samples.addSampleFiles(samples.list);
    samples.samples.addSampleFiles(samples.list);
    QCOMPARE(listEntries(samples.list),
             QStringList({"/elsewhere.htm", program.path() + "/Samples/a.html",
                          program.path() + "/Samples/b.html"}));
    QCOMPARE(samples.dialogs.messages().size(), 2); // the question, both times
}

void TestSampleFiles::installedTreeHasItsSamplesInShare()
{
    // bin/quillmoor with share/quillmoor/Samples, as "cmake --install" lays it out.
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    const QString share = prefix.filePath("share/quillmoor");
    QVERIFY(QDir().mkpath(bin));
    writeSample(share, "a.html");
    Samples samples(bin);
    QCOMPARE(samples.samples.samplesFolder(), share + "/Samples");
    samples.samples.RecordSampleList();
    samples.dialogs.queueAnswer(Dialogs::Answer::No);
    samples.samples.addSampleFiles(samples.list);
    QCOMPARE(listEntries(samples.list), QStringList({share + "/Samples/a.html"}));
}

void TestSampleFiles::deletedOrRemovedSamples()
{
    QTemporaryDir program;
    writeSample(program.path(), "a.html");
    writeSample(program.path(), "b.html");
    Samples samples(program.path());
    samples.samples.RecordSampleList();
    samples.samples.addSampleFiles(samples.list);
    // The user removes the first from the list and deletes the second from disk.
    samples.list.removeEntry(1);
    QFile::remove(program.path() + "/Samples/b.html");
    samples.samples.addSampleFiles(samples.list);
    QCOMPARE(listEntries(samples.list),
             QStringList({program.path() + "/Samples/b.html", program.path() + "/Samples/a.html"}));
    QCOMPARE(samples.dialogs.messages().size(), 2);
}

void TestSampleFiles::openFolderQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes opens the folder") << true;
    QTest::newRow("No leaves it closed") << false;
}

void TestSampleFiles::openFolderQuestion()
{
    QFETCH(bool, yes);
    QTemporaryDir program; // no Samples folder at all: nothing is added, the question stays
    Samples samples(program.path());
    samples.samples.RecordSampleList();
    samples.dialogs.queueAnswer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    samples.samples.addSampleFiles(samples.list);
    QCOMPARE(samples.list.entryCount(), 0);
    const auto messages = samples.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Would you like this software to open the folder where these sample "
                            "files are stored (so that you can view them before working with "
                            "them)?"));
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(messages.first().icon, Dialogs::Icon::None);
    QCOMPARE(samples.opener.opened,
             yes ? QList<QUrl>({QUrl::fromLocalFile(program.path() + "/Samples/")})
                 : QList<QUrl>());
}

QTEST_GUILESS_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
