/*
 * Loads list files picked in an open dialog into the print list without freezing the window. run
 * asks for the files and builds the path list, readNextFiles goes through the paths in order, and
 * readListFile appends the first slice of a file at once. When a file is not done in one slice,
 * continueFile re-arms itself with zero-delay timers until the file is in and then calls
 * readNextFiles again, so files never interleave. finish reports the end through the loading
 * callback and finished().
 */
#include "printlist/ListFileLoader.h"

#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "platform/FileSystem.h"
#include "printlist/PrintListModel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace {

// How long one slice of a long list may hold the event loop.
constexpr qint64 SliceMs = 30;

} // namespace

ListFileLoader::ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                               Loading loading, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_fileSystem(fileSystem), m_list(list),
      m_loading(std::move(loading))
{}

void ListFileLoader::run()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::loadListFiles());
    Dialogs::OpenFileRequest request;
    guard.step(ErrorLines::LoadListFiles::PrepareDialog, [&] {
        request.multiSelect = true;
        request.title = QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
        request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    });
    QString answer;
    guard.step(ErrorLines::LoadListFiles::AskFiles, [&] { answer = m_dialogs.showOpen(request); });
    // A cancelled dialog ends here, before the loading callback is ever told anything.
    if (answer.isEmpty()) {
        emit finished();
        return;
    }
    const QStringList pieces = answer.split(QChar(0));
    guard.step(ErrorLines::LoadListFiles::StartReading, [&] {
        m_going = true;
        m_loading(true);
    });
    // A single piece is one full path; with several, the first piece is the folder and the rest
    // are file names within it.
    if (pieces.size() == 1) {
        m_paths = pieces;
    } else {
        m_readStep = ErrorLines::LoadListFiles::ReadEachFile;
        for (qsizetype i = 1; i < pieces.size(); ++i)
            m_paths.append(CleanPath(pieces.first() + QLatin1Char('/') + pieces.at(i)));
    }
    readNextFiles();
}

void ListFileLoader::readNextFiles()
{
    while (m_nextPath < m_paths.size()) {
        const QString path = m_paths.at(m_nextPath++);
        // Each file gets its own GuardedRoutine, so any error is reported under the loading
        // routine's location with the read step chosen in run.
        GuardedRoutine(m_dialogs, ErrorLocation::loadListFiles()).step(m_readStep, [&] {
            readListFile(path);
        });
        // The rest of a long file goes in first; the next files follow it.
        if (m_text)
            return;
    }
    finish();
}

void ListFileLoader::readListFile(const QString &path)
{
    if (!m_fileSystem.exists(path)) {
        m_dialogs.messageBox(QStringLiteral("File not found"), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::None);
        return;
    }
    m_text.emplace(m_fileSystem.readWholeFile(path));
    // When the whole file fits in the first slice the text is dropped right away, and
    // readNextFiles goes straight on to the next path.
    if (appendSlice())
        m_text.reset();
    else
        QTimer::singleShot(0, this, &ListFileLoader::continueFile);
}

bool ListFileLoader::appendSlice()
{
    QElapsedTimer slice;
    slice.start();
    // Time is checked only after each batch of 4096 entries, so a slice can run past SliceMs by up
    // to one batch.
    while (!m_text->atEnd()) {
        m_list.appendEntries(m_text->nextEntries(4096));
        if (slice.elapsed() >= SliceMs)
            break;
    }
    return m_text->atEnd();
}

void ListFileLoader::continueFile()
{
    if (!appendSlice()) {
        QTimer::singleShot(0, this, &ListFileLoader::continueFile);
        return;
    }
    m_text.reset();
    readNextFiles();
}

void ListFileLoader::finish()
{
    // The exchange makes the loading callback hear false only once, and only after it heard true.
    if (std::exchange(m_going, false))
        GuardedRoutine(m_dialogs, ErrorLocation::loadListFiles())
            .step(ErrorLines::LoadListFiles::EndLoading, [&] { m_loading(false); });
    emit finished();
}
