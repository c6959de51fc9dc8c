/*
 * Qt Test suite that drives DocumentPrinter from start to finish. Each test writes pages into a
 * temporary folder or serves them from a TestWebServer, sends them through renderNow or
 * printEntry, and then checks the outcome fields, the PDF text read back by pdfText and the jobs
 * gathered by RecordingPrinters. renderNow turns the asynchronous documentRendered signal into a
 * blocking call. printEntry adds the hand-off to Printers::submitPdf, so each test goes through
 * the same steps as a print run. Tests that pass comingNext let the printer load later entries
 * early. ProcessTree counts, inspects and kills the browser and renderer processes the engine
 * starts.
 */
#include "printing/DocumentPrinter.h"
#include "support/EngineTestMain.h"
#include "support/PdfText.h"
#include "support/ProcessTree.h"
#include "support/RecordingPrinters.h"
#include "support/TestWebServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>

// Renders an entry and waits for its document.
static RenderEngine::RenderedDocument renderNow(DocumentPrinter &engine, const QString &entry,
                                                const QStringList &comingNext = {})
{
    // Filled only by the lambda below, which is also the only place the loop is quit, so by the
    // return it holds the document the engine emitted.
    RenderEngine::RenderedDocument rendered;
    // The loop is the connection's context object, so the connection ends when the loop is
    // destroyed on return; a later documentRendered from the same engine then cannot write into
    // this dead local.
    QEventLoop loop;
    QObject::connect(&engine, &DocumentPrinter::documentRendered, &loop,
                     [&](const RenderEngine::RenderedDocument &document) {
                         rendered = document;
                         loop.quit();
                     });
    // render only starts the work. The result comes back through documentRendered while
    // loop.exec() runs the event loop, which is why the connection is made before this call.
    engine.render(entry, comingNext);
    loop.exec();
    return rendered;
}

// Renders an entry and hands its PDF to the printers, as a print run does.
static DocumentOutcome printEntry(DocumentPrinter &engine, Printers &printers, const QString &entry,
                                  const QStringList &comingNext = {})
{
    // Copied so the job fields can be added to the render outcome without touching the rendered
    // document itself.
    const RenderEngine::RenderedDocument rendered = renderNow(engine, entry, comingNext);
    DocumentOutcome outcome = rendered.outcome;
    // An empty PDF means there is nothing to print: the outcome goes back with its job fields
    // untouched and the printers never see a job. documentThatCannotBeRenderedIsReported relies on
    // this.
    if (rendered.pdf.isEmpty())
        return outcome;
    QEventLoop loop;
    // Guards the case where submitPdf calls back before returning, as it may when no printer can
    // take the job. QEventLoop::exec clears an earlier quit, so without this flag exec would wait
    // forever.
    bool answered = false;
    // The loop is passed as the callback's context. The callback records the job id and the
    // problem text, either of which the caller checks through jobAccepted or jobProblem.
    printers.submitPdf(rendered.pdf, entry, &loop, [&](int jobId, const QString &problem) {
        outcome.jobId = jobId;
        outcome.jobProblem = problem;
        answered = true;
        loop.quit();
    });
    if (!answered)
        loop.exec();
    return outcome;
}

// Registers Reply as a metatype so it can be a QTest data column, as in
// failingEntryInFlightLeavesItsNeighboursAlone_data.
Q_DECLARE_METATYPE(TestWebServer::Reply)

class TestDocumentPrinter : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs private slots in the order they are declared. Each slot whose name ends in _data
    // supplies the rows for the slot of the same name without it, and initTestCase runs once
    // before all of them.
    void initTestCase();
    void urlForEntry_data();
    void urlForEntry();
    void loadedDocumentIsPrintedOnce_data();
    void loadedDocumentIsPrintedOnce();
    void missingFilePrintsTheEnginesErrorPage();
    void scriptsFinishTheirWorkBeforeThePrint();
    void printFailureIsToldAndPrintingGoesOn();
    void pageDialogsAndWindowsDoNotStopPrinting();
    void pageThatNeverFinishesIsPrintedAtTheLimit();
    void entriesThatNameNothing_data();
    void entriesThatNameNothing();
    void pageThatLaterTriesToLeaveIsPrintedAsLoaded();
    void localScriptsCannotReadOtherFiles();
    void entryNotLoadedInTimeNeverPrintsThePreviousDocument_data();
    void entryNotLoadedInTimeNeverPrintsThePreviousDocument();
    void stuckPageIsDiscardedAndTheNextEntryPrints_data();
    void stuckPageIsDiscardedAndTheNextEntryPrints();
    void rendererThatEndsStopsTheWaitAtOnce_data();
    void rendererThatEndsStopsTheWaitAtOnce();
    void documentThatCannotBeRenderedIsReported();
    void lateWebFontIsWaitedFor();
    void releasedPageLeavesNoRenderer();
    void entriesInFlightArePrintedInListOrder_data();
    void entriesInFlightArePrintedInListOrder();
    void failingEntryInFlightLeavesItsNeighboursAlone_data();
    void failingEntryInFlightLeavesItsNeighboursAlone();
    void pageIsReplacedAfterItsDocuments();
    void lateAnswersLeaveTheNextEntryAlone_data();
    void lateAnswersLeaveTheNextEntryAlone();
    void failuresNameTheirCause_data();
    void failuresNameTheirCause();
    void redirectedEntryKnowsWhereItEnded();
    void currentWebFeaturesPrint_data();
    void currentWebFeaturesPrint();
    void pdfIsTaggedAndTitled_data();
    void pdfIsTaggedAndTitled();
    void pageMarginsOfTheDocumentWin();
    void browserRunsAtTheProgramsPriority();

private:
    // Helper that writes a named HTML page into m_dir and returns its path.
    QString writePage(const QString &name, const QString &body);
    // One temporary folder shared by every test. Names such as before.htm or feature.htm are
    // rewritten by each data row and each test, and the folder is removed along with the test
    // object.
    QTemporaryDir m_dir;
};

void TestDocumentPrinter::initTestCase()
{
    // If initTestCase fails, QtTest runs none of the tests, which all need this folder to write
    // into.
    QVERIFY(m_dir.isValid());
}

QString TestDocumentPrinter::writePage(const QString &name, const QString &body)
{
    // The name may hold subfolders, as in docs/library/reader.htm, but these are not created here;
    // callers must make them first.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // On failure the empty string is returned, and callers catch it with QVERIFY(!path.isEmpty()).
    // WriteOnly truncates any earlier file of the same name.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The body is inserted unescaped, so markup and scripts pass straight into the page. The utf-8
    // meta makes non-ASCII markers decode the same way in the renderer.
    file.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                              "<body>%1</body></html>")
                   .arg(body)
                   .toUtf8());
    return path;
}

void TestDocumentPrinter::urlForEntry_data()
{
    // Each row pairs a raw entry, as it might appear in a list file, with the URL the printer must
    // load for it.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QUrl>("url");
    // A blank in a local path stays part of the file name; it is not treated as a separator.
    QTest::newRow("absolute path")
        << "/srv/docs/a b.htm" << QUrl::fromLocalFile("/srv/docs/a b.htm");
    // Parsed as a URL, "#1.htm" would become a fragment. Taken as a local file it stays part of
    // the path.
    QTest::newRow("hash in name") << "/srv/docs/#1.htm" << QUrl::fromLocalFile("/srv/docs/#1.htm");
    QTest::newRow("non-ascii") << "/srv/Grüße.htm" << QUrl::fromLocalFile("/srv/Grüße.htm");
    QTest::newRow("web address") << "https://www.quillmoor.example/a?b=1"
                                 << QUrl("https://www.quillmoor.example/a?b=1");
    // A name is never sent to the network as a host.
    QTest::newRow("missing relative name")
        << "report.htm" << QUrl::fromLocalFile(QDir::current().filePath("report.htm"));
    // Even "localhost", which would be a valid host name, is treated as a file in the current
    // folder.
    QTest::newRow("bare host name")
        << "localhost" << QUrl::fromLocalFile(QDir::current().filePath("localhost"));
    // Blanks, a scheme with no host and a mail address all map to about:blank, so nothing is
    // loaded from them.
    QTest::newRow("blanks") << "  " << QUrl("about:blank");
    QTest::newRow("file url") << "file:///srv/a.htm" << QUrl("file:///srv/a.htm");
    QTest::newRow("scheme without host") << "http://" << QUrl("about:blank");
    QTest::newRow("mail address") << "mailto:a@quillmoor.example" << QUrl("about:blank");
}

