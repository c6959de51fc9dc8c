#include "platform/BoundedWait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

class TestBoundedWait : public QObject
{
    Q_OBJECT
private slots:
    void endsWhenWokenWithConditionTrue();
    void givesUpAtTheLimit();
    void pollsTheCondition();
};

void TestBoundedWait::endsWhenWokenWithConditionTrue()
{
    BoundedWait wait(10s);
    bool done = false;
    QTimer::singleShot(10, &wait, [&] {
        done = true;
        wait.wake();
    });
    QVERIFY(wait.until([&] { return done; }));
}

void TestBoundedWait::givesUpAtTheLimit()
{
    BoundedWait wait(50ms);
    QVERIFY(!wait.until([] { return false; }));
    // The limit is shared: a second wait on the same object ends at once.
    QVERIFY(!wait.until([] { return false; }));
}

void TestBoundedWait::pollsTheCondition()
{
    BoundedWait wait(10s);
    int tests = 0;
    QVERIFY(wait.until([&] { return ++tests == 3; }, 5ms));
}

QTEST_GUILESS_MAIN(TestBoundedWait)
#include "tst_boundedwait.moc"
