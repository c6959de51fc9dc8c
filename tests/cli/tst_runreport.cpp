#include "cli/ReportRow.h"
#include "cli/RunReport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// The report on its own: what an entry's row says for each way a document
// ends, and a report file that is written, resumed, rewritten and shared.
class TestRunReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowSaysWhatBecameOfTheEntry_data();
    void rowSaysWhatBecameOfTheEntry();
    void rowsNeverShowAPassword();
    void resumeKnowsWhatWasPrinted();
    void rewriteKeepsTheEarlierRuns();
    void addingEndsARowCutShort();

private:
    QByteArray readAll(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QByteArray m_pdf;
};

void TestRunReport::initTestCase()
{
    QFile pdf(QFINDTESTDATA("data/one-page.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    m_pdf = pdf.readAll();
}

void TestRunReport::rowSaysWhatBecameOfTheEntry_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("hasPages");
    QTest::newRow("printed") << "job" << true << "printed"
                             << "" << true;
    QTest::newRow("written") << "pdf" << false << "written"
                             << "" << true;
    QTest::newRow("error page printed") << "error-page" << true << "printed"
                                        << "http-404" << true;
    QTest::newRow("still changing") << "unsettled" << false << "written"
                                    << "unsettled" << true;
    QTest::newRow("skipped") << "skipped" << true << "skipped"
                             << "timeout" << false;
    QTest::newRow("no pages in range") << "no-pages" << true << "skipped"
                                       << "no-pages-in-range" << false;
    QTest::newRow("not rendered") << "no-pdf" << true << "failed"
                                  << "render-failed" << false;
    QTest::newRow("pdf not written") << "kept-back" << false << "failed"
                                     << "pdf-not-written" << true;
    QTest::newRow("printer refused") << "refused" << true << "failed"
                                     << "printer-refused: gone" << true;
}

void TestRunReport::rowSaysWhatBecameOfTheEntry()
{
    QFETCH(QString, ending);
    QFETCH(bool, printing);
    QFETCH(QString, outcome);
    QFETCH(QString, reason);
    QFETCH(bool, hasPages);
    PrintSession::EntryResult result;
    result.position = 4;
    result.entryText = QStringLiteral("https://quillmoor.example/a.html");
    result.outcome.url = QUrl(result.entryText);
    result.outcome.loadStarted.start();
    result.pdf = m_pdf;
    if (ending == "job") {
        result.outcome.jobId = 17;
    } else if (ending == "error-page") {
        result.outcome.loadReason = LoadReason::fromHttpStatus(404);
        result.outcome.jobId = 18;
    } else if (ending == "unsettled") {
        result.outcome.waitProblem = DocumentOutcome::WaitProblem::Unsettled;
    } else if (ending == "skipped") {
        result.outcome.loadReason = LoadReason::Kind::Timeout;
        result.skipped = true;
        result.pdf.clear();
    } else if (ending == "no-pages") {
        result.outcome.noPagesInRange = true;
        result.pdf.clear();
    } else if (ending == "no-pdf") {
        result.outcome.renderProblem = QStringLiteral("The document was not rendered");
        result.pdf.clear();
    } else if (ending == "kept-back") {
        result.keptBack = QStringLiteral("pdf-not-written");
    } else if (ending == "refused") {
        result.outcome.jobProblem = QStringLiteral("gone");
    }
    const ReportRow row =
        ReportRow::ofResult(result, printing, printing ? QString() : QStringLiteral("/p/4.pdf"));
    const QJsonObject json = row.toJson();
    QCOMPARE(json.value("index").toInt(), 4);
    QCOMPARE(json.value("outcome").toString(), outcome);
    QCOMPARE(json.value("reason").toString(), reason);
    QCOMPARE(json.contains("reason"), !reason.isEmpty());
    QCOMPARE(json.contains("pages"), hasPages);
    if (hasPages) {
        QCOMPARE(json.value("pages").toInt(), 1);
        QCOMPARE(json.value("paper").toString(), QStringLiteral("A4"));
        QCOMPARE(json.value("orientation").toString(), QStringLiteral("portrait"));
    }
    // A PDF is named only where one was written whole.
    QCOMPARE(json.contains("pdf"), outcome == "written");
    QCOMPARE(json.contains("job_id"), result.outcome.jobId > 0);
    QVERIFY(json.value("seconds").isDouble());
    QCOMPARE(row.printed(), outcome == "printed" || outcome == "written");
    QCOMPARE(row.printedNotAsAsked(), row.printed() && !reason.isEmpty());
}

void TestRunReport::rowsNeverShowAPassword()
{
    const ReportRow row = ReportRow::notReached(2, QStringLiteral("https://ann:secret@q.example/a"),
                                                ReportRow::Verdict::Stopped);
    const QByteArray json = QJsonDocument(row.toJson()).toJson();
    QVERIFY2(!json.contains("secret"), json.constData());
    QCOMPARE(row.toJson().value("outcome").toString(), QStringLiteral("stopped"));
    QVERIFY(!row.toJson().contains("seconds"));
}

void TestRunReport::resumeKnowsWhatWasPrinted()
{
    const QString path = m_dir.filePath("resume.jsonl");
    write(path, "{\"index\":1,\"entry\":\"a.htm\",\"outcome\":\"printed\"}\n"
                "{\"index\":2,\"entry\":\"b.htm\",\"outcome\":\"failed\"}\n"
                "{\"index\":3,\"entry\":\"c.htm\",\"outcome\":\"written\"}\n"
                "{\"index\":4,\"entry\":\"d.htm\",\"outco");
    RunReport report;
    QCOMPARE(report.open(path, true), QString());
    QVERIFY(report.shownDone(1, "a.htm"));
    QVERIFY(!report.shownDone(2, "b.htm"));
    QVERIFY(report.shownDone(3, "c.htm"));
    // A row cut short by a killed run tells nothing; so does another entry at a position.
    QVERIFY(!report.shownDone(4, "d.htm"));
    QVERIFY(!report.shownDone(1, "other.htm"));
    QVERIFY(report.append(ReportRow::notReached(2, "b.htm", ReportRow::Verdict::NotStarted)));
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines.at(3).endsWith("\"outco"));
    QVERIFY(lines.at(4).contains("\"not-started\""));
}