void TestDocumentPrinter::urlForEntry()
{
    QFETCH(QString, entry);
    QFETCH(QUrl, url);
    // urlForEntry is static, so this test needs no engine and starts no browser.
    QCOMPARE(DocumentPrinter::urlForEntry(entry), url);
}

void TestDocumentPrinter::loadedDocumentIsPrintedOnce_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("relative");
    QTest::newRow("plain name") << "letter.htm" << false;
    QTest::newRow("non-ascii name") << "Grüße – 日本.html" << false;
    QTest::newRow("hash and blanks") << "notes #2 (final).htm" << false;
    QTest::newRow("relative to the current folder") << "relative.htm" << true;
}

void TestDocumentPrinter::loadedDocumentIsPrintedOnce()
{
    QFETCH(QString, fileName);
    QFETCH(bool, relative);
    // For the row "plain name" this gives "MARKERplainname". Blanks are removed so the marker
    // stays one unbroken word in the text pulled from the PDF.
    const QString marker = QStringLiteral("MARKER%1").arg(QTest::currentDataTag()).remove(' ');
    const QString path = writePage(
        fileName, QStringLiteral("<h1>%1</h1><table><tr><td>cell</td></tr></table>").arg(marker));
    QVERIFY(!path.isEmpty());
    // The current folder is switched for the relative row and put back right after printing. It is
    // restored before any QCOMPARE, because a failing check returns early and would otherwise
    // leave later tests in the wrong folder.
    const QString oldCurrent = QDir::currentPath();
    if (relative)
        QDir::setCurrent(m_dir.path());
    // The relative row passes the bare name, so urlForEntry must resolve it against the folder set
    // just above.
    const QString entry = relative ? fileName : path;

    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    // A printer set up with one queue that is also the default, the setup under which a job is
    // accepted.
    printEntry(printer, printers, entry);
    QDir::setCurrent(oldCurrent);

    QCOMPARE(printers.jobs.size(), 1);
    // The job title is the entry exactly as given: for the relative row it is "relative.htm", not
    // the expanded path.
    QCOMPARE(printers.jobs.first().title, entry);
    QVERIFY(printers.jobs.first().pdf.startsWith("%PDF"));
    // The short page must fit on a single PDF page.
    QCOMPARE(pdfPageCount(printers.jobs.first().pdf), 1);
    const QString text = pdfText(printers.jobs.first().pdf);
    QVERIFY2(text.contains(marker), qPrintable(text));
}

void TestDocumentPrinter::missingFilePrintsTheEnginesErrorPage()
{
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    // The file is never created, so the load fails. The test still expects one job, carrying the
    // engine's own error page.
    const QString missing = m_dir.filePath("missing.htm");
    printEntry(printer, printers, missing);
    QCOMPARE(printers.jobs.size(), 1);
    QCOMPARE(printers.jobs.first().title, missing);
    const QString text = pdfText(printers.jobs.first().pdf);
    // The engine's error code must appear in the printed text. This tells the error page apart
    // from an empty page.
    QVERIFY2(text.contains("ERR_FILE_NOT_FOUND"), qPrintable(text));
}

// As the window prints: a page whose scripts fill it after its load event
// is printed once they are done; a page doing nothing is not held back.
void TestDocumentPrinter::scriptsFinishTheirWorkBeforeThePrint()
{
    // The page's script replaces the paragraph text 500 ms after it runs. The default waits must
    // catch this before the PDF is made.
    TestWebServer server;
    server.route("/late.html",
                 TestWebServer::page("<p id='late'>waiting</p><script>setTimeout(() => "
                                     "document.getElementById('late').textContent = 'FILLEDIN',"
                                     " 500);</script>"));
    // A page with no scripts, showing that a page with nothing pending still prints.
    server.route("/still.html", TestWebServer::page("<p>STILLPAGE</p>"));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    // One printer is reused for all three entries, so the jobs are read by index 0, 1 and 2 in
    // print order.
    const DocumentOutcome late = printEntry(printer, printers, server.url("/late.html"));
    QVERIFY(late.jobAccepted());
    // Waiting for the script is normal settling and must not be reported as a wait problem.
    QCOMPARE(late.waitProblem, DocumentOutcome::WaitProblem::None);
    QVERIFY(pdfText(printers.jobs.at(0).pdf).contains("FILLEDIN"));
    QVERIFY(printEntry(printer, printers, server.url("/still.html")).jobAccepted());
    QVERIFY(pdfText(printers.jobs.at(1).pdf).contains("STILLPAGE"));

    PageWaits atLoad;
    // A settle limit of zero prints as soon as the page has loaded, before the 500 ms timer fires.
    // The third job must therefore lack FILLEDIN.
    atLoad.settleLimit = std::chrono::milliseconds::zero();
    printer.setPageWaits(atLoad);
    printEntry(printer, printers, server.url("/late.html"));
    QVERIFY(!pdfText(printers.jobs.at(2).pdf).contains("FILLEDIN"));
}

void TestDocumentPrinter::printFailureIsToldAndPrintingGoesOn()
{
    const QString first = writePage("first.htm", "FIRSTDOC");
    const QString second = writePage("second.htm", "SECONDDOC");
    // With no printer names and no default printer, the job cannot be placed.
    RecordingPrinters printers; // no default printer
    DocumentPrinter printer;
    // The failure comes back as this exact problem text, and nothing is recorded in jobs.
    QCOMPARE(printEntry(printer, printers, first).jobProblem,
             QStringLiteral("The printer is not available"));

    // Setting up a printer afterwards on the same RecordingPrinters shows that the same
    // DocumentPrinter carries on with the next entry.
    printers.names = {"queue"};
    printers.defaultName = "queue";
    QVERIFY(printEntry(printer, printers, second).jobAccepted());
    // Only the second entry's job was recorded, so the failed first one left nothing behind.
    QCOMPARE(printers.jobs.size(), 1);
    QVERIFY(pdfText(printers.jobs.first().pdf).contains("SECONDDOC"));
}

void TestDocumentPrinter::pageDialogsAndWindowsDoNotStopPrinting()
{
    // The page opens an alert, a confirm, a new window and a location request before its text. The
    // test expects the text still to print, so none of these may stall the load.
    const QString path = writePage(
        "noisy.htm", "<script>alert('hi'); confirm('sure?'); window.open('about:blank');"
                     "navigator.geolocation.getCurrentPosition(function(){}, function(){});"
                     "</script>NOISYDOC");
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    printEntry(printer, printers, path);
    QCOMPARE(printers.jobs.size(), 1);
    QVERIFY(pdfText(printers.jobs.first().pdf).contains("NOISYDOC"));
}

