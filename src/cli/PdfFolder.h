#pragma once

#include <QByteArray>
#include <QString>

// The folder PDF files are written into instead of (or besides) printing.
// A file is written under a temporary name and renamed when whole, so a
// full disk leaves no truncated PDF behind.
class PdfFolder
{
public:
    explicit PdfFolder(const QString &folder) : m_folder(folder) {}

    // Writes the PDF as name, over a file of that name. Returns its path;
    // empty when it could not be written.
    QString write(const QString &name, const QByteArray &pdf) const;
    // Writes the PDF as name, or as NAME-2.EXT... where others have taken
    // that name: never over a file already there. name is in the file
    // system's encoding. Returns its path; empty when it could not be written.
    QString writeNew(const QByteArray &name, const QByteArray &pdf) const;

    // "NNNN-name.pdf": an entry's position and the last part of its path
    // or address, with only letters, digits, ".", "_" and "-" kept.
    static QString numberedName(int position, const QString &entry);

private:
    QString m_folder;
};
