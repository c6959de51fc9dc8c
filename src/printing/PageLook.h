#pragma once

#include <QPageRanges>
#include <QString>

// How a loaded document is put on paper, besides its page: its size on the
// page, its backgrounds and which of its pages are kept.
struct PageLook
{
    // 100 keeps the document's own size.
    int scalePercent = 100;
    bool backgrounds = true;
    // Empty: every page.
    QPageRanges pages;
    // Templates of the lines drawn above and below each page's text (see
    // HeaderFooterStamp); empty: none.
    QString header;
    QString footer;
    // Bookmarks made from the document's headings.
    bool outline = false;
    // "screen" prints a document as it looks on screen; empty: its print styles.
    QString media;
};
