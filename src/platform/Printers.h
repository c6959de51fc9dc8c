#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QObject>
#include <QPageSize>
#include <QStringList>
#include <functional>
#include <optional>

// The printing system as the program needs it: the installed printers, the
// user's default printer, and delivery of a finished PDF to a destination.
// No call waits on the print service without a bound.
class Printers
{
public:
    enum class Readiness {
        Ready,              // the service answers and has at least one printer
        NoPrinter,          // the service answers but has no printer
        ServiceUnreachable, // the service cannot be reached or does not answer
    };

    virtual ~Printers() = default;

    // Whether a print run can start at all.
    virtual Readiness readiness() = 0;

    // Device names of the installed printers, in the system's enumeration
    // order; empty when the service cannot be reached.
    virtual QStringList printerNames() = 0;

    // Device name of the current default printer; "" when there is none.
    virtual QString defaultPrinterName() = 0;

    // Whether the print service knows the printer or class; false when it
    // cannot be asked.
    virtual bool destinationExists(const QString &name) = 0;

    // The installed printers and the default's name, asked without waiting;
    // done gets them, not at all once context is gone.
    struct PrinterList
    {
        QStringList names;
        QString defaultName;
    };
    virtual void listPrinters(QObject *context, std::function<void(const PrinterList &)> done)
    {
        Q_UNUSED(context);
        PrinterList list;
        list.defaultName = defaultPrinterName();
        list.names = printerNames();
        done(list);
    }

    // Makes a printer the default when one is given, sets the destination
    // and looks up what a run needs, as SetDefaultPrinterByName(),
    // setDestination() and beginRun() do, without waiting; ready is called
    // once that is done, not at all once context is gone.
    virtual void prepareRun(const std::optional<QString> &newDefault, const QString &destination,
                            QObject *context, std::function<void()> ready)
    {
        Q_UNUSED(context);
        if (newDefault)
            SetDefaultPrinterByName(*newDefault);
        setDestination(destination);
        beginRun();
        ready();
    }

    // What a run to the printer ("" for the user's default) would find:
    // whether the service answers and has printers, whether it knows the
    // named one, and the default's name when none is named.
    struct DestinationCheck
    {
        Readiness readiness = Readiness::ServiceUnreachable;
        bool exists = false;
        QString defaultName;
    };
    using CheckAnswer = std::function<void(const DestinationCheck &check)>;
    // Asks without waiting; done gets the answer, not at all once context is gone.
    virtual void checkDestination(const QString &printer, QObject *context, CheckAnswer done)
    {
        Q_UNUSED(context);
        DestinationCheck check;
        check.readiness = readiness();
        if (check.readiness == Readiness::Ready) {
            if (printer.isEmpty())
                check.defaultName = defaultPrinterName();
            else
                check.exists = destinationExists(printer);
        }
        done(check);
    }

    // Where the jobs go from now on: the named printer or class, or the
    // user's default for "".
    virtual void setDestination(const QString &name) = 0;

    // Makes the named printer the user's default. Does nothing, and says
    // nothing, for an empty or unknown name or when the system refuses.
    virtual void SetDefaultPrinterByName(const QString &name) = 0;

    // Looks up once what stays the same for a whole run (the destination,
    // its saved options and paper) and keeps it until endRun(); outside a
    // run every job looks it up anew.
    virtual void beginRun() = 0;
    virtual void endRun() = 0;

    // The default paper size of the destination (A4 when it names none).
    virtual QPageSize defaultPaperSize() = 0;

    // Hands a PDF document to the destination as one job with the given
    // title and returns the job's id once the system has accepted it.
    // Raises AppError naming the cause when the print service cannot be
    // reached, the printer is not available, or the job is refused.
    virtual int printPdf(const QByteArray &pdf, const QString &title) = 0;

    // The same without waiting: done gets the job's id, or 0 and why no
    // job was accepted; not at all once context is gone.
    using JobAnswer = std::function<void(int jobId, const QString &problem)>;
    virtual void submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                           JobAnswer done)
    {
        Q_UNUSED(context);
        try {
            done(printPdf(pdf, title), QString());
        } catch (const AppError &error) {
            done(0, error.description());
        }
    }
};
