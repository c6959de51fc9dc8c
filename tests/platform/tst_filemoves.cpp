#include "platform/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Moves that never replace a file, on the file system the tests run on.
class TestFileMoves : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void moveNeverReplaces_data();
    void moveNeverReplaces();
    void intoFolderFindsAFreeName();
    void namesFitTheLimit_data();
    void namesFitTheLimit();

private:
    QString write(const QString &name, const QByteArray &content);
    QByteArray read(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileMoves::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestFileMoves::write(const QString &name, const QByteArray &content)
{
    QFile file(m_dir->filePath(name));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return file.fileName();
}

QByteArray TestFileMoves::read(const QString &name) const
{
    QFile file(m_dir->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void TestFileMoves::moveNeverReplaces_data()
{
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("sourceThere");
    QTest::addColumn<int>("result");
    QTest::newRow("free name") << false << true << int(FileMoves::Result::Moved);
    QTest::newRow("name taken") << true << true << int(FileMoves::Result::TargetTaken);
    QTest::newRow("moved away before") << false << false << int(FileMoves::Result::SourceGone);
}

void TestFileMoves::moveNeverReplaces()
{
    QFETCH(bool, targetThere);
    QFETCH(bool, sourceThere);
    QFETCH(int, result);
    if (sourceThere)
        write("in/doc.html", "SOURCE");
    if (targetThere)
        write("out/doc.html", "EARLIER");
    QVERIFY(QDir().mkpath(m_dir->filePath("out")));
    const FileMoves::Outcome moved = FileMoves::moveWithoutReplacing(
        m_dir->filePath("in/doc.html"), m_dir->filePath("out/doc.html"));
    QCOMPARE(int(moved.result), result);
    QCOMPARE(read("out/doc.html"), QByteArray(targetThere   ? "EARLIER"
                                              : sourceThere ? "SOURCE"
                                                            : "(missing)"));
    // Nothing moved means nothing lost: the source stays.
    if (sourceThere && targetThere)
        QCOMPARE(read("in/doc.html"), QByteArray("SOURCE"));
}

void TestFileMoves::intoFolderFindsAFreeName()
{
    write("done/report.html", "FIRST");
    write("done/report-2.html", "SECOND");
    const QString third = write("report.html", "THIRD");
    QString problem;
    const QString moved = FileMoves::moveIntoFolder(third, m_dir->filePath("done"), &problem);
    QCOMPARE(moved, m_dir->filePath("done/report-3.html"));
    QCOMPARE(read("done/report.html"), QByteArray("FIRST"));
    QCOMPARE(read("done/report-2.html"), QByteArray("SECOND"));
    QCOMPARE(read("done/report-3.html"), QByteArray("THIRD"));
    QVERIFY(FileMoves::moveIntoFolder(third, m_dir->filePath("done"), &problem).isEmpty());
    QVERIFY(!problem.isEmpty());
}

void TestFileMoves::namesFitTheLimit_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("fitted");
    QTest::newRow("short") << QByteArray("memo.html") << 1 << QByteArray("memo.html");
    QTest::newRow("short, numbered") << QByteArray("memo.html") << 3 << QByteArray("memo-3.html");
    QTest::newRow("long: the middle goes, the extension stays")
        << QByteArray("a" + QByteArray(20, 'b') + "c.html") << 1 << QByteArray("abbbbbbbbbbc.html");
    QTest::newRow("long, numbered: the end makes room")
        << QByteArray(20, 'x') + ".html" << 12 << QByteArray(9, 'x') + "-12.html";
    // "é" is two bytes: never cut between them.
    QTest::newRow("never inside a character")
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x.html") << 1
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x.html");
}

void TestFileMoves::namesFitTheLimit()
{
    QFETCH(QByteArray, name);
    QFETCH(int, number);
    QFETCH(QByteArray, fitted);
    const qsizetype limit = 17;
    const QByteArray made = number == 1 ? FileMoves::fittedName(name, limit)
                                        : FileMoves::numberedName(name, number, limit);
    QCOMPARE(made, fitted);
    QVERIFY(made.size() <= limit);
}

QTEST_GUILESS_MAIN(TestFileMoves)
#include "tst_filemoves.moc"
