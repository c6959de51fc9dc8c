#pragma once

#include <QString>

class DesktopOpener;
class Dialogs;
class FileSystem;
class PrintListModel;
class SettingsStore;

// The example documents in the "Samples" folder beside the program: their
// paths are recorded once, scrambled, in the setting "Snapshot", and
// "Load Sample/Example Files" appends those that still exist and are not
// listed yet.
class SampleFiles
{
public:
    static constexpr const char ScramblingWord[] = "brindled";

    SampleFiles(Dialogs &dialogs, SettingsStore &settings, FileSystem &fileSystem,
                DesktopOpener &opener, const QString &programFolder);

    // Lists the Samples folder and stores the scrambled list. Raises AppError.
    void RecordSampleList();

    // Appends the recorded samples that exist and are not listed, then
    // offers to open the Samples folder. Raises AppError.
    void addSampleFiles(PrintListModel &list);

    // Works on the UTF-8 bytes of the text, each from 1 to 255, adding the
    // codes of the repeating word; the result holds one character per byte.
    static QString ScrambleText(const QString &text, const QString &word);
    static QString UnscrambleText(const QString &scrambled, const QString &word);

    // "Samples" beside the program, or share/quillmoor/Samples of the
    // installed tree when there is none beside it.
    QString samplesFolder() const;

private:
    Dialogs &m_dialogs;
    SettingsStore &m_settings;
    FileSystem &m_fileSystem;
    DesktopOpener &m_opener;
    QString m_programFolder;
};
