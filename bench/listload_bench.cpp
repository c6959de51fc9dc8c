// Loads a list file of N lines (paths of about 60 characters) into a shown
// print list and compares the time with `wc -l` on the same file.
//
// usage: bench_listload [N]   (default 1000000)

#include "SilentDialogs.h"
#include "app/PrintListView.h"
#include "platform/PosixFileSystem.h"
#include "printlist/ListFileLoader.h"
#include "printlist/PrintListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Reads VmHWM from /proc/self/status, which is the process's peak resident size in kB. It returns
// 0 when the file cannot be opened or has no such line.
long peakKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Each line ends in CRLF. The department number is i % 97 padded to three digits, and the
        // page is i padded to eight. For example, i = 5 gives department-005/page-00000005.html.
        for (int i = 0; i < lines; ++i)
            file.write(QStringLiteral("/home/reports/2026/quarterly/department-%1/page-%2.html\r\n")
                           .arg(i % 97, 3, 10, QChar('0'))
                           .arg(i, 8, 10, QChar('0'))
                           .toUtf8());
    }
    // The peak is taken before the model and view exist, so the later reading shows what loading
    // added.
    const long baseline = peakKb();

    SilentDialogs dialogs;
    PosixFileSystem fileSystem;
    PrintListModel entries;
    PrintListView list(entries);
    list.addColumn("HTML File(s)");
    list.resize(456, 169);
    list.show();
    QElapsedTimer timer;
    timer.start();
    // The loader is a temporary built with a callback that ignores its argument. Form1 passes
    // windowPointer() in that place.
    ListFileLoader(dialogs, fileSystem, entries, [](bool) {}).readListFile(path);
    QCoreApplication::processEvents(); // the view lays out the new rows
    const double seconds = timer.elapsed() / 1000.0;

    QElapsedTimer wcTimer;
    wcTimer.start();
    QProcess wc;
    wc.start("wc", {"-l", path});
    wc.waitForFinished(-1);
    const double wcSeconds = wcTimer.elapsed() / 1000.0;

    std::printf("lines: %d (entries in the list: %d)\n", lines, entries.entryCount());
    std::printf("load into the list: %.2f s\n", seconds);
    // The ratio is the list load time divided by the time wc needs just to count the same lines.
    std::printf("wc -l: %.3f s (ratio %.0f)\n", wcSeconds, seconds / wcSeconds);
    std::printf("peak memory: %.0f MiB (%.0f MiB before loading)\n", peakKb() / 1024.0,
                baseline / 1024.0);
    // The exit status is nonzero unless every line became exactly one entry.
    return entries.entryCount() == lines ? 0 : 1;
}
