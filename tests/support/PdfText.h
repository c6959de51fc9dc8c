#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The text of a PDF, page after page, read in-process; empty when it
// cannot be read.
QString pdfText(const QByteArray &pdf);

// The text of each page of a PDF; empty when it cannot be read.
QStringList pdfPageTexts(const QByteArray &pdf);

// The title a PDF gives itself; empty when it has none or cannot be read.
QString pdfTitle(const QByteArray &pdf);

// The number of pages of a PDF; 0 when it cannot be read.
int pdfPageCount(const QByteArray &pdf);

// The size of a PDF's first page in points; empty when it cannot be read.
QSizeF pdfPageSize(const QByteArray &pdf);

// Where the text of a PDF's first page stands, in points; empty when it
// cannot be read.
QRectF pdfTextBounds(const QByteArray &pdf);
