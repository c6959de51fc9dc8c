/*
 * Tests three static helpers of QtDialogs with data-driven Qt Test rows. The helpers turn
 * bar-separated filter strings into Qt name filters, build the text an open dialog answers with,
 * and turn CR and CRLF breaks into LF. Each _data function declares columns and rows, and QTest
 * runs the slot of the same name once per row, reading the values with QFETCH.
 */
#include "app/QtDialogs.h"
#include "core/AppError.h"

#include <QTest>

class TestQtDialogs : public QObject
{
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void dialogAnswer_data();
    void dialogAnswer();
    void lineBreaksForQtDialogs_data();
    void lineBreaksForQtDialogs();
};

static QString joined(const QStringList &pieces)
{
    // Joins with a NUL character, which the multi-file answers put between the folder and each
    // name. For example, {"/srv", "a.htm"} gives "/srv", NUL, "a.htm".
    return pieces.join(QChar(0));
}

void TestQtDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    // Each description and pattern pair becomes one filter, the semicolons between patterns
    // becoming spaces and "*.*" becoming "*". The last bar may be missing, and a bare description
    // gets its pattern added in parentheses.
    QTest::newRow("html") << "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|"
                          << QStringList({"HTML Files (*.htm *.html)", "All Files (*)"});
    QTest::newRow("text") << "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
                          << QStringList({"Text Files (*.txt)", "All Files (*)"});
    QTest::newRow("no closing bar") << "Pages|*.htm" << QStringList({"Pages (*.htm)"});
}

void TestQtDialogs::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtDialogs::nameFilters(filter), qtFilters);
}

void TestQtDialogs::dialogAnswer_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("answer"); // "raises" when the names do not fit
    // One name gives a path with a single slash, even at the root. Two or more give the folder,
    // kept as "/" at the root, followed by each name, all NUL-joined.
    QTest::newRow("one file") << "/srv" << QStringList({"a.htm"}) << "/srv/a.htm";
    QTest::newRow("one file at the root") << "/" << QStringList({"a.htm"}) << "/a.htm";
    QTest::newRow("two files") << "/srv" << QStringList({"a.htm", "b.htm"})
                               << joined({"/srv", "a.htm", "b.htm"});
    QTest::newRow("two at the root")
        << "/" << QStringList({"a.htm", "b.htm"}) << joined({"/", "a.htm", "b.htm"});
    QStringList many;
    // 3000 names of 17 characters plus their separators come to over 54000 characters, far past
    // the 30000 of the "just fits" row.
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("document-%1.htm").arg(i, 4, 10, QChar('0'));
    QTest::newRow("too many names") << "/srv" << many << "raises";
    // Exactly at the room: 4 + 1 + 29995.
    QTest::newRow("just fits") << "/srv" << QStringList({QString(14997, 'a'), QString(14997, 'b')})
                               << joined({"/srv", QString(14997, 'a'), QString(14997, 'b')});
}

void TestQtDialogs::dialogAnswer()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    QFETCH(QString, answer);
    // If a row expecting a path throws, the catch compares that path to "raises" and fails. If a
    // "raises" row returns, its answer is compared to the returned path and fails.
    try {
        const QString given = QtDialogs::openAnswer(folder, names);
        QCOMPARE(given, answer);
        QVERIFY(given.size() <= Dialogs::MaxFileNameRoom);
    } catch (const AppError &error) {
        QCOMPARE(answer, QStringLiteral("raises"));
        QCOMPARE(error.number(), int(AppError::FileNamesTooLong));
    }
}

void TestQtDialogs::lineBreaksForQtDialogs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A lone CR and a CRLF each become one LF, so "a\r\n\rb\n" turns into "a\n\nb\n".
    QTest::newRow("CR CR") << "Done.\r\rPrint jobs sent."
                           << "Done.\n\nPrint jobs sent.";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    QTest::newRow("LF") << "a\nb"
                        << "a\nb";
    QTest::newRow("mixed") << "a\r\n\rb\n"
                           << "a\n\nb\n";
    QTest::newRow("none") << "plain"
                          << "plain";
}

void TestQtDialogs::lineBreaksForQtDialogs()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QtDialogs::withUnixLineBreaks(text), shown);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
