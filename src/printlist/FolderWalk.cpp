/*
 * Drives a FolderScan from the event loop. start() begins a recursive collection under one folder.
 * goOn() then works in slices of about SliceMs: it first collects folders, then appends each
 * folder's matching files to the list. It reschedules itself with a zero-delay timer until both
 * phases are done, then emits finished().
 */
#include "printlist/FolderWalk.h"

#include "core/GuardedRoutine.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// How long one slice of a walk may hold the event loop.
constexpr qint64 SliceMs = 30;

} // namespace

FolderWalk::FolderWalk(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                       QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_list(list), m_scan(dialogs, fileSystem)
{}

void FolderWalk::start(const QString &folder, const QString &pattern, const QString &location,
                       int walkStep)
{
    m_pattern = pattern;
    m_location = location;
    m_walkStep = walkStep;
    // The start folder gets the single trailing "/" that FolderScan's collected paths carry.
    m_scan.beginCollecting({folder + QLatin1Char('/')}, true);
    m_collecting = true;
    goOn();
}

void FolderWalk::goOn()
{
    QElapsedTimer slice;
    slice.start();
    GuardedRoutine guard(m_dialogs, m_location);
    if (m_collecting) {
        bool collected = true;
        // A walk that fails goes on with the folders it has collected.
        guard.step(m_walkStep, [&] { collected = m_scan.collectSome(SliceMs); });
        if (!collected) {
            QTimer::singleShot(0, this, &FolderWalk::goOn);
            return;
        }
        m_collecting = false;
        m_folders = m_scan.collected();
    }
    // The slice clock also covers collection, so a slice whose collecting used up the time appends
    // nothing and reschedules.
    while (m_nextFolder < m_folders.size() && slice.elapsed() < SliceMs)
        m_scan.appendFilesOf(m_folders.at(m_nextFolder++), m_pattern, m_list, guard);
    if (m_nextFolder < m_folders.size()) {
        QTimer::singleShot(0, this, &FolderWalk::goOn);
        return;
    }
    emit finished();
}
