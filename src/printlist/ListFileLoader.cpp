#include "printlist/ListFileLoader.h"

#include "core/Dialogs.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "core/PointerCode.h"
#include "platform/FileSystem.h"
#include "printlist/ListFileText.h"
#include "printlist/PrintListModel.h"

#include <QElapsedTimer>

ListFileLoader::ListFileLoader(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
                               PointerAccess pointer, std::function<void()> keepAnswering)
    : m_dialogs(dialogs), m_fileSystem(fileSystem), m_list(list), m_pointer(std::move(pointer)),
      m_keepAnswering(std::move(keepAnswering))
{}

void ListFileLoader::run()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::loadListFiles());
    Dialogs::OpenFileRequest request;
    guard.step(100, [&] {
        request.multiSelect = true;
        request.title = QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
        request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    });
    QString answer;
    guard.step(108, [&] { answer = m_dialogs.showOpen(request); });
    if (answer.isEmpty())
        return;
    const QStringList pieces = answer.split(QChar(0));
    // A print run may be going on: its hourglass must come back, not the arrow.
    int foundPointer = DefaultPointer;
    guard.step(114, [&] {
        foundPointer = m_pointer.code();
        m_pointer.set(Hourglass);
    });
    if (pieces.size() == 1) {
        guard.step(118, [&] { readListFile(pieces.first()); });
    } else {
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            guard.step(124, [&] {
                readListFile(CleanPath(pieces.first() + QLatin1Char('/') + pieces.at(i)));
            });
        }
    }
    guard.step(128, [&] { m_pointer.set(foundPointer); });
}

void ListFileLoader::readListFile(const QString &path)
{
    if (!m_fileSystem.exists(path)) {
        m_dialogs.messageBox(QStringLiteral("File not found"), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::None);
        return;
    }
    ListFileText text(m_fileSystem.readWholeFile(path));
    // Large lists go in by batches, with the window answering in between.
    QElapsedTimer sinceYield;
    sinceYield.start();
    while (!text.atEnd()) {
        m_list.appendEntries(text.nextEntries(4096));
        if (m_keepAnswering && sinceYield.elapsed() >= 50) {
            m_keepAnswering();
            sinceYield.restart();
        }
    }
}