void TestDocumentPrinter::pageThatNeverFinishesIsPrintedAtTheLimit()
{
    // A server that takes the request and never answers.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The accepted sockets are kept open so the request stays pending. Each is created as a child
    // of the server and goes with it.
    QList<QTcpSocket *> held;
    connect(&server, &QTcpServer::newConnection, this,
            [&] { held.append(server.nextPendingConnection()); });
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // The second constructor argument is 500 ms here. The elapsed check below expects the printer
    // to have waited at least that long before it printed.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(500));
    QElapsedTimer timer;
    timer.start();
    printEntry(printer, printers,
               QStringLiteral("http://127.0.0.1:%1/never.html").arg(server.serverPort()));
    // The printout must not start before the limit is reached.
    QVERIFY(timer.elapsed() >= 500);
    // A page that never finished loading still produces exactly one job, holding a valid PDF.
    QCOMPARE(printers.jobs.size(), 1);
    QVERIFY(printers.jobs.first().pdf.startsWith("%PDF"));
}

void TestDocumentPrinter::entriesThatNameNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    // Rows whose reason is "refused" name nothing the printer will load: an empty line, blanks, a
    // bare scheme, mail, unknown schemes, ftp, javascript: and view-source:.
    QTest::newRow("empty line of a list file") << ""
                                               << "refused";
    QTest::newRow("blanks") << "   "
                            << "refused";
    QTest::newRow("scheme only") << "http://"
                                 << "refused";
    QTest::newRow("mail address") << "mailto:someone@quillmoor.example"
                                  << "refused";
    QTest::newRow("unknown scheme") << "quillmoor-nothing:x"
                                    << "refused";
    QTest::newRow("ftp") << "ftp://quillmoor.example/a.htm"
                         << "refused";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "refused";
    QTest::newRow("source view") << "view-source:http://quillmoor.example/"
                                 << "refused";
    // Rows whose reason is "not-a-document" name something that exists but is not a page: a binary
    // file, a named pipe and an endless device.
    QTest::newRow("a download") << "archive.zip"
                                << "not-a-document";
    QTest::newRow("a pipe") << "pipe.htm"
                            << "not-a-document";
    QTest::newRow("a device") << "/dev/zero"
                              << "not-a-document";
}

void TestDocumentPrinter::entriesThatNameNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    // Printed first, so the test can show the entry after it does not repeat this document.
    const QString before = writePage("before.htm", "BEFOREDOC");
    // Writes a short binary file with a fixed header and 2000 filler bytes, then swaps the entry
    // for its full path.
    if (entry == "archive.zip") {
        QFile archive(m_dir.filePath(entry));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write(QByteArray("PK\x03\x04", 4) + QByteArray(2000, '\x01'));
        entry = archive.fileName();
    }
    // A named pipe has no writer, so a plain read of it would block. The printer must report it at
    // once instead.
    if (entry == "pipe.htm") {
        entry = m_dir.filePath(entry);
        QVERIFY(::mkfifo(entry.toLocal8Bit().constData(), 0600) == 0);
    }
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // The 5000 ms limit leaves the 4000 ms check below room to tell a quick refusal from a wait
    // that ran out.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(5000));
    printEntry(printer, printers, before);
    QElapsedTimer timer;
    timer.start();
    const DocumentOutcome outcome = printEntry(printer, printers, entry);
    // Any row that waited out the load limit would take at least 5000 ms and fail here.
    QVERIFY2(timer.elapsed() < 4000, "waited for a load that never comes");
    // The reason code names the cause, one of the two values in the data rows.
    QCOMPARE(outcome.loadReason.code(), reason);
    QVERIFY(!outcome.loaded);
    // The window prints an empty page for it, as before.
    QVERIFY(outcome.jobAccepted());
    // One job for the before page and one for this entry.
    QCOMPARE(printers.jobs.size(), 2);
    // Not the document before it printed again.
    QVERIFY(!pdfText(printers.jobs.at(1).pdf).contains("BEFOREDOC"));
}

void TestDocumentPrinter::pageThatLaterTriesToLeaveIsPrintedAsLoaded()
{
    TestWebServer server;
    // After loading, the page tries to navigate to a mail address. The load has already finished,
    // so it must count as loaded with no reason.
    server.route("/leaving.html",
                 TestWebServer::page("<h1>LEAVINGDOC</h1><script>onload = function() {"
                                     "location.href = 'mailto:someone@quillmoor.example'; };"
                                     "</script>"));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    const RenderEngine::RenderedDocument rendered = renderNow(printer, server.url("/leaving.html"));
    // The reason code is shown on failure to say why the load was not counted.
    QVERIFY2(rendered.outcome.loaded && rendered.outcome.loadReason.isNone(),
             qPrintable(rendered.outcome.loadReason.code()));
    QVERIFY(pdfText(rendered.pdf).contains("LEAVINGDOC"));
}

void TestDocumentPrinter::localScriptsCannotReadOtherFiles()
{
    // The secret sits in the page's folder, so the scripts below try a file right next to them.
    QFile secret(m_dir.filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("SECRETTEXT");
    secret.close();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 90));
    // A picture file the page shows with <img>. The test expects it to end up in the PDF.
    QVERIFY(picture.save(m_dir.filePath("beside.png")));
    // A style sheet in a folder above the page's, as generated documentation keeps them.
    QVERIFY(QDir(m_dir.path()).mkpath("docs/library"));
    QVERIFY(QDir(m_dir.path()).mkpath("docs/_static"));
    QFile style(m_dir.filePath("docs/_static/theme.css"));
    QVERIFY(style.open(QIODevice::WriteOnly));
    // The style sheet hides the paragraph of class styled-away. If "UNSTYLED" is missing from the
    // PDF, the sheet was applied.
    style.write(".styled-away { display: none; }");
    style.close();
    // Copies of the picture and the secret go beside the page, so both are same-folder requests
    // from its point of view.
    QVERIFY(QFile::copy(m_dir.filePath("beside.png"), m_dir.filePath("docs/library/beside.png")));
    QVERIFY(QFile::copy(m_dir.filePath("secret.txt"), m_dir.filePath("docs/library/secret.txt")));
    // A synchronous XMLHttpRequest for secret.txt must throw and write "REFUSED". The fetch, if it
    // failed, appends nothing, so SECRETTEXT must never reach the text.
    const QString path =
        writePage("docs/library/reader.htm",
                  "<link rel=stylesheet href=../_static/theme.css><p class=styled-away>UNSTYLED</p>"
                  "<img src=beside.png width=64 height=48><h1>READERDOC</h1><p id=out></p>"
                  "<script>var request = new XMLHttpRequest();"
                  "try { request.open('GET', 'secret.txt', false); request.send();"
                  "document.getElementById('out').textContent = request.responseText; }"
                  "catch (e) { document.getElementById('out').textContent = 'REFUSED'; }"
                  "fetch('secret.txt').then(r => r.text()).then(t => {"
                  "document.body.append(t); });</script>");
    RecordingPrinters printers;
    DocumentPrinter printer;
    const RenderEngine::RenderedDocument rendered = renderNow(printer, path);
    const QString text = pdfText(rendered.pdf);
    QVERIFY2(text.contains("READERDOC") && text.contains("REFUSED"), qPrintable(text));
    QVERIFY2(!text.contains("SECRETTEXT"), qPrintable(text));
    QVERIFY2(!text.contains("UNSTYLED"), "the style sheet above the page did not apply");
    // The picture beside the page is printed.
    QVERIFY(rendered.pdf.contains("/Subtype /Image"));
}

void TestDocumentPrinter::entryNotLoadedInTimeNeverPrintsThePreviousDocument_data()
{
    // Each row gives the kind of second entry, the text its page must show ("" for blank), and
    // whether it counts as loaded.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("printedText"); // "": an empty page
    QTest::addColumn<bool>("loaded");
    QTest::newRow("server never answers") << "never"
                                          << "" << false;
    QTest::newRow("server answers after the limit") << "late"
                                                    << "" << false;
    // Sent as %00: the server's answer is printed, as for any missing page.
    QTest::newRow("address holding a NUL") << "nul"
                                           << "Not Found" << false;
    QTest::newRow("document started, never finished") << "partial"
                                                      << "PARTIALDOC" << false;
    // The second entry is the same address as the first, which then stops answering. A printer
    // keyed on the URL must still not print the first page again.
    QTest::newRow("same address as before, no answer now") << "same"
                                                           << "" << false;
}

