/*
 * Writes PDF bytes into one folder in one of two ways. By position, the name is numbered and
 * replaces any file already there. After the file, the name comes from the entry's file and never
 * replaces one: a number is added until a free name is found. Every write goes through QSaveFile,
 * which commits the bytes as a whole.
 */
#include "cli/PdfFolder.h"

#include "platform/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

bool writeWhole(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    // Each step must succeed; a short write or a failed commit returns false, and the uncommitted
    // QSaveFile does not replace the file at path.
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
}

} // namespace

QString PdfFolder::place(int position, const QString &entry, const QByteArray &pdf) const
{
    if (m_naming == Naming::ByPosition)
        return write(numberedName(position, entry), pdf);
    // "/x/report.htm" gives "report.htm.pdf", encoded into the file system's bytes, which writeNew
    // works in.
    return writeNew(QFile::encodeName(QFileInfo(entry).fileName()) + ".pdf", pdf);
}

QString PdfFolder::write(const QString &name, const QByteArray &pdf) const
{
    const QString path = QDir(m_folder).filePath(name);
    return writeWhole(path, pdf) ? path : QString();
}

QString PdfFolder::writeNew(const QByteArray &name, const QByteArray &pdf) const
{
    // Room for the ".XXXXXX" of the file the PDF is written to first.
    const qsizetype limit = FileMoves::NameLimit - 7;
    const QDir folder(m_folder);
    // Number 1 tries the fitted name itself and 2 to 9999 the numbered ones; past that the search
    // gives up with an empty path.
    for (int number = 1; number < 10000; ++number) {
        const QString path = folder.filePath(
            QFile::decodeName(number == 1 ? FileMoves::fittedName(name, limit)
                                          : FileMoves::numberedName(name, number, limit)));
        // The name is taken first, so two writers never pick the same one.
        QFile reserved(path);
        // NewOnly fails on a file already there, and then the next number is tried; any other
        // failure, such as an unwritable folder, ends the search.
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (reserved.exists())
                continue;
            return QString();
        }
        reserved.close();
        // The reserved empty file is removed again when the PDF cannot be written, so no empty PDF
        // stays under the name.
        if (!writeWhole(path, pdf)) {
            QFile::remove(path);
            return QString();
        }
        return path;
    }
    return QString();
}

QString PdfFolder::numberedName(int position, const QString &entry)
{
    QString name = entry;
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.section(QLatin1Char('/'), -1);
    static const QRegularExpression unsafe(QStringLiteral("[^\\p{L}\\p{N}._-]+"));
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    name = name.left(80);
    if (name.isEmpty())
        name = QStringLiteral("document");
    return QStringLiteral("%1-%2.pdf").arg(position, 4, 10, QLatin1Char('0')).arg(name);
}
