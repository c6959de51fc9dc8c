#include "core/AppError.h"
#include "core/NumberText.h"

#include <QTest>

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    void integer16Errors_data();
    void integer16Errors();
};

void TestNumberText::integer16Errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error"); // 0: no error
    QTest::addColumn<int>("value");
    QTest::newRow("-1") << "-1" << 0 << -1;
    QTest::newRow("1.5") << "1.5" << 0 << 2;
    QTest::newRow("-32768") << "-32768" << 0 << -32768;
    QTest::newRow("32768") << "32768" << 6 << 0;
    QTest::newRow("letters") << "two" << 13 << 0;
    QTest::newRow("empty") << "" << 13 << 0;
}

void TestNumberText::integer16Errors()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(int, value);
    try {
        QCOMPARE(toInteger16(text), value);
        QCOMPARE(error, 0);
    } catch (const AppError &raised) {
        QCOMPARE(raised.number(), error);
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