void TestDocumentPrinter::entryNotLoadedInTimeNeverPrintsThePreviousDocument()
{
    QFETCH(QString, kind);
    QFETCH(QString, printedText);
    QFETCH(bool, loaded);
    TestWebServer server;
    server.route("/first.html", TestWebServer::page("<h1>FIRSTDOC</h1>"));
    server.route("/third.html", TestWebServer::page("<h1>THIRDDOC</h1>"));
    TestWebServer::Reply never;
    // answers false keeps the request open with no reply at all.
    never.answers = false;
    server.route("/never.html", never);
    TestWebServer::Reply late = TestWebServer::page("<h1>LATEDOC</h1>");
    // 2500 ms is longer than the 1500 ms limit given to the printer below, so the answer comes
    // after the entry has been given up.
    late.delayMs = 2500;
    server.route("/late.html", late);
    TestWebServer::Reply partial = TestWebServer::page("<h1>PARTIALDOC</h1>");
    // finishes false sends part of the page, then never ends the reply. That is why the row
    // expects PARTIALDOC with loaded false.
    partial.finishes = false;
    server.route("/partial.html", partial);

    // The spies record each path the server finished answering and each path whose connection was
    // dropped. The late row waits on these.
    QSignalSpy settled(&server, &TestWebServer::replied);
    QSignalSpy dropped(&server, &TestWebServer::dropped);
    QString first = server.url("/first.html");
    QString second;
    if (kind == "nul")
        second = server.url("/a") + QChar(0) + "b.html";
    else if (kind == "same")
        second = first;
    else
        second = server.url("/" + kind.toLatin1() + ".html");

    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // 1500 ms limit for every entry in this test.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(1500));
    // The first entry must load, so that there is a previous document this one could wrongly
    // reuse.
    QVERIFY(printEntry(printer, printers, first).loaded);
    if (kind == "same")
        server.route("/first.html", never); // the same address stops answering
    const DocumentOutcome outcome = printEntry(printer, printers, second);
    if (kind == "same")
        server.route("/first.html", TestWebServer::page("<h1>FIRSTDOC</h1>"));
    QCOMPARE(outcome.loaded, loaded);
    // Every row here fails to load in time, so each must come with a problem text.
    QVERIFY(!outcome.loadProblem.isEmpty());
    QVERIFY(outcome.jobAccepted());
    // A late answer must not reach the entry after it either: it is
    // written out, or its connection is closed, before that entry starts.
    if (kind == "late") {
        // Each emission is recorded as a list of its arguments, so a single-argument list holding
        // the path matches one emission. The wait may last up to 60 s, until the late reply has
        // either finished writing or been dropped.
        const QList<QVariant> latePath = {QByteArray("/late.html")};
        QTRY_VERIFY_WITH_TIMEOUT(settled.contains(latePath) || dropped.contains(latePath), 60000);
    }
    // The third entry starts only after the late reply has ended, so any mix-up would show up in
    // its PDF.
    QVERIFY(printEntry(printer, printers, server.url("/third.html")).jobAccepted());

    // Three jobs in order: first, the failed second, and third.
    QCOMPARE(printers.jobs.size(), 3);
    QCOMPARE(printers.jobs.at(1).title, second);
    const QString text = pdfText(printers.jobs.at(1).pdf);
    // The failed entry's page must never show the earlier document.
    QVERIFY2(!text.contains("FIRSTDOC"), qPrintable(text));
    if (printedText.isEmpty())
        QVERIFY2(text.trimmed().isEmpty(), qPrintable(text));
    else
        QVERIFY2(text.contains(printedText), qPrintable(text));
    const QString third = pdfText(printers.jobs.at(2).pdf);
    // The third page must be its own, with nothing of the late answer mixed in.
    QVERIFY2(third.contains("THIRDDOC") && !third.contains("LATEDOC"), qPrintable(third));
}

void TestDocumentPrinter::stuckPageIsDiscardedAndTheNextEntryPrints_data()
{
    QTest::addColumn<QByteArray>("body");
    // A script that blocks the page before it finishes loading.
    QTest::newRow("alert() loop while loading") << QByteArray("<script>for(;;) alert(1);</script>");
    // Blocking that starts only in onload, once the load has completed.
    QTest::newRow("alert() loop after loading")
        << QByteArray("<p>x</p><script>onload = function() { for(;;) alert(1); };</script>");
    // A busy loop with no dialogs. It keeps the renderer's script thread busy for good.
    QTest::newRow("script loop after loading")
        << QByteArray("<p>x</p><script>onload = function() { for(;;) {} };</script>");
}

void TestDocumentPrinter::stuckPageIsDiscardedAndTheNextEntryPrints()
{
    QFETCH(QByteArray, body);
    TestWebServer server;
    server.route("/stuck.html", TestWebServer::page(body));
    server.route("/after.html", TestWebServer::page("<h1>AFTERDOC</h1>"));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // Both time limits are 1500 ms. The third argument is the limit that
    // documentThatCannotBeRenderedIsReported later sets to 200 ms to stop rendering.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(1500),
                            std::chrono::milliseconds(1500));
    const DocumentOutcome stuck = printEntry(printer, printers, server.url("/stuck.html"));
    // Its place in the printout is an empty page.
    QVERIFY(!stuck.loaded);
    QVERIFY(!stuck.loadProblem.isEmpty());
    QVERIFY(stuck.jobAccepted());
    QCOMPARE(printers.jobs.size(), 1);
    QVERIFY(pdfText(printers.jobs.first().pdf).trimmed().isEmpty());
    // The looping renderer went with its page; one fresh renderer is left.
    QTRY_COMPARE_WITH_TIMEOUT(ProcessTree::rendererCount(), 1, 15000);

    // The same printer must load and print the next entry normally.
    const DocumentOutcome after = printEntry(printer, printers, server.url("/after.html"));
    QVERIFY(after.loaded);
    QVERIFY(after.jobAccepted());
    QCOMPARE(printers.jobs.size(), 2);
    QVERIFY(pdfText(printers.jobs.at(1).pdf).contains("AFTERDOC"));
    // After releasePage no renderer may remain; this is polled for up to 15 s.
    printer.releasePage();
    QTRY_COMPARE_WITH_TIMEOUT(ProcessTree::rendererCount(), 0, 15000);
}

void TestDocumentPrinter::rendererThatEndsStopsTheWaitAtOnce_data()
{
    // True kills the whole browser, false only the renderer processes.
    QTest::addColumn<bool>("wholeBrowser");
    // As when a huge page exhausts its renderer's memory.
    QTest::newRow("the renderer dies") << false;
    // As when the system ends the browser: the next entry starts a new one.
    QTest::newRow("the browser dies") << true;
}

