// Scans a generated tree of 100,000 files in 5,000 folders with "*" into a
// shown print list and compares with `find DIR -type f | wc -l`.
//
// usage: bench_folderscan [FOLDERS [FILES_PER_FOLDER]]   (default 5000 20)

#include "SilentDialogs.h"
#include "app/PrintListView.h"
#include "core/GuardedRoutine.h"
#include "platform/PosixFileSystem.h"
#include "printlist/FolderScan.h"
#include "printlist/PrintListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Both counts come from atoi, so a non-numeric argument reads as 0.
    const int folders = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int filesPerFolder = argc > 2 ? std::atoi(argv[2]) : 20;
    QTemporaryDir dir;
    const QString root = dir.filePath("tree");
    // Two levels: 50 top folders, the rest spread below them.
    const int top = 50;
    // The root is a folder of its own and is filled with files like every other folder.
    QStringList made{root};
    // The loop runs folders - 1 times because the root already counts as one.
    for (int i = 0; i < folders - 1; ++i) {
        // With the defaults, i = 0..49 gives top-0..top-49 and i = 50 gives top-0/sub-50. From
        // then on, i % 50 spreads the rest evenly, about 99 per top folder.
        const QString folder =
            i < top ? QStringLiteral("%1/top-%2").arg(root).arg(i)
                    : QStringLiteral("%1/top-%2/sub-%3").arg(root).arg(i % top).arg(i);
        made << folder;
    }
    for (const QString &folder : made) {
        QDir().mkpath(folder);
        for (int f = 0; f < filesPerFolder; ++f) {
            QFile file(QStringLiteral("%1/page-%2.html").arg(folder).arg(f));
            // Opening for writing creates an empty file, so the scan is timed on names only.
            file.open(QIODevice::WriteOnly);
        }
    }
    // With the defaults this is 5000 × 20 = 100,000, the count the exit code checks against.
    const int total = int(made.size()) * filesPerFolder;

    SilentDialogs dialogs;
    PosixFileSystem fileSystem;
    PrintListModel entries;
    PrintListView list(entries);
    list.addColumn("HTML File(s)");
    list.show();
    QElapsedTimer timer;
    timer.start();
    FolderScan scan(dialogs, fileSystem);
    QStringList collection{root + "/"};
    scan.collectSubfolders(collection, true);
    GuardedRoutine guard(dialogs, "in bench ");
    for (const QString &folder : std::as_const(collection))
        scan.appendFilesOf(folder, "*.*", entries, guard);
    // Lets the shown view handle the rows added by the scan before the timer stops.
    QCoreApplication::processEvents();
    const double seconds = timer.elapsed() / 1000.0;

    QElapsedTimer findTimer;
    findTimer.start();
    QProcess find;
    // The root is passed as $0 rather than spliced into the command text, so spaces in the
    // temporary path do no harm.
    find.start("sh", {"-c", "find \"$0\" -type f | wc -l", root});
    find.waitForFinished(-1);
    const double findSeconds = findTimer.elapsed() / 1000.0;

    std::printf("folders: %d, files: %d, entries added: %d\n", int(made.size()), total,
                entries.entryCount());
    std::printf("scan: %.2f s, %.0f files per second\n", seconds, total / seconds);
    std::printf("find | wc -l: %.3f s (%s files), ratio %.1f\n", findSeconds,
                find.readAll().trimmed().constData(), seconds / findSeconds);
    // The exit status is 0 only when every generated file became an entry.
    return entries.entryCount() == total ? 0 : 1;
}
