#pragma once

#include "platform/Printers.h"

#include <chrono>

// Printers through the CUPS scheduler the user's client configuration names.
// Every call to the scheduler runs off the window's thread and is given up
// after the answer limit, so a hung scheduler cannot freeze the window.
class CupsPrinters : public Printers
{
public:
    // How long one call may wait for the scheduler, a whole job included.
    static constexpr std::chrono::seconds AnswerLimit{20};

    explicit CupsPrinters(std::chrono::milliseconds answerLimit = AnswerLimit);

    Readiness readiness() override;
    QStringList printerNames() override;
    QString defaultPrinterName() override;
    void SetDefaultPrinterByName(const QString &name) override;
    QPageSize defaultPaperSize() override;
    int printPdf(const QByteArray &pdf, const QString &title) override;

    // CUPS refuses job names over 255 bytes; longer titles are cut at a
    // character boundary.
    static QByteArray jobTitle(const QString &title);

private:
    std::chrono::milliseconds m_answerLimit;
};
