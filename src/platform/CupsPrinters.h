#pragma once

#include "platform/Printers.h"

// Printers through the CUPS scheduler the user's client configuration names.
class CupsPrinters : public Printers
{
public:
    QStringList printerNames() override;
    QString defaultPrinterName() override;
    void SetDefaultPrinterByName(const QString &name) override;
    QPageSize defaultPaperSize() override;
    void printPdf(const QByteArray &pdf, const QString &title) override;

    // CUPS refuses job names over 255 bytes; longer titles are cut at a
    // character boundary.
    static QByteArray jobTitle(const QString &title);
};
