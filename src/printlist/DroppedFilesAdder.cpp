#include "printlist/DroppedFilesAdder.h"

#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "printlist/FolderScan.h"
#include "printlist/PrintListModel.h"

DroppedFilesAdder::DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                                     std::function<void()> keepAnswering)
    : m_dialogs(dialogs), m_fileSystem(fileSystem), m_list(list),
      m_keepAnswering(std::move(keepAnswering))
{}

void DroppedFilesAdder::add(const QStringList &droppedPaths)
{
    // A path that vanished between drag and drop is reported like any other
    // failing step, and the next dropped item is still handled.
    GuardedRoutine guard(m_dialogs, ErrorLocation::filesDropped());
    for (const QString &dropped : droppedPaths) {
        const bool folder = guard.test(102, [&] {
            return m_fileSystem.isExistingFolder(dropped) &&
                   (m_fileSystem.attributes(dropped) & 16) != 0;
        });
        if (!folder) {
            guard.step(104, [&] { m_list.appendEntry(dropped); });
            continue;
        }
        FolderScan scan(m_dialogs, m_fileSystem);
        scan.setKeepAnswering(m_keepAnswering);
        QStringList folders{dropped + QLatin1Char('/')};
        guard.step(108, [&] { scan.collectSubfolders(folders, true); });
        scan.appendFolderFiles(folders, QStringLiteral("*.*"), m_list, guard);
    }
}