void TestDocumentPrinter::rendererThatEndsStopsTheWaitAtOnce()
{
    QFETCH(bool, wholeBrowser);
    TestWebServer server;
    TestWebServer::Reply endless = TestWebServer::page("<h1>ENDLESS</h1>");
    endless.finishes = false;
    server.route("/endless.html", endless);
    server.route("/after.html", TestWebServer::page("<h1>AFTERDOC</h1>"));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // A 60 s limit, so the 30 s check below shows the wait ended when the process died, not when
    // the limit ran out.
    DocumentPrinter printer(nullptr, std::chrono::seconds(60));
    // After 1500 ms, while the endless reply is still pending, SIGKILL goes to every matching
    // process below this one.
    QTimer::singleShot(1500, this, [wholeBrowser] {
        for (int pid : ProcessTree::descendants()) {
            if (wholeBrowser ? ProcessTree::isBrowser(pid) : ProcessTree::isRenderer(pid))
                ::kill(pid, SIGKILL);
        }
    });
    QElapsedTimer timer;
    timer.start();
    // The endless page keeps its load open, so only the killed process can end this wait.
    const DocumentOutcome outcome = printEntry(printer, printers, server.url("/endless.html"));
    QVERIFY2(timer.elapsed() < 30000, "waited for a renderer that is gone");
    QVERIFY(!outcome.loaded);
    // A process that died is reported as not-responding, and its entry gets an empty page.
    QCOMPARE(outcome.loadReason.code(), QStringLiteral("not-responding"));
    QVERIFY(outcome.jobAccepted());
    QVERIFY(pdfText(printers.jobs.first().pdf).trimmed().isEmpty());
    // After the kill, the same printer must start over and print the next entry. In the browser
    // row this needs a new browser.
    QVERIFY(printEntry(printer, printers, server.url("/after.html")).jobAccepted());
    QVERIFY(pdfText(printers.jobs.at(1).pdf).contains("AFTERDOC"));
}

void TestDocumentPrinter::documentThatCannotBeRenderedIsReported()
{
    // A page far larger than the engine renders within the render limit.
    TestWebServer server;
    // 10,000 paragraphs make a page that takes far longer to render than the 200 ms render limit
    // below.
    QByteArray rows;
    for (int i = 0; i < 10000; ++i)
        rows += "<p>row " + QByteArray::number(i) + " of a long document</p>";
    server.route("/long.html", TestWebServer::page(rows));
    server.route("/after.html", TestWebServer::page("<h1>AFTERDOC</h1>"));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // Loads may take 30 s, but rendering only 200 ms. The load therefore succeeds and the
    // rendering runs out of time.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(30000),
                            std::chrono::milliseconds(200));
    const DocumentOutcome outcome = printEntry(printer, printers, server.url("/long.html"));
    // Loaded but not rendered, so printEntry returns before submitting and no job is recorded.
    QVERIFY(outcome.loaded);
    QVERIFY(!outcome.jobAccepted());
    QVERIFY(outcome.renderProblem.contains("not rendered within"));
    QVERIFY(printers.jobs.isEmpty());
    // The next entry gets a page of its own and prints.
    QVERIFY(printEntry(printer, printers, server.url("/after.html")).jobAccepted());
    QVERIFY(pdfText(printers.jobs.first().pdf).contains("AFTERDOC"));
    // The page set aside goes with its renderer once its rendering ends.
    printer.releasePage();
    QTRY_COMPARE_WITH_TIMEOUT(ProcessTree::rendererCount(), 0, 60000);
}

void TestDocumentPrinter::lateWebFontIsWaitedFor()
{
    // Reads a TrueType font from the system's Liberation font path. The test fails at once where
    // that file is missing.
    QFile font("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf");
    QVERIFY(font.open(QIODevice::ReadOnly));
    TestWebServer server;
    TestWebServer::Reply fontReply;
    fontReply.body = font.readAll();
    fontReply.contentType = "font/ttf";
    // The font is sent 1500 ms after it is asked for, long after the page's load event.
    fontReply.delayMs = 1500;
    server.route("/late.ttf", fontReply);
    // The font is asked for just after the document has loaded.
    server.route("/page.html", TestWebServer::page(
                                   "<style>@font-face { font-family: Late; src: url(/late.ttf); }"
                                   "</style><h1>FONTDOC</h1><script>onload = function() {"
                                   "setTimeout(function() { document.fonts.load('1em Late'); "
                                   "document.body.style.fontFamily = 'Late'; }, 0); };</script>"));
    // Becomes true once the server has finished sending the font. It never goes back to false.
    bool fontSent = false;
    connect(&server, &TestWebServer::replied, this,
            [&](const QByteArray &path) { fontSent = fontSent || path == "/late.ttf"; });
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    bool fontSentBeforePrinting = false;
    // onJob runs when a job reaches the printers. It saves whether the font had already been sent
    // at that moment.
    printers.onJob = [&](const QString &) { fontSentBeforePrinting = fontSent; };
    DocumentPrinter printer;
    QVERIFY(printEntry(printer, printers, server.url("/page.html")).jobAccepted());
    QVERIFY(server.requests().contains("/late.ttf"));
    // True only if the printer waited for the late font before making the PDF.
    QVERIFY(fontSentBeforePrinting);
    QVERIFY(pdfText(printers.jobs.first().pdf).contains("FONTDOC"));
}

void TestDocumentPrinter::releasedPageLeavesNoRenderer()
{
    const QString path = writePage("busy.htm", "<p>BUSYDOC</p>");
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    QVERIFY(printEntry(printer, printers, path).jobAccepted());
    // A printed page is kept with its renderer for the next entry, so at least one renderer must
    // still run.
    QVERIFY(ProcessTree::rendererCount() > 0);
    printer.releasePage();
    // releasePage must end every renderer within 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessTree::rendererCount() == 0, 15000);
    // The next document gets a fresh page.
    QVERIFY(printEntry(printer, printers, path).jobAccepted());
    QVERIFY(pdfText(printers.jobs.at(1).pdf).contains("BUSYDOC"));
}

void TestDocumentPrinter::entriesInFlightArePrintedInListOrder_data()
{
    // Rows give how many pages may be in flight, how many ms the printers wait before answering a
    // job, and whether the fast third entry should be asked for early.
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("jobAnswerMs");
    QTest::addColumn<bool>("thirdLoadsEarly");
    // With a single page, entries load one after another, so the fast page cannot be fetched while
    // the slow one is awaited.
    QTest::newRow("one page: one after the other") << 1 << 0 << false;
    QTest::newRow("two pages in flight") << 2 << 0 << true;
    QTest::newRow("three pages in flight") << 3 << 0 << true;
    // Answers of other pages come in while a job is handed over.
    QTest::newRow("two pages, jobs answered late") << 2 << 30 << true;
}

void TestDocumentPrinter::entriesInFlightArePrintedInListOrder()
{
    QFETCH(int, pages);
    QFETCH(int, jobAnswerMs);
    QFETCH(bool, thirdLoadsEarly);
    TestWebServer server;
    server.route("/first.html", TestWebServer::page("<h1>FIRSTDOC</h1>"));
    TestWebServer::Reply slow = TestWebServer::page("<h1>SLOWDOC</h1>");
    // Delays the second entry by 2 s, long enough for the third to load first if it was requested
    // ahead.
    slow.delayMs = 2000;
    server.route("/slow.html", slow);
    server.route("/fast.html", TestWebServer::page("<h1>FASTDOC</h1>"));
    server.route("/last.html", TestWebServer::page("<h1>LASTDOC</h1>"));
    const QStringList entries = {server.url("/first.html"), server.url("/slow.html"),
                                 server.url("/fast.html"), server.url("/last.html")};
    const QStringList markers = {"FIRSTDOC", "SLOWDOC", "FASTDOC", "LASTDOC"};
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // The printers hold each job's answer this many ms before calling back.
    printers.jobAnswerMs = jobAnswerMs;
    QList<QByteArray> requestedBySlowJob;
    // Takes a snapshot of the server's requests at the moment the slow entry's job arrives, to see
    // whether fast.html had already been fetched.
    printers.onJob = [&](const QString &title) {
        if (title == entries.at(1))
            requestedBySlowJob = server.requests();
    };
    DocumentPrinter printer;
    // Caps how many pages the printer keeps at once. The loop below checks the cap after each
    // entry.
    printer.setPagesInFlight(pages);

    for (int i = 0; i < entries.size(); ++i) {
        // comingNext holds the next entriesAhead() entries; mid stops at the end of the list. For
        // example, if entriesAhead() returns 2 at i = 0, the slow and fast entries are passed.
        const DocumentOutcome outcome = printEntry(printer, printers, entries.at(i),
                                                   entries.mid(i + 1, printer.entriesAhead()));
        QCOMPARE(outcome.url, QUrl(entries.at(i)));
        QVERIFY(outcome.loaded);
        QVERIFY(outcome.jobAccepted());
        // The number of live pages never goes over the setting.
        QVERIFY(printer.pageIds().size() <= pages);
    }

    QCOMPARE(printers.jobs.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        // Jobs must arrive in list order even when a later page loaded first.
        QCOMPARE(printers.jobs.at(i).title, entries.at(i));
        const QString text = pdfText(printers.jobs.at(i).pdf);
        for (int other = 0; other < markers.size(); ++other)
            QVERIFY2(text.contains(markers.at(other)) == (other == i), qPrintable(text));
    }
    // In flight, the fast third entry was asked for while the slow one was awaited.
    QCOMPARE(requestedBySlowJob.contains("/fast.html"), thirdLoadsEarly);
}

