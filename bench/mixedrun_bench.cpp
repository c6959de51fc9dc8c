// A run of 20 entries that mixes normal served pages with the entries that
// go wrong (no answer, 404, a 50 MB page, a page looping on alert()),
// through the program's per-entry path with its real limits, to a CUPS
// queue. Reports each entry's outcome and time, and the memory of the
// program and its engine processes before and after the run.
//
// usage: bench_mixedrun QUEUE

#include "PrintOne.h"
#include "platform/CupsPrinters.h"
#include "printing/DocumentPrinter.h"
#include "support/ProcessTree.h"
#include "support/TestWebServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>

namespace {

QByteArray hugePage(qsizetype bytes)
{
    QByteArray body;
    body.reserve(bytes + 100);
    const QByteArray row =
        "<p>A line of a very large document, repeated until it weighs 50 MB.</p>\n";
    while (body.size() < bytes)
        body += row;
    return body;
}

double mib(long kb)
{
    return kb / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_mixedrun QUEUE\n");
        return 2;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);

    TestWebServer server;
    QStringList entries;
    for (int i = 1; i <= 15; ++i) {
        const QByteArray path = "/normal-" + QByteArray::number(i) + ".html";
        server.route(path, TestWebServer::page("<h1>NORMAL-" + QByteArray::number(i) +
                                               "</h1><p>An ordinary page.</p>"));
    }
    TestWebServer::Reply never;
    never.answers = false;
    server.route("/never.html", never);
    TestWebServer::Reply huge;
    huge.body = hugePage(50 * 1024 * 1024);
    server.route("/huge.html", huge);
    server.route("/alert.html", TestWebServer::page("<script>for (;;) alert('again');</script>"));
    // "/missing.html" has no route: the server answers 404.
    const QList<QByteArray> order = {
        "/normal-1.html",  "/normal-2.html",  "/never.html",     "/normal-3.html",
        "/normal-4.html",  "/missing.html",   "/normal-5.html",  "/huge.html",
        "/normal-6.html",  "/normal-7.html",  "/alert.html",     "/normal-8.html",
        "/normal-9.html",  "/normal-10.html", "/normal-11.html", "/normal-12.html",
        "/normal-13.html", "/normal-14.html", "/normal-15.html", "/normal-1.html"};
    for (const QByteArray &path : order)
        entries << server.url(path);

    CupsPrinters printers;
    if (!startRunTo(printers, queue)) {
        std::fprintf(stderr, "queue %s is not known to CUPS\n", qPrintable(queue));
        return 1;
    }
    DocumentPrinter printer;
    // The engine's start-up is not part of the run; memory is read with a
    // page at work, as before a run's second entry.
    printOne(printer, printers, server.url("/normal-1.html"));
    QTest::qWait(2000);
    const long before = ProcessTree::residentKb();

    QElapsedTimer run;
    run.start();
    long peak = before;
    int accepted = 0;
    for (int i = 0; i < entries.size(); ++i) {
        QElapsedTimer one;
        one.start();
        const DocumentOutcome outcome = printOne(printer, printers, entries.at(i));
        peak = std::max(peak, ProcessTree::residentKb());
        accepted += outcome.jobAccepted() ? 1 : 0;
        std::printf(
            "%2d %-16s %7.2f s  %s job %d%s%s%s\n", i + 1, order.at(i).constData(),
            one.elapsed() / 1000.0, outcome.loaded ? "loaded " : "not loaded", outcome.jobId,
            outcome.loadProblem.isEmpty() ? "" : qPrintable(" - " + outcome.loadProblem),
            outcome.renderProblem.isEmpty() ? "" : qPrintable(" - " + outcome.renderProblem),
            outcome.jobProblem.isEmpty() ? "" : qPrintable(" - " + outcome.jobProblem));
        std::fflush(stdout);
    }
    const double seconds = run.elapsed() / 1000.0;
    printer.releasePage(); // as the run does at its end
    QTest::qWait(3000);
    const long after = ProcessTree::residentKb();

    std::printf("entries: %lld, jobs accepted: %d\n", static_cast<long long>(entries.size()),
                accepted);
    std::printf("run time: %.1f s\n", seconds);
    std::printf("memory of program and engine: before %.0f MiB, peak %.0f MiB, after %.0f MiB "
                "(after - before: %+.0f MiB)\n",
                mib(before), mib(peak), mib(after), mib(after - before));
    std::printf("engine renderers left running: %d\n", ProcessTree::rendererCount());
    return 0;
}
