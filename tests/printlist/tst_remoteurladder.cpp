#include "printlist/PrintListModel.h"
#include "printlist/RemoteUrlAdder.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

class TestRemoteUrlAdder : public QObject
{
    Q_OBJECT
private slots:
    void answerIsAddedAsTyped_data();
    void answerIsAddedAsTyped();
    void sameAddressTwiceGivesTwoRows();
};

void TestRemoteUrlAdder::answerIsAddedAsTyped_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("cancel or empty") << "" << QStringList();
    QTest::newRow("address") << "https://www.quillmoor.example/a.html"
                             << QStringList({"https://www.quillmoor.example/a.html"});
    QTest::newRow("blanks only") << "   " << QStringList({"   "});
    QTest::newRow("blanks around") << "  localhost/x  " << QStringList({"  localhost/x  "});
    QTest::newRow("bare host") << "localhost" << QStringList({"localhost"});
    QTest::newRow("local path") << "/tmp/a b.htm" << QStringList({"/tmp/a b.htm"});
}

void TestRemoteUrlAdder::answerIsAddedAsTyped()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, entries);
    ScriptedDialogs dialogs;
    dialogs.setApplicationTitle("Quillmoor");
    dialogs.queueInput(answer);
    PrintListModel list;
    RemoteUrlAdder(dialogs, list).run();

    QCOMPARE(dialogs.shown().size(), 1);
    const auto &box = dialogs.shown().first();
    QCOMPARE(box.kind, ScriptedDialogs::Shown::Kind::Input);
    QCOMPARE(box.text, QStringLiteral("Enter website address to add: "));
    QCOMPARE(box.title, QStringLiteral("Quillmoor"));
    QCOMPARE(box.defaultText, QString());

    QStringList listed;
    for (int position = 1; position <= list.entryCount(); ++position)
        listed << list.entryText(position);
    QCOMPARE(listed, entries);
}

void TestRemoteUrlAdder::sameAddressTwiceGivesTwoRows()
{
    ScriptedDialogs dialogs;
    PrintListModel list;
    list.appendEntry("/first.htm");
    for (int press = 0; press < 2; ++press) {
        dialogs.queueInput("http://localhost/a");
        RemoteUrlAdder(dialogs, list).run();
    }
    QCOMPARE(list.entryCount(), 3);
    QCOMPARE(list.entryText(2), QStringLiteral("http://localhost/a"));
    QCOMPARE(list.entryText(3), QStringLiteral("http://localhost/a"));
    QVERIFY(dialogs.messages().isEmpty());
}

QTEST_MAIN(TestRemoteUrlAdder)
#include "tst_remoteurladder.moc"
