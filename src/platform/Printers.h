#pragma once

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QStringList>
#include <functional>
#include <optional>

// The printing system as the program needs it: the installed printers, the
// user's default printer, and delivery of a finished PDF to a destination.
// Every question to the print service is asked without waiting: its answer
// comes later on the application's thread, and not at all once the given
// context is gone.
class Printers
{
public:
    enum class Readiness {
        Ready,              // the service answers and has at least one printer
        NoPrinter,          // the service answers but has no printer
        ServiceUnreachable, // the service cannot be reached or does not answer
    };

    virtual ~Printers() = default;

    // The installed printers, in the system's enumeration order, and the
    // default's name ("" when there is none); nothing when the service
    // cannot be reached.
    struct PrinterList
    {
        QStringList names;
        QString defaultName;
    };
    virtual void listPrinters(QObject *context, std::function<void(const PrinterList &)> done) = 0;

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
    virtual void checkDestination(const QString &printer, QObject *context, CheckAnswer done) = 0;

    // What a run to a destination starts with: the check above and the page
    // documents are laid out on (the run's paper, orientation and margins,
    // from the job's options over the destination's saved ones over its
    // defaults; A4 portrait with 10 mm margins when none name them).
    struct RunSetup
    {
        DestinationCheck check;
        QPageLayout layout;
    };
    // Prepares a run in one question to the service: checks the destination
    // (a printer or class, "" for the user's default) and, when it is ready,
    // makes newDefault the user's default printer if one is given (silently
    // nothing for an unknown name or when the system refuses) and looks up
    // once what stays the same for the run (the destination, its saved
    // options and paper) until endRun(). Jobs go to destination from now on.
    using RunAnswer = std::function<void(const RunSetup &setup)>;
    virtual void prepareRun(const std::optional<QString> &newDefault, const QString &destination,
                            QObject *context, RunAnswer done) = 0;
    virtual void endRun() = 0;

    // Hands a PDF document to the destination as one job with the given
    // title; done gets the job's id once the system has accepted it, or 0
    // and why no job was accepted (the service cannot be reached, the
    // printer is not available, the job is refused).
    using JobAnswer = std::function<void(int jobId, const QString &problem)>;
    virtual void submitPdf(const QByteArray &pdf, const QString &title, QObject *context,
                           JobAnswer done) = 0;
};
