/*
 * Runs HotFolder on real temporary folders. start() returns an empty string on success, and
 * setWanted(n) sets how many files may be claimed. Each claim emits claimed() with the path the
 * file was placed under, while the file itself moves to claimedPath(). handBack puts a claim back
 * under its placed name, finish moves it into printed/ or failed/ and returns the new path, and
 * stop returns the rest. Every test sets the quiet time to zero before start().
 */
#include "printlist/HotFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The watched folder on its own: claims as many complete files as wanted,
// each once however many watchers share the folder, hands claims back and
// moves finished files on.
class TestHotFolder : public QObject
{
    Q_OBJECT

private slots:
    void claimsOnlyTheWantedFilesOfItsExtensions();
    void twoWatchersClaimEachFileOnce();
    void handedBackFileIsClaimedAgain();
    void finishedFilesMoveOnAndStopHandsTheRestBack();

private:
    static void put(const QString &path, const QByteArray &bytes = "<p>page</p>")
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QStringList pagesIn(const QString &folder)
    {
        // Counts only pages lying directly in folder under those names, so claimed files and those
        // in printed/ or failed/ do not appear.
        return QDir(folder).entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name);
    }
};

void TestHotFolder::claimsOnlyTheWantedFilesOfItsExtensions()
{
    QTemporaryDir dir;
    // Extensions are given without the dot.
    HotFolder folder(dir.path(), {"htm"});
    folder.setQuietTime(std::chrono::milliseconds(0));
    QSignalSpy claimed(&folder, &HotFolder::claimed);
    QCOMPARE(folder.start(), QString());
    for (const char *name : {"a.htm", "b.htm", "c.htm", "notes.txt"})
        put(dir.filePath(QString::fromLatin1(name)));
    // Two of the three pages may be claimed; notes.txt never counts.
    folder.setWanted(2);
    QTRY_VERIFY_WITH_TIMEOUT(claimed.size() >= 2, 60000);
    // No more than wanted: the third page is still where it was put.
    QCOMPARE(claimed.size(), 2);
    QCOMPARE(pagesIn(dir.path()).size(), 1);
    const QString placed = claimed.at(0).at(0).toString();
    QVERIFY2(placed.endsWith(".htm"), qPrintable(placed));
    // A claimed file is read from where its claim put it, not where it was placed.
    const QString claimedPath = folder.claimedPath(placed);
    QVERIFY(claimedPath != placed);
    QVERIFY(QFileInfo::exists(claimedPath));
    QVERIFY(!QFileInfo::exists(placed));
    // Raising the count to 5 with one page left gives exactly one more claim, 3 in all.
    folder.setWanted(5);
    QTRY_COMPARE_WITH_TIMEOUT(claimed.size(), 3, 60000);
    QVERIFY(QFileInfo::exists(dir.filePath("notes.txt")));
    folder.stop();
}

void TestHotFolder::twoWatchersClaimEachFileOnce()
{
    QTemporaryDir dir;
    HotFolder first(dir.path(), {"htm"});
    HotFolder second(dir.path(), {"htm"});
    QStringList claims;
    for (HotFolder *folder : {&first, &second}) {
        folder->setQuietTime(std::chrono::milliseconds(0));
        connect(folder, &HotFolder::claimed, this,
                [&claims](const QString &placed) { claims.append(placed); });
        QCOMPARE(folder->start(), QString());
        // Each watcher wants far more than the 30 pages, so only sharing the folder limits them.
        folder->setWanted(100);
    }
    for (int i = 0; i < 30; ++i)
        put(dir.filePath(QStringLiteral("page%1.htm").arg(i, 2, 10, QLatin1Char('0'))));
    QTRY_VERIFY_WITH_TIMEOUT(claims.size() >= 30, 60000);
    QCOMPARE(claims.size(), 30);
    QVERIFY(pagesIn(dir.path()).isEmpty());
    claims.sort();
    claims.removeDuplicates();
    // Still 30 after removing duplicates, so no page was claimed by both watchers.
    QCOMPARE(claims.size(), 30);
}

void TestHotFolder::handedBackFileIsClaimedAgain()
{
    QTemporaryDir dir;
    HotFolder folder(dir.path(), {"htm"});
    folder.setQuietTime(std::chrono::milliseconds(0));
    QSignalSpy claimed(&folder, &HotFolder::claimed);
    QCOMPARE(folder.start(), QString());
    const QString placed = dir.filePath("back.htm");
    put(placed, "BACKPAGE");
    folder.setWanted(1);
    QTRY_COMPARE_WITH_TIMEOUT(claimed.size(), 1, 60000);
    // The claim is handed back by the path it was placed under.
    folder.handBack(placed);
    // Back under the name it was placed with, whole.
    QFile file(placed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("BACKPAGE"));
    // A new setWanted after handing back lets the same page be claimed a second time.
    folder.setWanted(1);
    QTRY_COMPARE_WITH_TIMEOUT(claimed.size(), 2, 60000);
    QCOMPARE(claimed.at(1).at(0).toString(), placed);
    folder.stop();
}

void TestHotFolder::finishedFilesMoveOnAndStopHandsTheRestBack()
{
    QTemporaryDir dir;
    HotFolder folder(dir.path(), {"htm"});
    folder.setQuietTime(std::chrono::milliseconds(0));
    QSignalSpy claimed(&folder, &HotFolder::claimed);
    QCOMPARE(folder.start(), QString());
    for (const char *name : {"good.htm", "bad.htm", "later.htm"})
        put(dir.filePath(QString::fromLatin1(name)));
    folder.setWanted(3);
    QTRY_COMPARE_WITH_TIMEOUT(claimed.size(), 3, 60000);
    QString problem;
    // finish returns where the file went: printed/ under the watched folder when the flag is true,
    // failed/ when it is false.
    const QString printed = folder.finish(dir.filePath("good.htm"), true, &problem);
    QCOMPARE(printed, dir.filePath("printed/good.htm"));
    QVERIFY(QFileInfo::exists(printed));
    const QString failed = folder.finish(dir.filePath("bad.htm"), false, &problem);
    QCOMPARE(failed, dir.filePath("failed/bad.htm"));
    QVERIFY(QFileInfo::exists(failed));
    // The file not finished goes back for the next watcher.
    folder.stop();
    // stop put later.htm back. good.htm and bad.htm stay in their sub-folders and are not counted.
    QCOMPARE(pagesIn(dir.path()), QStringList{"later.htm"});
}

QTEST_GUILESS_MAIN(TestHotFolder)
#include "tst_hotfolder.moc"
