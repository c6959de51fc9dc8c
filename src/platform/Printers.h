#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QStringList>

// The printing system as the program needs it: the installed printers, the
// user's default printer, and delivery of a finished PDF to that default.
class Printers
{
public:
    virtual ~Printers() = default;

    // Device names of the installed printers, in the system's enumeration order.
    virtual QStringList printerNames() = 0;

    // Device name of the current default printer; "" when there is none.
    virtual QString defaultPrinterName() = 0;

    // Makes the named printer the user's default. Does nothing, and says
    // nothing, for an empty or unknown name or when the system refuses.
    virtual void SetDefaultPrinterByName(const QString &name) = 0;

    // The default paper size of the default printer (A4 when it names none).
    virtual QPageSize defaultPaperSize() = 0;

    // Hands a PDF document to the default printer as one job with the given
    // title; returns once the system has accepted it. Raises AppError when
    // there is no default printer or the job is refused.
    virtual void printPdf(const QByteArray &pdf, const QString &title) = 0;
};
