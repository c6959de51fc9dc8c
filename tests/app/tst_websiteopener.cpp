/*
 * Checks that WebSiteOpener opens its address only for draws in a narrow band, with the draw given
 * by a lambda and the opener recording each address.
 */
#include "app/WebSiteOpener.h"
#include "support/RecordingOpener.h"

#include <QTest>

class TestWebSiteOpener : public QObject
{
    Q_OBJECT
private slots:
    void webSiteOpensOnOneDrawInAHundred_data();
    void webSiteOpensOnOneDrawInAHundred();
};

void TestWebSiteOpener::webSiteOpensOnOneDrawInAHundred_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("opens");
    // As the row names say, draws from 0.06 up to but not including 0.07 give 7 and open. 0.059,
    // 0.07 and both ends of the range do not open.
    QTest::newRow("0") << 0.0 << false;
    QTest::newRow("0.059") << 0.059 << false;
    QTest::newRow("0.06 gives 7") << 0.06 << true;
    QTest::newRow("0.0699 gives 7") << 0.0699 << true;
    QTest::newRow("0.07 gives 8") << 0.07 << false;
    QTest::newRow("0.9999") << 0.9999 << false;
}

void TestWebSiteOpener::webSiteOpensOnOneDrawInAHundred()
{
    QFETCH(double, draw);
    QFETCH(bool, opens);
    RecordingOpener opener;
    WebSiteOpener site(opener, [draw] { return draw; });
    // The return value and the number of recorded openings must agree, and an opening must be of
    // WebSiteAddress.
    QCOMPARE(site.MaybeOpenWebSite(), opens);
    QCOMPARE(opener.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(opener.opened.first(), QUrl(QString::fromLatin1(WebSiteAddress)));
}

QTEST_GUILESS_MAIN(TestWebSiteOpener)
#include "tst_websiteopener.moc"
