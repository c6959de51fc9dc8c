#include "printlist/ListFileText.h"

#include <QTest>

// The lines of a list file as entries: every line ending, the encodings a
// list file comes in, and batches that split lines nowhere.
class TestListFileText : public QObject
{
    Q_OBJECT

private slots:
    void linesBecomeEntries_data();
    void linesBecomeEntries();
};

void TestListFileText::linesBecomeEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("batch");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty file") << QByteArray() << 10 << QStringList();
    QTest::newRow("one line without an ending")
        << QByteArray("a.htm") << 10 << QStringList{"a.htm"};
    QTest::newRow("final LF starts no line")
        << QByteArray("a.htm\nb.htm\n") << 10 << QStringList{"a.htm", "b.htm"};
    QTest::newRow("CRLF, CR and LF alike")
        << QByteArray("a\r\nb\rc\nd") << 10 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("blank lines kept in their place")
        << QByteArray("a\n\n  \nb") << 10 << QStringList{"a", "", "  ", "b"};
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF"
                                                       "caf\xC3\xA9.htm\n")
                                         << 10 << QStringList{"café.htm"};
    QTest::newRow("a mark on a later line is content")
        << QByteArray("a\n\xEF\xBB\xBF"
                      "b")
        << 10 << QStringList{"a", QChar(0xFEFF) + QStringLiteral("b")};
    QTest::newRow("Windows-1252 when not UTF-8")
        << QByteArray("caf\xE9 \x80.htm\r\n") << 10 << QStringList{"café €.htm"};
    QTest::newRow("batches of one")
        << QByteArray("a\r\nb\rc\nd\n") << 1 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("batches of two across CR lines")
        << QByteArray("a\nb\nc\rd\ne") << 2 << QStringList{"a", "b", "c", "d", "e"};
}

void TestListFileText::linesBecomeEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, batch);
    QFETCH(QStringList, entries);
    ListFileText text(bytes);
    QStringList read;
    int batches = 0;
    while (!text.atEnd()) {
        const QStringList next = text.nextEntries(batch);
        QVERIFY(next.size() <= batch);
        read += next;
        QVERIFY2(++batches <= entries.size() + 1, "the text never ends");
    }
    QCOMPARE(read, entries);
    QVERIFY(text.nextEntries(batch).isEmpty());
}

QTEST_GUILESS_MAIN(TestListFileText)
#include "tst_listfiletext.moc"
