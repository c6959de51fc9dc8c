#include "core/AppError.h"
#include "printlist/LocalFileAdder.h"
#include "printlist/PrintListModel.h"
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
    PrintListModel list;
    list.appendEntry("/srv/a.htm");
    LocalFileAdder(dialogs, list).run();
    QStringList listed;
    for (int position = 2; position <= list.entryCount(); ++position)
        listed << list.entryText(position);
    QCOMPARE(listed, entries);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestLocalFileAdder::tooManyFilesAddsNothing()
{
    ScriptedDialogs dialogs;
    dialogs.setApplicationTitle("Quillmoor");
    dialogs.queueTooManyFiles();
    PrintListModel list;
    LocalFileAdder(dialogs, list).run();
    QCOMPARE(list.entryCount(), 0);
    QCOMPARE(dialogs.messages().size(), 1);
    const auto box = dialogs.messages().first();
    QCOMPARE(box.text, QStringLiteral("You've selected too many files to add.\r\r"
                                      "Please try adding via the \"Add All\" button."));
    QCOMPARE(box.title, QStringLiteral("Quillmoor"));
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
}

void TestLocalFileAdder::dialogIsSetUpForHtmlFiles()
{
    ScriptedDialogs dialogs;
    PrintListModel list;
    LocalFileAdder(dialogs, list).run();
    QCOMPARE(dialogs.shown().size(), 1);
    const auto &open = dialogs.shown().first();
    QCOMPARE(open.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(open.filter,
             QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|"));
    QVERIFY(open.multiSelect);
}

QTEST_MAIN(TestLocalFileAdder)
#include "tst_localfileadder.moc"
