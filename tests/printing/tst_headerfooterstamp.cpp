/*
 * Tests the header and footer stamper in two layers: the template filler on its own, and the
 * stamper that writes the filled header and footer onto every page of a PDF. A small PDF is built
 * in memory with one "BODY n" line per page. It is stamped, then read back page by page through
 * pdfPageTexts, so each page can be checked for both its own body text and its own stamped
 * numbers.
 */
#include "printing/HeaderFooterStamp.h"
#include "support/PdfText.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

// Headers and footers on their own: the templates filled in, and drawn on
// every page of a document without touching what the page shows.
class TestHeaderFooterStamp : public QObject
{
    Q_OBJECT

private slots:
    void templatesAreFilledIn_data();
    void templatesAreFilledIn();
    void everyPageGetsItsOwnNumbers();
    void unreadableDocumentGivesNothing();
};

namespace {

// A document of so many pages, each saying "BODY n" in its middle.
QByteArray document(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one painter unit is one PDF point, so each body line sits at 200,400
    // points on the A4 page.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // newPage is called only between pages, so the writer ends with the requested number of
        // pages rather than one extra.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("BODY %1").arg(page));
    }
    // Ending the painter finishes the PDF into the buffer; the bytes are incomplete until then.
    painter.end();
    return bytes;
}

} // namespace

void TestHeaderFooterStamp::templatesAreFilledIn_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("filled");
    // With title Guide, the url and date set in the test, and page 3 of 9, each braced field is
    // replaced where it stands and the spaces and slash around it are kept.
    QTest::newRow("every field") << "{title} {url} {date} {page}/{pages}"
                                 << "Guide https://q.example/a 1/2/26 3/9";
    QTest::newRow("plain text") << "Draft"
                                << "Draft";
    // A field name the filler does not know keeps its braces, while a known field beside it is
    // still replaced.
    QTest::newRow("unknown fields stay") << "{chapter} {page}"
                                         << "{chapter} 3";
    // This pins UsualHeader to the title, two bars and page/pages, with no url or date even though
    // both are set.
    QTest::newRow("the usual header") << HeaderFooterStamp::UsualHeader << "Guide||3/9";
}

void TestHeaderFooterStamp::templatesAreFilledIn()
{
    QFETCH(QString, pattern);
    QFETCH(QString, filled);
    HeaderFooterStamp::Fields fields;
    fields.title = QStringLiteral("Guide");
    fields.url = QStringLiteral("https://q.example/a");
    fields.date = QStringLiteral("1/2/26");
    // The page number and count are passed apart from the fields, so one Fields value serves every
    // page.
    QCOMPARE(HeaderFooterStamp::filledIn(pattern, fields, 3, 9), filled);
    // A title that looks like a field is printed as written.
    fields.title = QStringLiteral("{page}");
    QCOMPARE(HeaderFooterStamp::filledIn(QStringLiteral("{title}"), fields, 3, 9),
             QStringLiteral("{page}"));
}

void TestHeaderFooterStamp::everyPageGetsItsOwnNumbers()
{
    // The header carries the title and page/pages, and the footer carries only the url.
    const HeaderFooterStamp stamp(QStringLiteral("{title}||{page}/{pages}"),
                                  QStringLiteral("{url}"));
    QVERIFY(!stamp.isEmpty());
    HeaderFooterStamp::Fields fields;
    fields.title = QStringLiteral("STAMPTITLE");
    fields.url = QStringLiteral("https://quillmoor.example/stamped");
    // The three-page document is stamped with 36-point margins on each side, and the result comes
    // back as new PDF bytes.
    const QByteArray stamped = stamp.stamped(document(3), fields, QMarginsF(36, 36, 36, 36));
    const QStringList pages = pdfPageTexts(stamped);
    QCOMPARE(pages.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString &text = pages.at(page - 1);
        QVERIFY2(text.contains(QStringLiteral("BODY %1").arg(page)), qPrintable(text));
        QVERIFY2(text.contains("STAMPTITLE"), qPrintable(text));
        // Page n must read n/3, which shows that {page} changes per page while {pages} stays the
        // total.
        QVERIFY2(text.contains(QStringLiteral("%1/3").arg(page)), qPrintable(text));
        QVERIFY2(text.contains("quillmoor.example/stamped"), qPrintable(text));
    }
    // With both templates empty, isEmpty is true, which is the case ruled out at the start of this
    // test.
    QVERIFY(HeaderFooterStamp(QString(), QString()).isEmpty());
}

void TestHeaderFooterStamp::unreadableDocumentGivesNothing()
{
    const HeaderFooterStamp stamp(QStringLiteral("{page}"), QString());
    // Bytes that do not parse as a PDF give an empty result, and default Fields are enough because
    // nothing is drawn.
    QVERIFY(stamp.stamped("not a PDF", {}, QMarginsF(36, 36, 36, 36)).isEmpty());
}

QTEST_MAIN(TestHeaderFooterStamp)
#include "tst_headerfooterstamp.moc"
