/*
 * Runs the add-folder flow. It reads the remembered extension and folder from settings, asks for
 * each, and stores what was given. It then hands a recursive FolderWalk the folder and a "*."
 * pattern. An empty answer to either prompt ends the run at once with finished(). Otherwise the
 * loading callback brackets the walk: true before it starts, and false in the walk's finished
 * handler just before finished() is emitted. Each step runs under a GuardedRoutine with the
 * add-folder error location.
 */
#include "printlist/FolderAdder.h"

#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/SettingsStore.h"
#include "printlist/FolderWalk.h"
#include "printlist/PrintListModel.h"

FolderAdder::FolderAdder(Dialogs &dialogs, SettingsStore &settings, FileSystem &fileSystem,
                         PrintListModel &list, Loading loading, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_settings(settings), m_fileSystem(fileSystem),
      m_list(list), m_loading(std::move(loading))
{}

void FolderAdder::run()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::addFolder());
    // Starts as the setting's default, which stays in place if the read does not complete, so the
    // prompt still has a suggestion.
    QString extension = QString::fromLatin1(SettingKeys::FolderExtension.defaultText);
    guard.step(ErrorLines::AddFolder::ReadExtension,
               [&] { extension = m_settings.read(SettingKeys::FolderExtension); });
    QString typed;
    guard.step(ErrorLines::AddFolder::AskExtension, [&] {
        typed = m_dialogs.inputBox(
            QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)"),
            QString(), extension);
    });
    // An empty reply ends the run before anything is stored or the loading state is set.
    if (typed.isEmpty()) {
        emit finished();
        return;
    }
    guard.step(ErrorLines::AddFolder::StoreExtension,
               [&] { m_settings.write(SettingKeys::FolderExtension, typed); });

    QString lastFolder;
    guard.step(ErrorLines::AddFolder::ReadLastFolder,
               [&] { lastFolder = m_settings.read(SettingKeys::LastFolder); });
    QString folder;
    guard.step(ErrorLines::AddFolder::AskFolder, [&] {
        folder = m_dialogs.browseForFolder(QStringLiteral("Please select folder:"), lastFolder);
    });
    if (folder.isEmpty()) {
        emit finished();
        return;
    }
    guard.step(ErrorLines::AddFolder::StoreLastFolder,
               [&] { m_settings.write(SettingKeys::LastFolder, folder); });
    guard.step(ErrorLines::AddFolder::ShowLoading, [&] { m_loading(true); });

    auto *walk = new FolderWalk(m_dialogs, m_fileSystem, m_list, this);
    connect(walk, &FolderWalk::finished, this, [this, walk] {
        walk->deleteLater();
        // A fresh guard is needed here, since run() and its guard are long gone when the walk
        // ends.
        GuardedRoutine(m_dialogs, ErrorLocation::addFolder())
            .step(ErrorLines::AddFolder::EndLoading, [&] { m_loading(false); });
        emit finished();
    });
    // The extension is used exactly as typed: "*" gives "*.*".
    walk->start(folder, QStringLiteral("*.") + typed, ErrorLocation::addFolder(),
                ErrorLines::AddFolder::Walk);
}
