#pragma once

#include <QByteArray>
#include <QPageRanges>
#include <QSizeF>

class QPDF;

// What a rendered document's pages are, read from its PDF with qpdf.
namespace PdfPages {

// The document with only the pages in ranges (numbered as in the
// document), in its order; empty when none of them exists or the PDF
// cannot be read.
QByteArray kept(const QByteArray &pdf, const QPageRanges &ranges);

// The document as qpdf writes it; raises what qpdf raises.
QByteArray written(QPDF &document);

// What a report tells of a document's pages, read in one pass.
struct Summary
{
    // The pages of its page tree (a tagged PDF cut to some pages still
    // holds the others' objects, which its structure names).
    int count = 0;
    // The first page's size in points, as it will be printed.
    QSizeF firstPageSize;
};
// Empty when the PDF cannot be read.
Summary summary(const QByteArray &pdf);

} // namespace PdfPages
