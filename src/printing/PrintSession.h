#pragma once

#include "platform/PageSetup.h"
#include "printing/DocumentOutcome.h"
#include "printing/PauseLength.h"
#include "printing/RenderEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class Printers;

// One print run, for the window and for the command line alike: takes the
// entry at each position at its turn (an entry moved during the run prints
// at its turn), renders it while the entries after it load, hands it to the
// printer and says what became of it. The pause between documents is a
// timer: the caller's event loop runs on between the entries.
class PrintSession : public QObject
{
    Q_OBJECT
public:
    // The list a run prints from, read at each entry's turn.
    struct Entries
    {
        std::function<int()> count;
        // The text of the entry at a 1-based position.
        std::function<QString(int position)> text;
    };
    // Waits the given time, then goes on; a timer unless a test steps in.
    using Waiter = std::function<void(int milliseconds, std::function<void()> then)>;

    struct Run
    {
        Entries entries;
        // The 1-based positions to print, in order; empty: every entry
        // there at the start. A position past the end of a list that has
        // shrunk ends the run.
        QList<int> positions;
        // A printer or a class; "" for the user's default.
        QString printer;
        // Without printing the documents are only rendered, on this page; a
        // printed run takes its printer's.
        bool printing = true;
        QPageLayout pageLayout = PageSetup::defaultLayout();
        // An entry whose document did not load is not printed.
        bool skipUnloaded = false;
        // A printer that goes away during the run ends it: the rest would fail alike.
        bool stopWhenPrinterGoes = false;
        // The pause after each document, asked anew each time; with a pause
        // the next entry loads only after it, as it would be printed by hand.
        std::function<PauseLength()> pause;
        bool pauseAfterLast = true;
        // The title every job gets; "" for each entry's own text.
        QString jobTitle;
        // At its last position the run waits for addPositions() instead of
        // finishing, until stop().
        bool open = false;
    };

    // What became of one entry.
    struct EntryResult
    {
        int position = 0;
        QString entryText;
        // outcome.renderProblem says why no PDF was made, outcome.jobProblem
        // why no job was accepted when printing.
        DocumentOutcome outcome;
        // Empty when it could not be rendered.
        QByteArray pdf;
        // Not printed because its document did not load.
        bool skipped = false;
        // Why the step before printing kept the job back; empty otherwise.
        QString keptBack;
    };

    enum class PrinterCheck {
        Ready,
        NoPrinter,          // the service has no printer at all
        ServiceUnreachable, // the service cannot be asked
        PrinterGone,        // the named printer or class is not known
        NoDefault,          // no printer named and no default set
    };

    PrintSession(Printers &printers, RenderEngine &engine, QObject *parent = nullptr);
    ~PrintSession() override;

    // Whether jobs for the printer ("" for the default) could go anywhere;
    // asked without waiting, done gets the answer.
    void checkPrinter(const QString &printer, std::function<void(PrinterCheck check)> done);
    // The same check, and when the printer is ready the run to it prepared
    // in the same question: made the user's default when asked, as the
    // window does, and its page looked up. The next run to that printer
    // starts without asking again.
    void prepareRun(const QString &printer, bool makeDefault,
                    std::function<void(PrinterCheck check)> done);

    // Runs on each rendered document before its job; a problem it names keeps the job back.
    void setBeforePrinting(std::function<QString(const EntryResult &)> step)
    {
        m_beforePrinting = std::move(step);
    }
    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }

    // Starts a run and returns; finished() follows its last entry. Ignored
    // while a run is going.
    void start(Run run);
    // Adds positions to print after the others, to an open run going.
    void addPositions(const QList<int> &positions);
    // Ends the run after the entry at work.
    void stop();
    // Ends the run at once, as when the program closes: the documents at
    // work and their renderers go, and nothing more is said.
    void cancel();
    bool isRunning() const { return m_running; }

    // Of the run going or last finished: entries tried and jobs accepted.
    int attempted() const { return m_attempted; }
    int sent() const { return m_sent; }

signals:
    void entryStarted(int position);
    void entryFinished(const PrintSession::EntryResult &result);
    // The pause was too long to wait; said once per run, then no pause.
    void pauseOverflowed();
    void finished();

private:
    // Lays the run's documents out on the page and takes its first entry.
    void begin(const QPageLayout &layout);
    void resume(quint64 generation);
    void printNext();
    void documentRendered(const RenderEngine::RenderedDocument &document);
    // Whether the rendered document goes to the printer; says why not in the result.
    bool readyToPrint(EntryResult &result);
    void entryDone(const EntryResult &result);
    QStringList comingNext() const;
    bool pausing() const;
    void afterEntry();
    void finish();

    Printers &m_printers;
    RenderEngine &m_engine;
    std::function<QString(const EntryResult &)> m_beforePrinting;
    Waiter m_waiter;
    QTimer m_pauseTimer;
    Run m_run;
    // Index into m_run.positions of the entry at work or next.
    qsizetype m_next = 0;
    bool m_running = false;
    // The entry at work, waiting for its document.
    EntryResult m_current;
    bool m_rendering = false;
    // An open run at its last position, waiting for more.
    bool m_waitingForMore = false;
    bool m_stopping = false;
    bool m_overflowSaid = false;
    // Counts runs, so a wait never resumes a run other than its own.
    quint64 m_generation = 0;
    // The printer a run was prepared for, and its page, until that run starts.
    struct PreparedRun
    {
        QString printer;
        QPageLayout layout;
    };
    std::optional<PreparedRun> m_prepared;
    int m_attempted = 0;
    int m_sent = 0;
};
