/*
 * Finds the sample documents folder and records the paths of its files, joined with '|', in a
 * setting in scrambled form. Later it appends the recorded paths back to the print list model. The
 * setting is read back with UnscrambleText and the same word that RecordSampleList used with
 * ScrambleText, so the two stay paired through ScramblingWord.
 */
#include "printlist/SampleFiles.h"

#include "core/Dialogs.h"
#include "core/PathUtils.h"
#include "core/SettingsStore.h"
#include "platform/DesktopOpener.h"
#include "printlist/FolderScan.h"
#include "printlist/PrintListModel.h"

#include <QDir>
#include <QUrl>

namespace {

// Runs the repeating word along the bytes.
QByteArray shifted(const QByteArray &bytes, const QByteArray &word, bool scramble)
{
    // Every byte of result is written by the loop, so it can start uninitialized.
    QByteArray result(bytes.size(), Qt::Uninitialized);
    qsizetype p = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int a = quint8(bytes.at(i));
        const int k = quint8(word.at(p));
        // The word repeats: byte i uses word byte i modulo the word's length.
        p = (p + 1) % word.size();
        int code = scramble ? a + k : a - k;
        // Wrapping by 255 rather than 256 keeps results in 1..255. Example: 200 + 100 = 300
        // becomes 45; unscrambling gives 45 - 100 = -55, which becomes 200 again.
        if (scramble && code > 255)
            code -= 255;
        if (!scramble && code < 1)
            code += 255;
        result[i] = char(code);
    }
    return result;
}

} // namespace

SampleFiles::SampleFiles(Dialogs &dialogs, SettingsStore &settings, FileSystem &fileSystem,
                         DesktopOpener &opener, const QString &programFolder)
    : m_dialogs(dialogs), m_settings(settings), m_fileSystem(fileSystem), m_opener(opener),
      m_programFolder(programFolder)
{}

QString SampleFiles::samplesFolder() const
{
    // Beside the program in the build tree; in share/quillmoor when installed.
    const QString beside = m_programFolder + QLatin1String("/Samples");
    const QString installed =
        QDir::cleanPath(m_programFolder + QLatin1String("/../share/quillmoor/Samples"));
    // The installed folder is used only when the one beside the program is missing and the
    // installed one exists. Otherwise the folder beside the program is returned, even if neither
    // exists.
    if (!m_fileSystem.isExistingFolder(beside) && m_fileSystem.isExistingFolder(installed))
        return installed;
    return beside;
}

QString SampleFiles::ScrambleText(const QString &text, const QString &word)
{
    // Latin-1 turns each scrambled byte into one character, so the setting holds the bytes one to
    // one.
    return QString::fromLatin1(shifted(text.toUtf8(), word.toLatin1(), true));
}

QString SampleFiles::UnscrambleText(const QString &scrambled, const QString &word)
{
    QByteArray bytes;
    bytes.reserve(scrambled.size());
    // A character above 255 cannot be a scrambled byte; it becomes '?' rather than stopping the
    // decoding.
    for (const QChar c : scrambled)
        bytes.append(c.unicode() <= 255 ? char(c.unicode()) : '?');
    return QString::fromUtf8(shifted(bytes, word.toLatin1(), false));
}

void SampleFiles::RecordSampleList()
{
    FolderScan scan(m_dialogs, m_fileSystem);
    QStringList paths;
    // ListFolderFiles gives names, so each is joined to the folder to make a full path.
    for (const QString &name : scan.ListFolderFiles(samplesFolder(), QStringLiteral("*.*")))
        paths.append(samplesFolder() + QLatin1Char('/') + name);
    const QString word = QString::fromLatin1(ScramblingWord);
    m_settings.write(SettingKeys::SampleList, ScrambleText(paths.join(QLatin1Char('|')), word));
}

void SampleFiles::addSampleFiles(PrintListModel &list)
{
    const QString recorded = UnscrambleText(m_settings.read(SettingKeys::SampleList),
                                            QString::fromLatin1(ScramblingWord));
    // With nothing recorded, only the question below is asked.
    if (!recorded.isEmpty()) {
        for (const QString &part : recorded.split(QLatin1Char('|'))) {
            // A path is appended only if it still exists and no entry has the same text, so
            // loading twice adds nothing the second time.
            if (m_fileSystem.exists(part) && !list.containsEntry(part))
                list.appendEntry(part);
        }
    }
    // The question is asked whether or not any file was appended.
    const Dialogs::Answer answer = m_dialogs.messageBox(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        QString(), Dialogs::Buttons::YesNo, Dialogs::Icon::None);
    if (answer == Dialogs::Answer::Yes)
        m_opener.openUrl(QUrl::fromLocalFile(samplesFolder() + QLatin1Char('/')));
}
