/*
 * Runs a whole print job synchronously on the caller's thread, blocking it. Before anything is
 * marked as running, it checks that there are entries, that the print service is ready and that
 * the window's printer still exists. It then sets up the printer and walks the entries from 1 to
 * the count read at that moment. For each entry it hands the document to DocumentPrinter, along
 * with the entries that may load ahead, and sleeps for the pause through m_sleep. Every window,
 * printer and dialog call goes through GuardedRoutine with a numbered step. m_running keeps a
 * second press from starting a nested run.
 */
#include "printing/PrintRun.h"

#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/GuardedRoutine.h"
#include "core/PointerCode.h"
#include "platform/Printers.h"
#include "printing/DocumentPrinter.h"
#include "printing/PauseLength.h"

#include <QCoreApplication>

PrintRun::PrintRun(Dialogs &dialogs, Printers &printers, DocumentPrinter &documentPrinter,
                   SleepFunction sleep, Window window)
    : m_dialogs(dialogs), m_printers(printers), m_documentPrinter(documentPrinter),
      m_sleep(std::move(sleep)), m_window(std::move(window))
{}

void PrintRun::run()
{
    // processEvents inside the loop lets the window handle events in the middle of a run, so run
    // can be entered again; this return ignores that nested call.
    if (m_running)
        return;
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton8_Click "));
    const int count = guard.value<int>(
        100, [&] { return m_window.entryCount(); }, 0);
    // With an empty list the method returns before m_running is set, so nothing needs to be
    // undone.
    if (count == 0) {
        guard.step(102, [&] {
            m_dialogs.messageBox(QStringLiteral("No files added."), QString(), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::None);
        });
        return;
    }
    // Without a printer every document would be rendered only to fail: say so once.
    const Printers::Readiness readiness = guard.value<Printers::Readiness>(
        102, [&] { return m_printers.readiness(); }, Printers::Readiness::Ready);
    if (readiness != Printers::Readiness::Ready) {
        guard.step(102, [&] {
            m_dialogs.messageBox(readiness == Printers::Readiness::NoPrinter
                                     ? QStringLiteral("No printer is installed.")
                                     : QStringLiteral("The print service cannot be reached."),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        });
        return;
    }
    // The run goes to the printer the window shows, or to none: never to
    // whichever printer is the default when the shown one has gone.
    const QString printer = guard.value<QString>(
        106, [&] { return m_window.printerName(); }, QString());
    // An empty printer name skips the existence check.
    if (!printer.isEmpty() && !m_printers.destinationExists(printer)) {
        guard.step(106, [&] {
            m_dialogs.messageBox(printerGoneText(printer), QString(), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::None);
        });
        return;
    }
    // m_running is set only after every early return above, so those returns leave it false.
    m_running = true;
    guard.step(104, [&] { m_window.setPointerCode(Hourglass); });
    guard.step(106, [&] { m_printers.SetDefaultPrinterByName(printer); });
    guard.step(106, [&] { m_printers.setDestination(printer); });
    guard.step(107, [&] { m_printers.beginRun(); });
    // The last position is fixed here, so entries appended during the run are not printed by it.
    // The check at the top of the loop covers the list shrinking instead.
    const int endBound = guard.value<int>(
        108, [&] { return m_window.entryCount(); }, 0);

    QString entryText;
    bool overflowReported = false;
    int attempted = 0;
    int sent = 0;
    for (int position = 1; position <= endBound; ++position) {
        // Entries removed while a loader had the pointer back end the run early.
        if (position > m_window.entryCount())
            break;
        guard.step(112, [&] { entryText = m_window.entryText(position); });
        guard.step(114, [&] {
            // The share is taken against the current count. For example, position 2 of 4 entries
            // gives 50; if the list has shrunk to 3, the same position gives 67.
            const double share = double(position) / double(m_window.entryCount()) * 100.0;
            m_window.setProgressValue(qRound(share));
        });
        guard.step(116, [&] { m_window.setProgressText(QStringLiteral("Progress Bar")); });
        guard.step(118, [] { QCoreApplication::processEvents(); });
        guard.step(120, [&] { m_window.setPointerCode(Hourglass); });
        bool printerGone = false;
        guard.step(122, [&] {
            // attempted is counted before the document is tried, and sent only when its job is
            // accepted. After a failure, only a named printer that has disappeared ends the loop.
            ++attempted;
            if (m_documentPrinter.DoItByFile(entryText, comingNext(position, endBound))
                    .jobAccepted())
                ++sent;
            else
                printerGone = !printer.isEmpty() && !m_printers.destinationExists(printer);
        });
        // The job's report named the printer that went; the rest would fail alike.
        if (printerGone)
            break;
        PauseLength pause;
        // The pause field is read anew for each entry, so editing it during the run affects the
        // pauses that follow.
        guard.step(124, [&] { pause = PauseLength::fromText(m_window.pauseText()); });
        // An overflowing pause is told once per run, not after every document.
        if (pause.kind == PauseLength::Kind::Overflow && overflowReported)
            pause.kind = PauseLength::Kind::NoPause;
        else if (pause.kind == PauseLength::Kind::Overflow)
            overflowReported = true;
        // The first Overflow reaches pauseAfterDocument, which raises AppError inside this guarded
        // step. Later overflows were turned into NoPause above.
        guard.step(126, [&] { pauseAfterDocument(pause); });
        guard.step(128, [&] { m_window.setPointerCode(Hourglass); });
    }

    // Reached both after the last entry and after an early break, so the page is released and the
    // run ended either way.
    guard.step(130, [&] {
        m_documentPrinter.releasePage();
        m_printers.endRun();
    });
    guard.step(132, [&] { m_window.setPointerCode(DefaultPointer); });
    guard.step(134, [&] { m_window.setProgressValue(0); });
    guard.step(136, [&] { m_window.setProgressText(QStringLiteral("Progress Bar")); });
    // m_running is cleared before the closing message is shown.
    m_running = false;
    guard.step(138, [&] {
        m_dialogs.messageBox(doneText(sent, attempted), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::None);
    });
}

// With a pause longer than zero, nothing loads ahead. Otherwise the list is bounded by endBound
// and the current count, and capped at entriesAhead. For example, with endBound 5, 4 entries left,
// position 2 and entriesAhead 3, the result is the texts of entries 3 and 4.
QStringList PrintRun::comingNext(int position, int endBound) const
{
    // With a pause after each document the next one loads only after it,
    // as it would be printed by hand.
    const PauseLength pause = PauseLength::fromText(m_window.pauseText());
    if (pause.kind == PauseLength::Kind::Pause && pause.milliseconds > 0)
        return {};
    QStringList entries;
    // Entries appended during the run are not printed by it.
    const int count = std::min(endBound, m_window.entryCount());
    for (int next = position + 1;
         next <= count && entries.size() < m_documentPrinter.entriesAhead(); ++next)
        entries.append(m_window.entryText(next));
    return entries;
}

QString PrintRun::printerGoneText(const QString &printer)
{
    return QStringLiteral("The printer %1 is not available.").arg(printer);
}

// When both counts are 0, as when the loop stops before any attempt, the plain message is shown.
// With 3 sent of 4, the message reads "3 of 4 … 1 failed".
QString PrintRun::doneText(int sent, int attempted)
{
    if (sent == attempted)
        return QStringLiteral("Done.\r\rPrint jobs sent to the printer.");
    return QStringLiteral("Done.\r\r%1 of %2 print jobs were sent to the printer; %3 failed.")
        .arg(sent)
        .arg(attempted)
        .arg(attempted - sent);
}

// A Pause of 0 milliseconds still calls m_sleep with 0.
void PrintRun::pauseAfterDocument(const PauseLength &pause)
{
    switch (pause.kind) {
    case PauseLength::Kind::NoPause:
        return;
    case PauseLength::Kind::Overflow:
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    case PauseLength::Kind::Pause:
        m_sleep(pause.milliseconds);
        return;
    }
}
