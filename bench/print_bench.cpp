// Prints N generated documents through the program's full path (web engine,
// PDF, CUPS job to the default printer) and reports documents per second,
// peak memory, and the CPU the program uses while it waits for a slow page.
//
// usage: bench_print QUEUE [N [FOLDER]]
// QUEUE becomes the default printer; the documents are written to FOLDER
// (a temporary one when none is given).

#include "PrintOne.h"
#include "platform/CupsPrinters.h"
#include "printing/DocumentPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Writes one shared gradient picture, chart.png, and count HTML documents that each load it by
// relative path. Every document gets four paragraphs and a 20-row table, so each page has text, an
// image and a table to lay out.
void writeDocuments(const QString &folder, int count)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(240, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    image.save(folder + "/chart.png");

    for (int i = 1; i <= count; ++i) {
        // The number is zero-padded to three digits, so i = 7 gives document-007.html. main builds
        // the same names when it prints them.
        QFile file(QStringLiteral("%1/document-%2.html").arg(folder).arg(i, 3, 10, QChar('0')));
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        out << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Report " << i
            << "</title><style>body{font-family:Arial;margin:2em}table{border-collapse:collapse}"
               "td,th{border:1px solid #888;padding:4px}</style></head><body>"
            << "<h1>Quarterly report " << i << "</h1>";
        for (int p = 0; p < 4; ++p)
            out << "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                   "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, "
                   "quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo.</p>";
        out << "<img src='chart.png' width='320' height='200'><table><tr><th>Item</th>"
               "<th>Quantity</th><th>Price</th></tr>";
        // Each row holds r, 3r and 7r with ".50" appended. For r = 3 that is Article 3, 9 and
        // 21.50.
        for (int r = 1; r <= 20; ++r)
            out << "<tr><td>Article " << r << "</td><td>" << r * 3 << "</td><td>" << r * 7
                << ".50</td></tr>";
        out << "</table></body></html>";
    }
}

// Answers every request after a delay, so the program has a page to wait for.
class SlowServer : public QTcpServer
{
public:
    // The delay is in milliseconds and applies to every connection.
    explicit SlowServer(int delayMs) : m_delayMs(delayMs) {}

protected:
    // The request is never read. After the delay the fixed reply is written and the socket is
    // closed. The socket is the timer's context, so if the socket is destroyed first the reply is
    // dropped. Sockets are children of the server and are freed with it.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        QTimer::singleShot(m_delayMs, socket, [socket] {
            const QByteArray body = "<html><body><p>Slow page</p></body></html>";
            // Content-Length is computed from the body, so the reply stays consistent if the body
            // text changes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                          "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

private:
    int m_delayMs;
};

// Sums user and system CPU time of this process from getrusage, converted to seconds. Helper
// processes are not included.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Returns the first number after the given field name in a /proc status file, in the kB that file
// reports. It returns 0 when the file cannot be opened or the field is absent.
long statusKb(const QString &statusPath, const char *field)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Peak resident memory of this process and of the engine's helper processes.
long peakMemoryKb()
{
    // The total adds this process's peak to the peaks of the direct children listed under every
    // thread in /proc/self/task. Children of those children are not counted.
    long total = statusKb("/proc/self/status", "VmHWM:");
    for (const QString &task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children("/proc/self/task/" + task + "/children");
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The children file holds space-separated process ids. Empty pieces, such as the one after
        // a trailing space, are skipped.
        for (const QByteArray &pid : children.readAll().split(' ')) {
            if (!pid.trimmed().isEmpty())
                total +=
                    statusKb("/proc/" + QString::fromLatin1(pid.trimmed()) + "/status", "VmHWM:");
        }
    }
    return total;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_print QUEUE [N [FOLDER]]\n");
        return 2;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 100;
    QTemporaryDir temporary;
    // When no FOLDER is given, the documents go into the temporary folder, which is removed on
    // exit.
    const QString documents = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path();
    QDir().mkpath(documents);
    writeDocuments(documents, count);

    CupsPrinters printers;
    if (!startRunTo(printers, queue)) {
        std::fprintf(stderr, "queue %s is not known to CUPS\n", qPrintable(queue));
        return 1;
    }
    DocumentPrinter printer;
    printOne(printer, printers, documents + "/document-001.html"); // engine start-up, not counted

    QElapsedTimer timer;
    timer.start();
    int failedJobs = 0;
    for (int i = 1; i <= count; ++i) {
        const QString entry =
            QStringLiteral("%1/document-%2.html").arg(documents).arg(i, 3, 10, QChar('0'));
        // Any entry whose outcome does not report an accepted job counts as a failure. This
        // includes an entry that produced no PDF, because printOne then returns before submitting.
        failedJobs += printOne(printer, printers, entry).jobAccepted() ? 0 : 1;
    }
    const double seconds = timer.elapsed() / 1000.0;

    // Every reply comes 2000 ms late, so the printOne call below spends about two seconds waiting.
    SlowServer server(2000);
    // Port 0 is implied, so the system picks a free port, and serverPort() reads it back for the
    // URL.
    server.listen(QHostAddress::LocalHost);
    // Only CPU used between these two readings counts, which is mostly the wait for the slow
    // reply.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer waitTimer;
    waitTimer.start();
    printOne(printer, printers,
             QStringLiteral("http://127.0.0.1:%1/slow.html").arg(server.serverPort()));
    const double waitSeconds = waitTimer.elapsed() / 1000.0;
    const double waitCpu = cpuSeconds() - cpuBefore;

    std::printf("documents: %d\n", count);
    std::printf("time: %.2f s\n", seconds);
    std::printf("documents per second: %.1f\n", count / seconds);
    std::printf("peak memory (program and engine processes): %.0f MiB\n", peakMemoryKb() / 1024.0);
    // The share of one core is CPU time divided by wall time. For example, 0.041 s of CPU over
    // 2.05 s is 2.0%.
    std::printf("slow page: %.2f s wall, %.3f s CPU of the program (%.1f%% of one core)\n",
                waitSeconds, waitCpu, 100.0 * waitCpu / waitSeconds);
    std::printf("failed jobs: %d\n", failedJobs);
    // The exit status is 1 if any of the counted documents failed. The warm-up and slow page are
    // not included.
    return failedJobs == 0 ? 0 : 1;
}
