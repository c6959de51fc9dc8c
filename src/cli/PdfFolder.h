#pragma once

#include <QByteArray>
#include <QString>

// The folder PDF files are written into instead of (or besides) printing.
// A file is written under a temporary name and renamed when whole, so a
// full disk leaves no truncated PDF behind.
class PdfFolder
{
public:
    // How a document's PDF is named.
    enum class Naming {
        // "NNNN-name.pdf" by its place in the list, over a file of that
        // name: a resumed run writes the same names again.
        ByPosition,
        // After the file it was made from, never over a PDF already there:
        // watchers and runs that went before may have written one.
        AfterFile,
    };

    PdfFolder(const QString &folder, Naming naming) : m_folder(folder), m_naming(naming) {}

    // Writes the PDF of the entry at the position, named as the folder
    // names them. Returns its path; empty when it could not be written.
    QString place(int position, const QString &entry, const QByteArray &pdf) const;

private:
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

    QString m_folder;
    Naming m_naming;
};
