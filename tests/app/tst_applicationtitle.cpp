/*
 * Data-driven test of shortenedApplicationTitle: each row gives a product name and the title it
 * must become.
 */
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
};

void TestApplicationTitle::title_data()
{
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("title");
    // These rows expect the last word to be dropped from a name of two or more words, and a single
    // word to be kept whole.
    QTest::newRow("one word") << "Quillmoor"
                              << "Quillmoor";
    QTest::newRow("two words") << "Quillmoor Printer"
                               << "Quillmoor";
    QTest::newRow("four words") << "Batch HTML Page Printer"
                                << "Batch HTML Page";
    const QString longName = QStringLiteral("Alpha Bravo Charlie Delta Echo Foxtrot Golf"); // 43
    QTest::newRow("43 characters") << longName << "Alpha Bravo Charlie Delta Echo Foxtrot";
    // After one cut this name is still 41 characters long, so the row expects a second word to go
    // as well.
    QTest::newRow("46 characters, two cuts") << "Alphabetical Bravo Charlie Delta Echo Fox Golf"
                                             << "Alphabetical Bravo Charlie Delta Echo";
    // A single word has nothing to drop, so all 45 characters stay.
    QTest::newRow("long single word") << QString(45, QLatin1Char('x')) << QString(45, 'x');
    // Here the later word goes and the long first word remains on its own.
    QTest::newRow("long first word, then blank")
        << QString(45, QLatin1Char('x')) + " y" << QString(45, 'x');
}

void TestApplicationTitle::title()
{
    QFETCH(QString, productName);
    QFETCH(QString, title);
    QCOMPARE(shortenedApplicationTitle(productName), title);
}

QTEST_GUILESS_MAIN(TestApplicationTitle)
#include "tst_applicationtitle.moc"
