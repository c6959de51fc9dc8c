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

// How many pages the document has (those of its page tree, not every page
// object it holds); 0 when the PDF cannot be read.
int count(const QByteArray &pdf);

// The first page's size in points, as it will be printed; empty when the
// PDF cannot be read.
QSizeF firstPageSize(const QByteArray &pdf);

} // namespace PdfPages