void TestDocumentPrinter::failingEntryInFlightLeavesItsNeighboursAlone_data()
{
    QTest::addColumn<TestWebServer::Reply>("reply");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("printedText");
    TestWebServer::Reply silent;
    // A reply that never answers. For this row the failing entry times out and its page is blank.
    silent.answers = false;
    QTest::newRow("never answers") << silent << "timeout"
                                   << "";
    TestWebServer::Reply unfinished = TestWebServer::page("<h1>PARTDOC</h1>");
    // Part of a page is sent but the reply never ends. It times out yet still shows what arrived.
    unfinished.finishes = false;
    QTest::newRow("never finishes") << unfinished << "timeout"
                                    << "PARTDOC";
    TestWebServer::Reply missing = TestWebServer::page("<h1>GONEDOC</h1>");
    // A 404 with a body: the body is printed and the reason is http-404.
    missing.status = 404;
    QTest::newRow("404") << missing << "http-404"
                         << "GONEDOC";
    // A dialog loop leaves the renderer unresponsive, and its entry prints an empty page.
    QTest::newRow("alert() loop") << TestWebServer::page("<script>for(;;) alert(1);</script>")
                                  << "not-responding"
                                  << "";
}

void TestDocumentPrinter::failingEntryInFlightLeavesItsNeighboursAlone()
{
    QFETCH(TestWebServer::Reply, reply);
    QFETCH(QString, reason);
    QFETCH(QString, printedText);
    TestWebServer server;
    server.route("/bad.html", reply);
    // The empty marker stands for the failing entry, at index 1 between its neighbours.
    const QStringList markers = {"BEFOREDOC", "", "AFTERDOC", "LATERDOC"};
    QStringList entries;
    for (const QString &marker : markers) {
        // Each marker gets its own path, for example "/AFTERDOC.html", and the empty one maps to
        // /bad.html.
        const QByteArray path = marker.isEmpty() ? "/bad.html" : "/" + marker.toLatin1() + ".html";
        if (!marker.isEmpty())
            server.route(path, TestWebServer::page("<h1>" + marker.toLatin1() + "</h1>"));
        entries << server.url(path);
    }
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(2000));
    // The constructor's default is two pages in flight, so the failing entry and a neighbour load
    // at the same time.
    QCOMPARE(printer.pagesInFlight(), 2);

    QList<DocumentOutcome> outcomes;
    for (int i = 0; i < entries.size(); ++i)
        outcomes << printEntry(printer, printers, entries.at(i),
                               entries.mid(i + 1, printer.entriesAhead()));

    QCOMPARE(printers.jobs.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        // Every entry, failing or not, has one job, in list order.
        QCOMPARE(printers.jobs.at(i).title, entries.at(i));
        QVERIFY(outcomes.at(i).jobAccepted());
        const QString text = pdfText(printers.jobs.at(i).pdf);
        // The failing entry must report the row's reason, count as not loaded and print its
        // expected text or a blank page.
        if (i == 1) {
            QCOMPARE(outcomes.at(i).loadReason.code(), reason);
            QVERIFY(!outcomes.at(i).loaded);
            if (printedText.isEmpty())
                QVERIFY2(text.trimmed().isEmpty(), qPrintable(text));
            else
                QVERIFY2(text.contains(printedText), qPrintable(text));
            continue;
        }
        // The neighbours must count as loaded with no reason at all. A bad entry beside them must
        // not spill a failure onto them.
        QVERIFY2(outcomes.at(i).loaded && outcomes.at(i).loadReason.isNone(),
                 qPrintable(outcomes.at(i).loadProblem));
        QVERIFY2(text.contains(markers.at(i)), qPrintable(text));
        // No neighbour's PDF may contain another neighbour's marker.
        for (const QString &other : markers) {
            if (!other.isEmpty() && other != markers.at(i))
                QVERIFY2(!text.contains(other), qPrintable(text));
        }
    }
    // Once the last entry has printed, no renderer may be left, including the one used by the
    // failing entry.
    printer.releasePage();
    QTRY_COMPARE_WITH_TIMEOUT(ProcessTree::rendererCount(), 0, 15000);
}

void TestDocumentPrinter::pageIsReplacedAfterItsDocuments()
{
    QStringList entries;
    // Five local pages, each with its own RECYCLED marker numbered 1 to 5.
    for (int i = 1; i <= 5; ++i)
        entries << writePage(QStringLiteral("recycled-%1.htm").arg(i),
                             QStringLiteral("<p>RECYCLED%1</p>").arg(i));
    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    DocumentPrinter printer;
    printer.setPagesInFlight(1);
    // A page is retired after printing two documents, with only one page in flight.
    printer.setDocumentsPerPage(2);

    QStringList renderers;
    for (const QString &entry : std::as_const(entries)) {
        QVERIFY(printEntry(printer, printers, entry).jobAccepted());
        // The page that has printed its share goes with its renderer.
        renderers << printer.pageIds().value(0);
    }
    // After entries 2 and 4 the page has printed its share and is gone, so no id was recorded.
    QCOMPARE(renderers.at(1), QString());
    QCOMPARE(renderers.at(3), QString());
    QVERIFY(!renderers.at(0).isEmpty() && !renderers.at(2).isEmpty() && !renderers.at(4).isEmpty());
    // Entries 1, 3 and 5 each ran on a newly made page, so their three ids differ.
    QVERIFY(renderers.at(0) != renderers.at(2) && renderers.at(2) != renderers.at(4));
    for (int i = 0; i < entries.size(); ++i)
        QVERIFY(pdfText(printers.jobs.at(i).pdf).contains(QStringLiteral("RECYCLED%1").arg(i + 1)));
    // At most the page made for the fifth entry may still have a renderer.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessTree::rendererCount() <= 1, 15000);
}

void TestDocumentPrinter::lateAnswersLeaveTheNextEntryAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("printedText"); // "": not looked at
    // Each kind is run with one page and with two in flight, giving six rows whose names carry the
    // suffix.
    for (int pages : {1, 2}) {
        const QByteArray suffix = pages == 1 ? ", one page" : ", two in flight";
        // For the busy row the first page's text is not checked: an empty printedText means it is
        // not looked at.
        QTest::newRow("busy script past the limit" + suffix) << "busy" << pages << "";
        QTest::newRow("fonts that never settle" + suffix) << "fonts" << pages << "FONTWAITDOC";
        QTest::newRow("saved .mhtml archive" + suffix) << "mhtml" << pages << "SAVEDDOC";
    }
}

