#include "platform/CupsPrinters.h"

#include "app/AppError.h"

#include <QSizeF>

#include <cups/cups.h>

#include <memory>

namespace {

struct DestList
{
    DestList() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
    ~DestList() { cupsFreeDests(count, dests); }
    DestList(const DestList &) = delete;
    DestList &operator=(const DestList &) = delete;

    cups_dest_t *dests = nullptr;
    int count = 0;
};

struct DestDeleter
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

DestPtr defaultDest()
{
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

const int PrinterError = 482;

[[noreturn]] void raiseCupsError(const QString &what)
{
    throw AppError(PrinterError,
                   what + QLatin1String(": ") + QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

QStringList CupsPrinters::printerNames()
{
    const DestList list;
    QStringList names;
    for (int i = 0; i < list.count; ++i) {
        if (!list.dests[i].instance)
            names.append(QString::fromUtf8(list.dests[i].name));
    }
    return names;
}

QString CupsPrinters::defaultPrinterName()
{
    const DestPtr dest = defaultDest();
    return dest ? QString::fromUtf8(dest->name) : QString();
}

void CupsPrinters::SetDefaultPrinterByName(const QString &name)
{
    if (name.isEmpty())
        return;
    DestList list;
    cups_dest_t *chosen = cupsGetDest(name.toUtf8().constData(), nullptr, list.count, list.dests);
    if (!chosen)
        return;
    for (int i = 0; i < list.count; ++i)
        list.dests[i].is_default = 0;
    chosen->is_default = 1;
    cupsSetDests2(CUPS_HTTP_DEFAULT, list.count, list.dests);
}

QPageSize CupsPrinters::defaultPaperSize()
{
    const DestPtr dest = defaultDest();
    if (!dest)
        return QPageSize(QPageSize::A4);
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
    cups_size_t size;
    const bool known =
        info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info, 0, &size);
    cupsFreeDestInfo(info);
    if (!known || size.width <= 0 || size.length <= 0)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                     QString::fromUtf8(size.media), QPageSize::FuzzyMatch);
}

QByteArray CupsPrinters::jobTitle(const QString &title)
{
    QByteArray bytes = title.toUtf8();
    if (bytes.size() <= 255)
        return bytes;
    qsizetype cut = 255;
    while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

void CupsPrinters::printPdf(const QByteArray &pdf, const QString &title)
{
    const DestPtr dest = defaultDest();
    if (!dest)
        throw AppError(PrinterError, QStringLiteral("No default printer is set"));
    const QByteArray name = jobTitle(title);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.constData(), 0, nullptr);
    if (job == 0)
        raiseCupsError(QStringLiteral("The printer refused the job"));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.constData(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE)
        raiseCupsError(QStringLiteral("The printer refused the document"));
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name);
        raiseCupsError(QStringLiteral("The document could not be sent to the printer"));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) != IPP_STATUS_OK)
        raiseCupsError(QStringLiteral("The printer did not accept the document"));
}
