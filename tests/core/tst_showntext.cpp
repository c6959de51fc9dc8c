#include "core/ShownText.h"

#include <QTest>

// Entries as people see them: no password, no control characters.
class TestShownText : public QObject
{
    Q_OBJECT
private slots:
    void passwordsAreLeftOut_data();
    void passwordsAreLeftOut();
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
};

void TestShownText::passwordsAreLeftOut_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "http://bob:hunter2@host/a b.html?x=1"
                                       << "http://bob@host/a b.html?x=1";
    QTest::newRow("password with an @ encoded, and a port") << "https://bob:p%40ss@host:8443/"
                                                            << "https://bob@host:8443/";
    QTest::newRow("user alone") << "http://bob@host/"
                                << "http://bob@host/";
    QTest::newRow("@ in the path only") << "http://host/a:b@c"
                                        << "http://host/a:b@c";
    QTest::newRow("local path") << "/srv/a:b@c.html"
                                << "/srv/a:b@c.html";
    QTest::newRow("no address") << ""
                                << "";
}

void TestShownText::passwordsAreLeftOut()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QCOMPARE(ShownText::withoutPassword(entry), shown);
}

void TestShownText::controlCharactersAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "café.html"
                           << "café.html";
    QTest::newRow("terminal title") << "\x1b]0;owned\x07.html"
                                    << "\\x1b]0;owned\\x07.html";
    QTest::newRow("colour") << "\x1b[31mred"
                            << "\\x1b[31mred";
    QTest::newRow("line break and C1") << QString("a\nb") + QChar(0x9b) << "a\\x0ab\\x9b";
}

void TestShownText::controlCharactersAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownText::forTerminal(text), shown);
}

QTEST_APPLESS_MAIN(TestShownText)
#include "tst_showntext.moc"
