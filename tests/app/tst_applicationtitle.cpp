#include "app/ApplicationTitle.h"
#include "app/WebSiteOpener.h"
#include "support/RecordingOpener.h"

#include <QTest>

class TestApplicationTitle : public QObject
{
    Q_OBJECT
private slots:
    void title_data();
    void title();
    void webSiteOpensOnOneDrawInAHundred_data();
    void webSiteOpensOnOneDrawInAHundred();
};

void TestApplicationTitle::title_data()
{
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("title");
    QTest::newRow("one word") << "Quillmoor"
                              << "Quillmoor";
    QTest::newRow("two words") << "Quillmoor Printer"
                               << "Quillmoor";
    QTest::newRow("four words") << "Batch HTML Page Printer"
                                << "Batch HTML Page";
    const QString longName = QStringLiteral("Alpha Bravo Charlie Delta Echo Foxtrot Golf"); // 43
    QTest::newRow("43 characters") << longName << "Alpha Bravo Charlie Delta Echo Foxtrot";
    QTest::newRow("46 characters, two cuts") << "Alphabetical Bravo Charlie Delta Echo Fox Golf"
                                             << "Alphabetical Bravo Charlie Delta Echo";
    QTest::newRow("long single word") << QString(45, QLatin1Char('x')) << QString(45, 'x');
    QTest::newRow("long first word, then blank")
        << QString(45, QLatin1Char('x')) + " y" << QString(45, 'x');
}

void TestApplicationTitle::title()
{
    QFETCH(QString, productName);
    QFETCH(QString, title);
    QCOMPARE(shortenedApplicationTitle(productName), title);
}

void TestApplicationTitle::webSiteOpensOnOneDrawInAHundred_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("opens");
    QTest::newRow("0") << 0.0 << false;
    QTest::newRow("0.059") << 0.059 << false;
    QTest::newRow("0.06 gives 7") << 0.06 << true;
    QTest::newRow("0.0699 gives 7") << 0.0699 << true;
    QTest::newRow("0.07 gives 8") << 0.07 << false;
    QTest::newRow("0.9999") << 0.9999 << false;
}

void TestApplicationTitle::webSiteOpensOnOneDrawInAHundred()
{
    QFETCH(double, draw);
    QFETCH(bool, opens);
    RecordingOpener opener;
    WebSiteOpener site(opener, [draw] { return draw; });
    QCOMPARE(site.MaybeOpenWebSite(), opens);
    QCOMPARE(opener.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(opener.opened.first(), QUrl(QString::fromLatin1(WebSiteAddress)));
}

QTEST_GUILESS_MAIN(TestApplicationTitle)
#include "tst_applicationtitle.moc"