void TestDocumentPrinter::lateAnswersLeaveTheNextEntryAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, pages);
    QFETCH(QString, printedText);
    TestWebServer server;
    TestWebServer::Reply silent;
    silent.answers = false;
    // A font request that is never answered. The fonts page asks for it and so never settles.
    server.route("/never.ttf", silent);
    // Its load handler keeps the renderer busy well past the load limit.
    server.route("/busy.html", TestWebServer::page("<p>BUSYDOC</p><script>onload = function() {"
                                                   "var end = Date.now() + 4000;"
                                                   "while (Date.now() < end) {} };</script>"));
    server.route("/fonts.html",
                 TestWebServer::page("<style>@font-face { font-family: Never; src: "
                                     "url(/never.ttf); }</style><p>FONTWAITDOC</p><script>"
                                     "document.fonts.load('1em Never');</script>"));
    server.route("/calm.html", TestWebServer::page("<h1>CALMDOC</h1>"));
    // QFINDTESTDATA looks for the archive next to the test and gives an empty string if it is not
    // found, which the check below catches.
    const QString late = kind == "mhtml" ? QFINDTESTDATA("data/saved-page.mhtml")
                                         : server.url("/" + kind.toLatin1() + ".html");
    QVERIFY(!late.isEmpty());
    const QStringList entries = {late, server.url("/calm.html")};

    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // The archive row gets a 20 s limit. It must finish in under half of that, 10 s, to show it
    // did not wait out the limit.
    const std::chrono::milliseconds limit(kind == "mhtml" ? 20000 : 1500);
    DocumentPrinter printer(nullptr, limit);
    printer.setPagesInFlight(pages);
    QElapsedTimer timer;
    timer.start();
    // The second entry is passed as comingNext, so it may be loaded while the first is still
    // pending.
    const DocumentOutcome first = printEntry(printer, printers, entries.at(0), entries.mid(1));
    const qint64 firstTook = timer.elapsed();
    // Answers of the first page come in while the second entry is printed.
    const DocumentOutcome second = printEntry(printer, printers, entries.at(1));

    // Even a page that ran past its limit must yield an accepted job.
    QVERIFY(first.jobAccepted());
    // The calm second entry must load with no reason, even while answers for the first page still
    // arrive.
    QVERIFY2(second.loaded && second.loadReason.isNone(), qPrintable(second.loadProblem));
    QCOMPARE(printers.jobs.size(), 2);
    const QString firstText = pdfText(printers.jobs.at(0).pdf);
    if (!printedText.isEmpty())
        QVERIFY2(firstText.contains(printedText), qPrintable(firstText));
    if (kind == "busy")
        QVERIFY2(!first.loadReason.isNone(), "a page busy past its limit is reported");
    if (kind == "mhtml") {
        // An archive runs no scripts, and is not held up by asking it for fonts.
        QVERIFY2(first.loaded, qPrintable(first.loadProblem));
        QVERIFY(!firstText.contains("SCRIPTRAN"));
        QVERIFY2(firstTook < limit.count() / 2, "waited out the load limit");
    }
    const QString secondText = pdfText(printers.jobs.at(1).pdf);
    QVERIFY2(secondText.contains("CALMDOC") && !secondText.contains("DOC\n"),
             qPrintable(secondText));
    // No marker from the first page may show up in the second entry's PDF.
    for (const char *other : {"BUSYDOC", "FONTWAITDOC", "SAVEDDOC"})
        QVERIFY2(!secondText.contains(other), qPrintable(secondText));
    // Answers still on their way when the pages go touch nothing: an entry
    // asked after them prints its own document, whole.
    printer.releasePage();
    QVERIFY(printEntry(printer, printers, server.url("/calm.html")).jobAccepted());
    const QString afterText = pdfText(printers.jobs.last().pdf);
    QVERIFY2(afterText.contains("CALMDOC") && !afterText.contains("DOC\n"), qPrintable(afterText));
}

void TestDocumentPrinter::failuresNameTheirCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each kind sets up one failure cause, and the row gives the reason code it must map to.
    QTest::newRow("connection refused") << "refused"
                                        << "refused";
    QTest::newRow("TLS handshake with a plain server") << "tls"
                                                       << "tls";
    QTest::newRow("login asked for") << "login"
                                     << "http-401";
    QTest::newRow("a download") << "download"
                                << "not-a-document";
    QTest::newRow("missing absolute file") << "missing-absolute"
                                           << "not-found";
    QTest::newRow("missing relative file") << "missing-relative"
                                           << "not-found";
}

void TestDocumentPrinter::failuresNameTheirCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestWebServer server;
    TestWebServer::Reply login = TestWebServer::page("<h1>LOGINDOC</h1>");
    // A 401 with a Basic challenge. The printer must report http-401, not wait for a login.
    login.status = 401;
    login.extraHeaders = "WWW-Authenticate: Basic realm=\"quillmoor\"\r\n";
    server.route("/login.html", login);
    TestWebServer::Reply download;
    // 4000 bytes marked as an attachment, so the load turns into a download that is not a
    // document.
    download.body = QByteArray(4000, 'z');
    download.contentType = "application/octet-stream";
    download.extraHeaders = "Content-Disposition: attachment; filename=\"data.bin\"\r\n";
    server.route("/data.bin", download);
    // A port that nothing listens on: taken and let go again.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    QString entry;
    if (kind == "refused")
        entry = QStringLiteral("http://127.0.0.1:%1/a.html").arg(closedPort);
    else if (kind == "tls")
        entry = server.url("/login.html").replace("http:", "https:");
    else if (kind == "login")
        entry = server.url("/login.html");
    else if (kind == "download")
        entry = server.url("/data.bin");
    else if (kind == "missing-absolute")
        entry = m_dir.filePath("absent.htm");
    else
        entry = QStringLiteral("absent-relative-name.htm");

    RecordingPrinters printers;
    printers.names = {"queue"};
    printers.defaultName = "queue";
    // A 10 s limit, so each cause must be named without first waiting out the limit.
    DocumentPrinter printer(nullptr, std::chrono::milliseconds(10000));
    const RenderEngine::RenderedDocument rendered = renderNow(printer, entry);
    QCOMPARE(rendered.outcome.loadReason.code(), reason);
    QVERIFY(!rendered.outcome.loaded);
    if (kind == "missing-relative")
        QCOMPARE(rendered.outcome.url.scheme(), QStringLiteral("file"));
    // Nothing was asked of the network for a file name.
    QVERIFY(!server.requests().contains("/absent-relative-name.htm"));
}

void TestDocumentPrinter::redirectedEntryKnowsWhereItEnded()
{
    TestWebServer server;
    TestWebServer::Reply moved;
    // A 302 that sends the browser on to /target.html.
    moved.status = 302;
    moved.extraHeaders = "Location: /target.html\r\n";
    server.route("/moved.html", moved);
    server.route("/target.html", TestWebServer::page("<h1>TARGETDOC</h1>"));
    RecordingPrinters printers;
    DocumentPrinter printer;
    const RenderEngine::RenderedDocument rendered = renderNow(printer, server.url("/moved.html"));
    QVERIFY2(rendered.outcome.loaded, qPrintable(rendered.outcome.loadProblem));
    // url keeps the entry as asked for, while shownUrl holds the address the redirect ended at.
    QCOMPARE(rendered.outcome.url, QUrl(server.url("/moved.html")));
    QCOMPARE(rendered.outcome.shownUrl, QUrl(server.url("/target.html")));
    QVERIFY(pdfText(rendered.pdf).contains("TARGETDOC"));
}

