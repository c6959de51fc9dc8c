#include "printing/PrintRun.h"

#include "app/AppError.h"
#include "app/GuardedRoutine.h"
#include "app/PointerCode.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "printing/DocumentPrinter.h"
#include "printing/PauseLength.h"
#include "printlist/PrintList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

namespace {
const int Overflow = 6;
} // namespace

PrintRun::PrintRun(Dialogs &dialogs, Printers &printers, DocumentPrinter &documentPrinter,
                   SleepFunction sleep, Controls controls)
    : m_dialogs(dialogs), m_printers(printers), m_documentPrinter(documentPrinter),
      m_sleep(std::move(sleep)), m_controls(std::move(controls))
{}

void PrintRun::run()
{
    if (m_running)
        return;
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton8_Click "));
    PrintList &list = m_controls.list;
    QProgressBar &bar = m_controls.progressBar;

    const int count = guard.value<int>(
        100, [&] { return list.EntryCount(); }, 0);
    if (count == 0) {
        guard.step(102, [&] {
            m_dialogs.messageBox(QStringLiteral("No files added."), QString(), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::None);
        });
        return;
    }
    m_running = true;
    guard.step(104, [&] { m_controls.setPointerCode(Hourglass); });
    guard.step(106,
               [&] { m_printers.SetDefaultPrinterByName(m_controls.printerCombo.currentText()); });
    const int endBound = guard.value<int>(
        108, [&] { return list.EntryCount(); }, 0);

    QString entryText;
    for (int position = 1; position <= endBound; ++position) {
        // Entries removed while a loader had the pointer back end the run early.
        if (position > list.EntryCount())
            break;
        guard.step(112, [&] { entryText = list.EntryText(position); });
        guard.step(114, [&] {
            const double share = double(position) / double(list.EntryCount()) * 100.0;
            bar.setValue(qRound(share));
        });
        guard.step(116, [&] { bar.setFormat(QStringLiteral("Progress Bar")); });
        guard.step(118, [] { QCoreApplication::processEvents(); });
        guard.step(120, [&] { m_controls.setPointerCode(Hourglass); });
        guard.step(122, [&] { m_documentPrinter.DoItByFile(entryText); });
        PauseLength pause;
        guard.step(124, [&] { pause = PauseLength::fromText(m_controls.pauseField.text()); });
        guard.step(126, [&] { pauseAfterDocument(pause); });
        guard.step(128, [&] { m_controls.setPointerCode(Hourglass); });
    }

    guard.step(132, [&] { m_controls.setPointerCode(DefaultPointer); });
    guard.step(134, [&] { bar.setValue(0); });
    guard.step(136, [&] { bar.setFormat(QStringLiteral("Progress Bar")); });
    m_running = false;
    guard.step(138, [&] {
        m_dialogs.messageBox(QStringLiteral("Done.\r\rPrint jobs sent to the printer."), QString(),
                             Dialogs::Buttons::Ok, Dialogs::Icon::None);
    });
}

void PrintRun::pauseAfterDocument(const PauseLength &pause)
{
    switch (pause.kind) {
    case PauseLength::Kind::NoPause:
        return;
    case PauseLength::Kind::Overflow:
        throw AppError(Overflow, QStringLiteral("Overflow"));
    case PauseLength::Kind::Pause:
        m_sleep(pause.milliseconds);
        return;
    }
}
