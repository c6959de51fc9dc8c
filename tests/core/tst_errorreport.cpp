#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "core/GuardedRoutine.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

class TestErrorReport : public QObject
{
    Q_OBJECT
private slots:
    void reportText_data();
    void reportText();
    void reportIsExclamationWithOkOnly();
    void twoFailingStepsGiveTwoReportsAndTheRoutineFinishes();
    void failingTestLeadsIntoItsGuardedSteps();
    void failedValueStepYieldsFallback();
};

void TestErrorReport::reportText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start-up") << "Invalid picture"
                              << "in Lumbra2021/08/31.Form1.Form_Load " << 106
                              << "Invalid picture\r\nin Lumbra2021/08/31.Form1.Form_Load at line "
                                 "106\r\rPlease email screenshot of this message to "
                                 "support@quillmoor.example";
    QTest::newRow("folder walk prefix")
        << "Permission denied"
        << "in Corvelle2021/08/31.AddFolder.GetSubDirectories2016 " << 1000
        << "Permission denied\r\nin Corvelle2021/08/31.AddFolder.GetSubDirectories2016 at line "
           "1000\r\rPlease email screenshot of this message to support@quillmoor.example";
    QTest::newRow("empty description")
        << ""
        << "in Lumbra2021/08/31.APrint.DoItByFile " << 100
        << "\r\nin Lumbra2021/08/31.APrint.DoItByFile at line 100\r\rPlease email screenshot "
           "of this message to support@quillmoor.example";
}

void TestErrorReport::reportText()
{
    QFETCH(QString, description);
    QFETCH(QString, location);
    QFETCH(int, label);
    QFETCH(QString, expected);
    QCOMPARE(errorReportText(location, label, description), expected);
}

void TestErrorReport::reportIsExclamationWithOkOnly()
{
    ScriptedDialogs dialogs;
    dialogs.setApplicationTitle(QStringLiteral("Quillmoor"));
    ShowErrorReport(dialogs, QStringLiteral("in X "), 100, QStringLiteral("Boom"));
    QCOMPARE(dialogs.shown().size(), 1);
    const auto &box = dialogs.shown().first();
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    QCOMPARE(box.icon, Dialogs::Icon::Exclamation);
}

void TestErrorReport::twoFailingStepsGiveTwoReportsAndTheRoutineFinishes()
{
    ScriptedDialogs dialogs;
    GuardedRoutine guard(dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.Form_Load "));
    QStringList ran;
    guard.step(100, [&] { ran << "100"; });
    guard.step(102, [&] {
        ran << "102";
        throw AppError(53, QStringLiteral("File not found"));
        ran << "after throw";
    });
    guard.step(104, [&] { ran << "104"; });
    guard.step(106, [&] { throw AppError(70, QStringLiteral("Permission denied")); });
    guard.step(108, [&] { ran << "108"; });

    QCOMPARE(ran, QStringList({"100", "102", "104", "108"}));
    const auto messages = dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).text.startsWith("File not found\r\nin Lumbra2021/08/31.Form1.Form_Load "
                                           "at line 102\r\r"));
    QVERIFY(messages.at(1).text.startsWith("Permission denied\r\nin Lumbra2021/08/31.Form1."
                                           "Form_Load at line 106\r\r"));
}

void TestErrorReport::failingTestLeadsIntoItsGuardedSteps()
{
    ScriptedDialogs dialogs;
    GuardedRoutine guard(dialogs, QStringLiteral("in X "));
    bool guardedStepRan = false;
    if (guard.test(104, []() -> bool { throw AppError(5, QStringLiteral("Bad call")); }))
        guard.step(106, [&] { guardedStepRan = true; });
    QVERIFY(guardedStepRan);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages().first().text.contains("at line 104\r\r"));

    QVERIFY(!guard.test(108, [] { return false; }));
    QCOMPARE(dialogs.messages().size(), 1);
}

void TestErrorReport::failedValueStepYieldsFallback()
{
    ScriptedDialogs dialogs;
    GuardedRoutine guard(dialogs, QStringLiteral("in X "));
    const int count = guard.value<int>(
        100, []() -> int { throw AppError(35600, QStringLiteral("Index out of bounds")); }, -1);
    QCOMPARE(count, -1);
    QCOMPARE(guard.value<int>(
                 102, [] { return 3; }, -1),
             3);
    QCOMPARE(dialogs.messages().size(), 1);
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
