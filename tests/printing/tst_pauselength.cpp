/*
 * Table-driven test of PauseLength::fromText. It turns the pause field's text into a kind (no
 * pause, a pause or overflow) and a length in milliseconds. Each row gives the text and the
 * expected pair, and together the rows pin down parsing, rounding and range.
 */
#include "core/AppError.h"
#include "core/NumberText.h"
#include "printing/PauseLength.h"

#include <QTest>

using Kind = PauseLength::Kind;
// Registers the enum so it can be a data column and be compared by QCOMPARE.
Q_DECLARE_METATYPE(PauseLength::Kind)

class TestPauseLength : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
};

void TestPauseLength::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("milliseconds");

    // Zero is a real pause of no length, unlike text that does not parse, which gives NoPause.
    QTest::newRow("0") << "0" << Kind::Pause << 0;
    QTest::newRow("empty") << "" << Kind::NoPause << 0;
    QTest::newRow("abc") << "abc" << Kind::NoPause << 0;
    QTest::newRow("5s") << "5s" << Kind::NoPause << 0;
    QTest::newRow("blank") << " " << Kind::NoPause << 0;
    QTest::newRow("lone point") << "." << Kind::NoPause << 0;
    QTest::newRow("5") << "5" << Kind::Pause << 5000;
    QTest::newRow("blanks around") << " 5 " << Kind::Pause << 5000;
    // Seconds are rounded half to even before scaling: 2.5 gives 2 s and 3.5 gives 4 s, so the
    // results are 2000 and 4000 ms.
    QTest::newRow("2.5 to even") << "2.5" << Kind::Pause << 2000;
    QTest::newRow("3.5 to even") << "3.5" << Kind::Pause << 4000;
    QTest::newRow("32.5 to even") << "32.5" << Kind::Pause << 32000;
    QTest::newRow("32.6") << "32.6" << Kind::Pause << 33000;
    QTest::newRow("40 is a pause") << "40" << Kind::Pause << 40000;
    QTest::newRow("1e3") << "1e3" << Kind::Pause << 1000000;
    // .5 rounds to 0 s and still counts as a Pause, not NoPause.
    QTest::newRow(".5 to even") << ".5" << Kind::Pause << 0;
    QTest::newRow("plus sign") << "+7" << Kind::Pause << 7000;
    // 32767 seconds is the largest value accepted; 32767.5 rounds half to even to 32768 and so
    // overflows.
    QTest::newRow("32767") << "32767" << Kind::Pause << 32767000;
    QTest::newRow("32767.5 rounds out") << "32767.5" << Kind::Overflow << 0;
    QTest::newRow("40000") << "40000" << Kind::Overflow << 0;
    QTest::newRow("-40000") << "-40000" << Kind::Overflow << 0;
    QTest::newRow("1e400") << "1e400" << Kind::Overflow << 0;
    QTest::newRow("1e-400") << "1e-400" << Kind::Pause << 0;
    // A negative value within range is a pause with no wait, while -40000 is out of range and
    // overflows.
    QTest::newRow("-3 means no wait") << "-3" << Kind::Pause << 0;
    // A comma is not taken as a decimal point, so "2,5" does not parse.
    QTest::newRow("comma") << "2,5" << Kind::NoPause << 0;
}

void TestPauseLength::fromText()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(int, milliseconds);
    const PauseLength pause = PauseLength::fromText(text);
    QCOMPARE(pause.kind, kind);
    QCOMPARE(pause.milliseconds, milliseconds);
}

QTEST_GUILESS_MAIN(TestPauseLength)
#include "tst_pauselength.moc"
