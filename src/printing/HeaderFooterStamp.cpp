/*
 * Lays a header and a footer over every page of a PDF. stamped() reads the document with qpdf and
 * collects each page's media box. drawLines() then writes a second PDF with Qt, one page per box
 * and of the same size, holding only the filled-in lines. Each of those pages becomes a form that
 * is copied into the document and drawn over the matching page, after the page's own content. Any
 * failure gives an empty result.
 */
#include "printing/HeaderFooterStamp.h"

#include "printing/PdfPages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <vector>

namespace {

// Printers seldom reach the edge of the paper: lines keep this far from it
// even when the document's margins are smaller.
constexpr qreal EdgePoints = 18;

// A template's left, centre and right parts, each filled in on its own: a
// "|" in a title or an address moves nothing.
void drawLine(QPainter &painter, const QString &pattern, const HeaderFooterStamp::Fields &fields,
              int page, int pages, const QRectF &band)
{
    const auto part = [&](int start, int end) {
        return HeaderFooterStamp::filledIn(pattern.section(QLatin1Char('|'), start, end), fields,
                                           page, pages);
    };
    const QString left = part(0, 0);
    const QString centre = part(1, 1);
    // From the third part to the end, so "a|b|c|d" gives "c|d" on the right, its extra "|" kept.
    const QString right = part(2, -1);
    const QFontMetricsF metrics(painter.font());
    // Two average character widths keep neighbouring parts apart.
    const qreal gap = metrics.averageCharWidth() * 2;
    const qreal width = band.width();
    // The centre gets its own width, but at most a third of the band, or all of it when it stands
    // alone. With a band of 540 and a centre 300 wide beside other text, it is cut to 180.
    const qreal centreWidth = centre.isEmpty()
                                  ? 0
                                  : std::min(metrics.horizontalAdvance(centre),
                                             left.isEmpty() && right.isEmpty() ? width : width / 3);
    // Continuing with a gap of 10: beside a 180 centre each side gets (540 - 180) / 2 - 10 = 170;
    // with no centre, 540 / 2 - 10 = 260; a lone side takes all 540.
    qreal sideWidth = width;
    if (!centre.isEmpty())
        sideWidth = (width - centreWidth) / 2 - gap;
    else if (!left.isEmpty() && !right.isEmpty())
        sideWidth = width / 2 - gap;
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // All three parts go into the same band, each with its own alignment; only the elision keeps
    // them from overlapping.
    painter.drawText(band, flags | Qt::AlignLeft,
                     metrics.elidedText(left, Qt::ElideRight, sideWidth));
    painter.drawText(band, flags | Qt::AlignHCenter,
                     metrics.elidedText(centre, Qt::ElideRight, centreWidth));
    // The right part loses its start, so the end of an address or date stays visible.
    painter.drawText(band, flags | Qt::AlignRight,
                     metrics.elidedText(right, Qt::ElideLeft, sideWidth));
}

// One page of lines for each page size, drawn at 72 dots per inch so that
// one unit is one point.
QByteArray drawLines(const std::vector<QSizeF> &sizes, const QString &header, const QString &footer,
                     const HeaderFooterStamp::Fields &fields, const QMarginsF &margins)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, the unit of the qpdf media boxes.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    const auto pageSize = [](const QSizeF &size) {
        return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    };
    // The first page's size must be set before the painter begins; each later size is set just
    // before newPage().
    writer.setPageSize(pageSize(sizes.front()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("sans-serif"));
    // Without ligatures: "fi" copied from the page stays two letters.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(HeaderFooterStamp::FontPoints);
    const qreal lineHeight = QFontMetricsF(font).height();
    const int pages = int(sizes.size());
    for (int page = 0; page < pages; ++page) {
        const QSizeF size = sizes[size_t(page)];
        if (page > 0) {
            writer.setPageSize(pageSize(size));
            writer.newPage();
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qreal left = std::max(margins.left(), EdgePoints);
        const qreal width = size.width() - left - std::max(margins.right(), EdgePoints);
        // Each band runs from the paper edge to the margin, with the text centred in it, and is at
        // least EdgePoints plus one line tall.
        const qreal top = std::max(margins.top(), EdgePoints + lineHeight);
        const qreal bottom = std::max(margins.bottom(), EdgePoints + lineHeight);
        if (!header.isEmpty())
            drawLine(painter, header, fields, page + 1, pages, QRectF(left, 0, width, top));
        if (!footer.isEmpty())
            drawLine(painter, footer, fields, page + 1, pages,
                     QRectF(left, size.height() - bottom, width, bottom));
    }
    painter.end();
    return buffer.data();
}

} // namespace

HeaderFooterStamp::HeaderFooterStamp(const QString &header, const QString &footer)
    : m_header(header), m_footer(footer)
{}

QString HeaderFooterStamp::filledIn(const QString &pattern, const Fields &fields, int page,
                                    int pages)
{
    // In one pass, so a title holding "{page}" stays as it is.
    static const QRegularExpression field(QStringLiteral("\\{(title|url|date|page|pages)\\}"));
    QString text;
    qsizetype from = 0;
    // Only the five names match, so "{foo}" stays as written; "{page}/{pages}" on page 3 of 7
    // gives "3/7".
    for (auto match = field.globalMatch(pattern); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        text += pattern.mid(from, found.capturedStart() - from);
        const QString name = found.captured(1);
        if (name == QLatin1String("title"))
            text += fields.title;
        else if (name == QLatin1String("url"))
            text += fields.url;
        else if (name == QLatin1String("date"))
            text += fields.date;
        else if (name == QLatin1String("page"))
            text += QString::number(page);
        else
            text += QString::number(pages);
        from = found.capturedEnd();
    }
    return text + pattern.mid(from);
}

QByteArray HeaderFooterStamp::stamped(const QByteArray &pdf, const Fields &fields,
                                      const QMarginsF &margins) const
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        // A document with no pages is answered like one that cannot be read.
        if (pages.empty())
            return QByteArray();
        std::vector<QPDFObjectHandle::Rectangle> boxes;
        std::vector<QSizeF> sizes;
        for (QPDFPageObjectHelper &page : pages) {
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            boxes.push_back(box);
            // A media box of 0 0 595 842 gives a page 595 by 842 points.
            sizes.emplace_back(box.urx - box.llx, box.ury - box.lly);
        }
        const QByteArray lines = drawLines(sizes, m_header, m_footer, fields, margins);
        QPDF overlay;
        overlay.setSuppressWarnings(true);
        overlay.processMemoryFile("lines", lines.constData(), size_t(lines.size()));
        std::vector<QPDFPageObjectHelper> linePages = QPDFPageDocumentHelper(overlay).getAllPages();
        // Overlay pages are paired with document pages by index, so the counts must agree.
        if (linePages.size() != pages.size())
            return QByteArray();
        for (size_t i = 0; i < pages.size(); ++i) {
            // The overlay page becomes a form, and copying it brings its fonts into the document.
            QPDFObjectHandle form =
                document.copyForeignObject(linePages[i].getFormXObjectForPage());
            QPDFObjectHandle resources = pages[i].getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                pages[i].getObjectHandle().replaceKey("/Resources", resources);
            }
            if (!resources.getKey("/XObject").isDictionary())
                resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            int suffix = 0;
            // The name starts with "/Fx" plus a suffix that no resource already on the page uses.
            const std::string name = resources.getUniqueResourceName("/Fx", suffix);
            const std::string placed = pages[i].placeFormXObject(form, name, boxes[i]);
            resources.getKey("/XObject").replaceKey(name, form);
            // The page's own drawing keeps its state to itself.
            pages[i].addPageContents(document.newStream(std::string("q\n")), true);
            // Appended after the closing Q, so the form draws on top in the initial graphics
            // state: a transform the page leaves behind does not move the lines.
            pages[i].addPageContents(document.newStream("\nQ\n" + placed), false);
        }
        return PdfPages::written(document);
    } catch (const std::exception &) {
        // Whatever qpdf throws on bad input ends in an empty result.
        return QByteArray();
    }
}
