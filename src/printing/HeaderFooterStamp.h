#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QString>

// Draws a header and a footer in the margins of every page of a rendered
// document. The lines are written by Qt's PDF writer, so they stay text,
// and laid over the document's pages with qpdf.
//
// A template holds the fields {title}, {url}, {date}, {page} and {pages};
// "|" separates its left, centre and right parts.
class HeaderFooterStamp
{
public:
    // The template of --header-footer: title and page number at the top,
    // address and date at the bottom.
    static constexpr const char *UsualHeader = "{title}||{page}/{pages}";
    static constexpr const char *UsualFooter = "{url}||{date}";
    static constexpr qreal FontPoints = 8;

    // What the fields stand for in one document.
    struct Fields
    {
        QString title;
        QString url;
        QString date;
    };

    HeaderFooterStamp(const QString &header, const QString &footer);

    bool isEmpty() const { return m_header.isEmpty() && m_footer.isEmpty(); }

    // The document with its header and footer drawn in the given margins
    // (points); empty when it cannot be read.
    QByteArray stamped(const QByteArray &pdf, const Fields &fields, const QMarginsF &margins) const;

    // A template's text for one page.
    static QString filledIn(const QString &pattern, const Fields &fields, int page, int pages);

private:
    QString m_header;
    QString m_footer;
};