void TestDocumentPrinter::currentWebFeaturesPrint_data()
{
    // Each page shows its marker only where the feature works: hidden by
    // default, shown by the feature (or written by a script that uses it).
    QTest::addColumn<QString>("body");
    // Template where %1 is CSS and %2 the body. The marker paragraph is hidden unless the
    // feature's rule shows it again.
    const QString hidden = "<style>.m { display: none; } %1</style>%2";
    // Builds a row that shows the marker only when @supports accepts the given condition.
    const auto supports = [&](const QString &condition) {
        return hidden.arg(QStringLiteral("@supports %1 { .m { display: block; } }").arg(condition),
                          QStringLiteral("<p class=m>FEATUREOK</p>"));
    };
    // Builds a row that writes the marker only when the script test is true. try/catch turns a
    // missing API into "no marker" instead of an error.
    const auto script = [](const QString &test) {
        return QStringLiteral("<p id=out></p><script>try { if (%1) document.getElementById('out')"
                              ".textContent = 'FEATUREOK'; } catch (e) {}</script>")
            .arg(test);
    };
    // Each row's marker appears only through the feature named in the row's tag.
    QTest::newRow("CSS nesting") << hidden.arg(".n { & .m { display: block; } }",
                                               "<div class=n><p class=m>FEATUREOK</p></div>");
    QTest::newRow(":has()") << hidden.arg("body:has(#x) .m { display: block; }",
                                          "<i id=x></i><p class=m>FEATUREOK</p>");
    QTest::newRow("@container") << hidden.arg(
        ".c { container-type: inline-size; width: 400px; }"
        "@container (min-width: 300px) { .m { display: block; } }",
        "<div class=c><p class=m>FEATUREOK</p></div>");
    QTest::newRow("subgrid") << supports("(grid-template-columns: subgrid)");
    QTest::newRow("text-wrap: balance") << supports("(text-wrap: balance)");
    QTest::newRow("color-mix() and oklch()")
        << supports("(color: color-mix(in srgb, red, blue)) and (color: oklch(50% 0.1 200))");
    QTest::newRow("relative colours") << supports("(color: rgb(from red r g b))");
    QTest::newRow("@scope") << hidden.arg("@scope (.s) { .m { display: block; } }",
                                          "<div class=s><p class=m>FEATUREOK</p></div>");
    QTest::newRow(":nth-child(of …)") << hidden.arg("p:nth-child(2 of .m) { display: block; }",
                                                    "<p class=m>x</p><p class=m>FEATUREOK</p>");
    QTest::newRow("print-color-adjust") << supports("(print-color-adjust: exact)");
    QTest::newRow("popover") << script("HTMLElement.prototype.hasOwnProperty('popover')");
    QTest::newRow("MathML") << QStringLiteral("<math><mi>x</mi></math>") +
                                   script("document.querySelector('mi') instanceof MathMLElement");
    QTest::newRow("current JavaScript")
        << script("[2, 1].toSorted()[0] === 1 && Object.groupBy([1], x => x) && "
                  "new Set([1]).union(new Set([2])).size === 2 && "
                  "[1].values().map(x => x).toArray().length === 1");
    // Here the marker comes from generated content in a page margin box, not from the body.
    QTest::newRow("@page margin boxes")
        << QStringLiteral("<style>@page { @top-center { content: 'FEATUREOK'; } }</style><p>x</p>");
    // Checks that the page sees a window at least 1000 px wide during load.
    QTest::newRow("desktop-wide screen at load") << script("window.innerWidth >= 1000");
}

void TestDocumentPrinter::currentWebFeaturesPrint()
{
    QFETCH(QString, body);
    // Every row writes the same feature.htm, overwriting the last row's page.
    const QString path = writePage("feature.htm", body);
    RecordingPrinters printers;
    DocumentPrinter printer;
    const RenderEngine::RenderedDocument rendered = renderNow(printer, path);
    const QString text = pdfText(rendered.pdf);
    QVERIFY2(text.contains("FEATUREOK"), qPrintable(text));
}

void TestDocumentPrinter::pdfIsTaggedAndTitled_data()
{
    QTest::addColumn<bool>("outline");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("marker");
    // An empty media string leaves the default, print, so the print-only paragraph shows.
    QTest::newRow("as printed") << false << QString() << "PRINTLOOK";
    QTest::newRow("with an outline") << true << QString() << "PRINTLOOK";
    // With screen media the print-only rule no longer applies and the screen paragraph shows
    // instead.
    QTest::newRow("as on screen") << false << "screen"
                                  << "SCREENLOOK";
}

void TestDocumentPrinter::pdfIsTaggedAndTitled()
{
    QFETCH(bool, outline);
    QFETCH(QString, media);
    QFETCH(QString, marker);
    // A non-ASCII title, two headings for a possible outline, and one paragraph hidden in each
    // media.
    const QString path = writePage(
        "titled.htm", "<title>Grüße im Bericht</title><style>@media print { .s { display: none; } }"
                      "@media screen { .p { display: none; } }</style><h1>Chapter one</h1>"
                      "<p class=s>SCREENLOOK</p><p class=p>PRINTLOOK</p><h2>Part two</h2>");
    RecordingPrinters printers;
    DocumentPrinter printer;
    // outline asks for a PDF outline, and media picks the media type the page is laid out for.
    PageLook look;
    look.outline = outline;
    look.media = media;
    printer.setPageLook(look);
    const RenderEngine::RenderedDocument rendered = renderNow(printer, path);
    QVERIFY(rendered.outcome.loaded);
    // The outcome carries the document's title, with its non-ASCII characters intact.
    QCOMPARE(rendered.outcome.title, QStringLiteral("Grüße im Bericht"));
    const QString text = pdfText(rendered.pdf);
    QVERIFY2(text.contains(marker), qPrintable(text));
    // The PDF's own title field holds the same string.
    QCOMPARE(pdfTitle(rendered.pdf), QStringLiteral("Grüße im Bericht"));
    // Readable by screen readers: the PDF has a structure tree.
    QVERIFY(rendered.pdf.contains("/StructTreeRoot"));
    // An outline dictionary must be present exactly when one was requested.
    QCOMPARE(rendered.pdf.contains("/Outlines"), outline);
}

void TestDocumentPrinter::pageMarginsOfTheDocumentWin()
{
    // The paper's margins are 10 mm at most; the document asks for 60 mm.
    const QString path =
        writePage("margins.htm", "<style>@page { margin: 60mm; }</style><p>MARGINDOC</p>");
    RecordingPrinters printers;
    DocumentPrinter printer;
    const RenderEngine::RenderedDocument rendered = renderNow(printer, path);
    const QRectF text = pdfTextBounds(rendered.pdf);
    // The text must start more than 150 units from both the left and the top edge.
    QVERIFY2(text.left() > 150 && text.top() > 150,
             qPrintable(QStringLiteral("text at %1, %2").arg(text.left()).arg(text.top())));
}

void TestDocumentPrinter::browserRunsAtTheProgramsPriority()
{
    const QString path = writePage("priority.htm", "<p>PRIORITYDOC</p>");
    RecordingPrinters printers;
    DocumentPrinter printer;
    // Only the render is needed here; no printer takes part.
    QVERIFY(renderNow(printer, path).outcome.loaded);
    // The page is kept for the next entry: its renderer runs now. None of
    // the browser's processes is put below the program (as a background
    // tab's renderer would be); the browser may raise some.
    QVERIFY(ProcessTree::rendererCount() > 0);
    // A higher nice value means a lower priority, so nice <= own means no process was lowered
    // below the program.
    const int own = ProcessTree::niceOf(0);
    for (int pid : ProcessTree::descendants()) {
        const int nice = ProcessTree::niceOf(pid);
        QVERIFY2(nice <= own,
                 qPrintable(QStringLiteral("process %1 runs at nice %2, the program at %3")
                                .arg(pid)
                                .arg(nice)
                                .arg(own)));
    }
}

QUILLMOOR_ENGINE_TEST_MAIN(TestDocumentPrinter)
#include "tst_documentprinter.moc"
