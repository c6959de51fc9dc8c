#include "platform/ServiceThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

// The one thread the print service is asked on: calls in the order asked,
// answers on the application's thread, limits, errors, and an end that
// leaves no thread behind.
class TestServiceThread : public QObject
{
    Q_OBJECT

private slots:
    void callsRunInOrderAndAnswerOnTheCallersThread();
    void callPastItsLimitIsGivenUp();
    void errorsReachTheCaller();
    void answerForAContextGoneIsDropped();
    void endTellsTheCallAtWorkAndSkipsTheRest();
};

namespace {

// Waits in the service thread until the call is given up or released.
bool holdUntil(const ServiceThread::Call &call, const std::atomic<bool> &released)
{
    while (!call.givenUp() && !released)
        std::this_thread::sleep_for(5ms);
    return call.givenUp();
}

} // namespace

void TestServiceThread::callsRunInOrderAndAnswerOnTheCallersThread()
{
    ServiceThread service;
    QObject context;
    QList<int> ran;
    QList<int> answered;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 20; ++i) {
        service.callLater<int>(
            60s, &context,
            [i, &ran, &running, &overlapped](const ServiceThread::Call &) {
                // Never two at once: each call has the thread to itself.
                if (++running != 1)
                    overlapped = true;
                ran.append(i);
                --running;
                return i * 10;
            },
            [&answered](std::optional<int> answer, const std::exception_ptr &) {
                QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
                answered.append(answer.value_or(-1));
            });
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 20, 60000);
    QVERIFY(!overlapped);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(ran.at(i), i);
        QCOMPARE(answered.at(i), i * 10);
    }
}

void TestServiceThread::callPastItsLimitIsGivenUp()
{
    ServiceThread service;
    QObject context;
    std::atomic<bool> released{false};
    std::atomic<bool> toldGivenUp{false};
    bool answered = false;
    std::optional<int> answer = 1;
    service.callLater<int>(
        100ms, &context,
        [&](const ServiceThread::Call &call) {
            toldGivenUp = holdUntil(call, released);
            return 5;
        },
        [&](std::optional<int> value, const std::exception_ptr &) {
            answered = true;
            answer = value;
        });
    // The next call runs once the one given up has returned.
    bool nextAnswered = false;
    service.callLater<int>(
        60s, &context, [](const ServiceThread::Call &) { return 7; },
        [&](std::optional<int> value, const std::exception_ptr &) { nextAnswered = value == 7; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
    QCOMPARE(answer, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(toldGivenUp, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(nextAnswered, 60000);
}

void TestServiceThread::errorsReachTheCaller()
{
    ServiceThread service;
    QObject context;
    QString message;
    bool answered = false;
    service.callLater<int>(
        60s, &context,
        [](const ServiceThread::Call &) -> int { throw std::runtime_error("service gone"); },
        [&](std::optional<int> value, const std::exception_ptr &error) {
            answered = true;
            QVERIFY(!value);
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::runtime_error &failure) {
                message = QString::fromUtf8(failure.what());
            }
        });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
    QCOMPARE(message, QStringLiteral("service gone"));
}

void TestServiceThread::answerForAContextGoneIsDropped()
{
    ServiceThread service;
    auto context = std::make_unique<QObject>();
    std::atomic<bool> released{false};
    std::atomic<bool> finished{false};
    bool answered = false;
    service.callLater<int>(
        60s, context.get(),
        [&](const ServiceThread::Call &call) {
            holdUntil(call, released);
            finished = true;
            return 1;
        },
        [&](std::optional<int>, const std::exception_ptr &) { answered = true; });
    context.reset();
    released = true;
    QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
    // A later call's answer comes after the dropped one would have.
    QObject other;
    bool laterAnswered = false;
    service.callLater<int>(
        60s, &other, [](const ServiceThread::Call &) { return 2; },
        [&](std::optional<int>, const std::exception_ptr &) { laterAnswered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(laterAnswered, 60000);
    QVERIFY(!answered);
}

void TestServiceThread::endTellsTheCallAtWorkAndSkipsTheRest()
{
    std::atomic<bool> started{false};
    std::atomic<bool> toldEnding{false};
    std::atomic<bool> queuedRan{false};
    {
        ServiceThread service;
        QObject context;
        service.callLater<int>(
            60s, &context,
            [&](const ServiceThread::Call &call) {
                started = true;
                while (!call.ending())
                    std::this_thread::sleep_for(5ms);
                toldEnding = true;
                return 0;
            },
            [](std::optional<int>, const std::exception_ptr &) {});
        service.callLater<int>(
            60s, &context,
            [&](const ServiceThread::Call &) {
                queuedRan = true;
                return 0;
            },
            [](std::optional<int>, const std::exception_ptr &) {});
        QTRY_VERIFY_WITH_TIMEOUT(started, 60000);
    }
    // The destructor waited for the call at work, which heard of the end.
    QVERIFY(toldEnding);
    QVERIFY(!queuedRan);
}

QTEST_GUILESS_MAIN(TestServiceThread)
#include "tst_servicethread.moc"
