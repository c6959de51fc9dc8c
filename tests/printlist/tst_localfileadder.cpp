#include "core/AppError.h"
#include "platform/QtDialogs.h"
#include "printlist/LocalFileAdder.h"
#include "printlist/PrintList.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

class TestLocalFileAdder : public QObject
{
    Q_OBJECT
private slots:
    void answerShapes_data();
    void answerShapes();
    void tooManyFilesAddsNothing();
    void dialogIsSetUpForHtmlFiles();
    void nameFilters_data();
    void nameFilters();
    void dialogAnswer_data();
    void dialogAnswer();
};

static QString joined(const QStringList &pieces)
{
    return pieces.join(QChar(0));
}

void TestLocalFileAdder::answerShapes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("cancel") << "" << QStringList();
    QTest::newRow("one file, as given") << "/srv//docs/a.htm" << QStringList({"/srv//docs/a.htm"});
    QTest::newRow("three in a folder")
        << joined({"/srv/docs", "a.htm", "b.html", "c d.htm"})
        << QStringList({"/srv/docs/a.htm", "/srv/docs/b.html", "/srv/docs/c d.htm"});
    QTest::newRow("root folder with its separator")
        << joined({"/", "a.htm", "b.htm", "c.htm"}) << QStringList({"/a.htm", "/b.htm", "/c.htm"});
    QTest::newRow("same file twice")
        << joined({"/srv", "a.htm", "a.htm"}) << QStringList({"/srv/a.htm", "/srv/a.htm"});
    QTest::newRow("non-ascii names")
        << joined({"/srv/Grüße", "日本.htm"}) << QStringList({"/srv/Grüße/日本.htm"});
}

void TestLocalFileAdder::answerShapes()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, entries);
    ScriptedDialogs dialogs;
    dialogs.queueOpenAnswer(answer);
    PrintList list;
    list.AppendEntry("/srv/a.htm");
    LocalFileAdder(dialogs, list).run();
    QStringList listed;
    for (int position = 2; position <= list.EntryCount(); ++position)
        listed << list.EntryText(position);
    QCOMPARE(listed, entries);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestLocalFileAdder::tooManyFilesAddsNothing()
{
    ScriptedDialogs dialogs;
    dialogs.setApplicationTitle("Quillmoor");
    dialogs.queueTooManyFiles();
    PrintList list;
    LocalFileAdder(dialogs, list).run();
    QCOMPARE(list.EntryCount(), 0);
    QCOMPARE(dialogs.messages().size(), 1);
    const auto &box = dialogs.messages().first();
    QCOMPARE(box.text, QStringLiteral("You've selected too many files to add.\r\r"
                                      "Please try adding via the \"Add All\" button."));
    QCOMPARE(box.title, QStringLiteral("Quillmoor"));
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
}

void TestLocalFileAdder::dialogIsSetUpForHtmlFiles()
{
    ScriptedDialogs dialogs;
    PrintList list;
    LocalFileAdder(dialogs, list).run();
    QCOMPARE(dialogs.shown().size(), 1);
    const auto &open = dialogs.shown().first();
    QCOMPARE(open.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(open.filter,
             QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|"));
    QVERIFY(open.multiSelect);
}

void TestLocalFileAdder::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    QTest::newRow("html") << "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|"
                          << QStringList({"HTML Files (*.htm *.html)", "All Files (*)"});
    QTest::newRow("text") << "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
                          << QStringList({"Text Files (*.txt)", "All Files (*)"});
    QTest::newRow("no closing bar") << "Pages|*.htm" << QStringList({"Pages (*.htm)"});
}

void TestLocalFileAdder::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtDialogs::nameFilters(filter), qtFilters);
}

void TestLocalFileAdder::dialogAnswer_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("answer"); // "raises" when the names do not fit
    QTest::newRow("one file") << "/srv" << QStringList({"a.htm"}) << "/srv/a.htm";
    QTest::newRow("one file at the root") << "/" << QStringList({"a.htm"}) << "/a.htm";
    QTest::newRow("two files") << "/srv" << QStringList({"a.htm", "b.htm"})
                               << joined({"/srv", "a.htm", "b.htm"});
    QTest::newRow("two at the root")
        << "/" << QStringList({"a.htm", "b.htm"}) << joined({"/", "a.htm", "b.htm"});
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("document-%1.htm").arg(i, 4, 10, QChar('0'));
    QTest::newRow("too many names") << "/srv" << many << "raises";
    // Exactly at the room: 4 + 1 + 29995.
    QTest::newRow("just fits") << "/srv" << QStringList({QString(14997, 'a'), QString(14997, 'b')})
                               << joined({"/srv", QString(14997, 'a'), QString(14997, 'b')});
}

void TestLocalFileAdder::dialogAnswer()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    QFETCH(QString, answer);
    try {
        const QString given = QtDialogs::openAnswer(folder, names);
        QCOMPARE(given, answer);
        QVERIFY(given.size() <= Dialogs::MaxFileNameRoom);
    } catch (const AppError &error) {
        QCOMPARE(answer, QStringLiteral("raises"));
        QCOMPARE(error.number(), int(AppError::FileNamesTooLong));
    }
}

QTEST_MAIN(TestLocalFileAdder)
#include "tst_localfileadder.moc"
