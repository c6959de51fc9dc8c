/*
 * Reads a rendered PDF held in memory with qpdf and gives back either a trimmed copy or a short
 * report of its pages. kept parses the bytes, drops the unwanted pages from the page tree and
 * serialises the result through written. summary parses the bytes separately and reads only the
 * page count and the first page's media box. Both catch qpdf's std::exception and turn any failure
 * into an empty result, so callers see no exceptions.
 */
#include "printing/PdfPages.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace PdfPages {

// Pages are numbered from 1, so index i is tested as page i+1. For example, with five pages and
// ranges 2-3, pages 1, 4 and 5 are removed and left ends at 2. The loop walks the vector copied
// before any removal, so removing pages does not shift the indices it visits.
QByteArray kept(const QByteArray &pdf, const QPageRanges &ranges)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        QPDFPageDocumentHelper pages(document);
        const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        int left = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (ranges.contains(int(i) + 1))
                ++left;
            else
                pages.removePage(all[i]);
        }
        // Returning nothing when no page is kept means an empty PDF is never written.
        if (left == 0)
            return QByteArray();
        // written may throw; this happens inside the try, so a write failure also returns empty.
        return written(document);
    } catch (const std::exception &) {
        return QByteArray();
    }
}

QByteArray written(QPDF &document)
{
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

// The size is the media box's width and height.
Summary summary(const QByteArray &pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        const std::vector<QPDFPageObjectHelper> pages =
            QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty())
            return Summary();
        QPDFPageObjectHelper first = pages.front();
        const QPDFObjectHandle::Rectangle box = first.getMediaBox().getArrayAsRectangle();
        QSizeF size(box.urx - box.llx, box.ury - box.lly);
        // A page turned by its /Rotate prints turned.
        QPDFObjectHandle rotate = first.getAttribute("/Rotate", false);
        // An odd multiple of a quarter turn swaps the sides. For example, /Rotate 90 gives 90/90 =
        // 1 and /Rotate 270 gives 3, so 612×792 becomes 792×612; 180 gives 2 and keeps the size.
        // Values that are not integers are ignored.
        if (rotate.isInteger() && (rotate.getIntValue() / 90) % 2 != 0)
            size.transpose();
        return Summary{int(pages.size()), size};
    } catch (const std::exception &) {
        return Summary();
    }
}

} // namespace PdfPages