void TestRunReport::rewriteKeepsTheEarlierRuns()
{
    const QString path = m_dir.filePath("rewrite.jsonl");
    const QByteArray earlier = "{\"index\":1,\"entry\":\"a.htm\",\"outcome\":\"printed\"}\n";
    write(path, earlier);
    RunReport report;
    QCOMPARE(report.open(path, true), QString());
    ReportRow row = ReportRow::notReached(2, "b.htm", ReportRow::Verdict::Printed);
    row.jobId = 5;
    QVERIFY(report.append(row));
    row.jobState = JobState::Completed;
    QVERIFY(report.rewrite({row}));
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0) + '\n', earlier);
    QCOMPARE(QJsonDocument::fromJson(lines.at(1)).object().value("job_state").toString(),
             QStringLiteral("completed"));
    // A fresh report starts empty.
    RunReport fresh;
    QCOMPARE(fresh.open(path, false), QString());
    QVERIFY(readAll(path).isEmpty());
}

void TestRunReport::addingEndsARowCutShort()
{
    const QString path = m_dir.filePath("shared.jsonl");
    write(path, "{\"index\":1,\"entry\":\"a.htm\",\"outco");
    RunReport report;
    QCOMPARE(report.openForAdding(path), QString());
    QVERIFY(report.append(ReportRow::notReached(1, "b.htm", ReportRow::Verdict::Failed)));
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(QJsonDocument::fromJson(lines.at(1)).isObject());
    QVERIFY(RunReport().openForAdding(m_dir.path()).contains("not a regular file"));
}

QTEST_GUILESS_MAIN(TestRunReport)
#include "tst_runreport.moc"
