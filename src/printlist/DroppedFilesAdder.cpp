/*
 * Appends dropped paths to the print list one at a time, in drop order. A file goes in directly. A
 * folder starts a FolderWalk whose finished handler resumes the queue in m_pending, so walks never
 * overlap and finished() comes only after the last item.
 */
#include "printlist/DroppedFilesAdder.h"

#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "platform/FileSystem.h"
#include "printlist/FolderWalk.h"
#include "printlist/PrintListModel.h"

DroppedFilesAdder::DroppedFilesAdder(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                                     QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_fileSystem(fileSystem), m_list(list)
{}

void DroppedFilesAdder::add(const QStringList &droppedPaths)
{
    // Replaces any list that was still queued.
    m_pending = droppedPaths;
    addNext();
}

void DroppedFilesAdder::addNext()
{
    // A path that vanished between drag and drop is reported like any other
    // failing step, and the next dropped item is still handled.
    GuardedRoutine guard(m_dialogs, ErrorLocation::filesDropped());
    while (!m_pending.isEmpty()) {
        const QString dropped = m_pending.takeFirst();
        // A path counts as a folder only when it exists as one and its attribute value has bit 16
        // set; any other path is appended as an entry.
        const bool folder = guard.test(ErrorLines::FilesDropped::IsFolder, [&] {
            return m_fileSystem.isExistingFolder(dropped) &&
                   (m_fileSystem.attributes(dropped) & 16) != 0;
        });
        if (!folder) {
            guard.step(ErrorLines::FilesDropped::AddFile, [&] { m_list.appendEntry(dropped); });
            continue;
        }
        auto *walk = new FolderWalk(m_dialogs, m_fileSystem, m_list, this);
        connect(walk, &FolderWalk::finished, this, [this, walk] {
            walk->deleteLater();
            addNext();
        });
        walk->start(dropped, QStringLiteral("*.*"), ErrorLocation::filesDropped(),
                    ErrorLines::FilesDropped::Walk);
        // Returns with the rest still queued; the walk's finished handler schedules its deletion
        // and calls back in here.
        return;
    }
    emit finished();
}
