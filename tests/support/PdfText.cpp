/*
 * Reads PDF bytes with Qt PDF by writing them to a temporary file and loading that file by name.
 * Each helper makes its own file and document, so calls share no state. Each returns an empty or
 * zero value when the bytes cannot be written or loaded.
 */
#include "support/PdfText.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryFile>

namespace {

// Loading from a file is synchronous; loading from a device is not.
bool load(QPdfDocument &document, QTemporaryFile &file, const QByteArray &pdf)
{
    // Flushing puts every byte on disk before the document opens the file by name; the file is
    // removed when the caller's QTemporaryFile goes out of scope.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    return document.load(file.fileName()) == QPdfDocument::Error::None;
}

} // namespace

QString pdfText(const QByteArray &pdf)
{
    // An unreadable PDF and a PDF with a single blank page both give an empty string here, because
    // one empty page joins to "".
    return pdfPageTexts(pdf).join(QLatin1Char('\n'));
}

QStringList pdfPageTexts(const QByteArray &pdf)
{
    QTemporaryFile file;
    QPdfDocument document;
    if (!load(document, file, pdf))
        return QStringList();
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages << document.getAllText(page).text();
    return pages;
}

int pdfPageCount(const QByteArray &pdf)
{
    QTemporaryFile file;
    QPdfDocument document;
    return load(document, file, pdf) ? document.pageCount() : 0;
}

QSizeF pdfPageSize(const QByteArray &pdf)
{
    QTemporaryFile file;
    QPdfDocument document;
    // A readable PDF with no pages also gives an empty result instead of asking for page 0.
    if (!load(document, file, pdf) || document.pageCount() == 0)
        return QSizeF();
    return document.pagePointSize(0);
}

QRectF pdfTextBounds(const QByteArray &pdf)
{
    QTemporaryFile file;
    QPdfDocument document;
    if (!load(document, file, pdf) || document.pageCount() == 0)
        return QRectF();
    return document.getAllText(0).boundingRectangle();
}

QString pdfTitle(const QByteArray &pdf)
{
    QTemporaryFile file;
    QPdfDocument document;
    if (!load(document, file, pdf))
        return QString();
    return document.metaData(QPdfDocument::MetaDataField::Title).toString();
}
