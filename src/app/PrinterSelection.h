#pragma once

#include "platform/Printers.h"

#include <QString>

class QComboBox;
class SettingsStore;

// Fills the printer combo at start-up and preselects the remembered printer.
class PrinterSelection
{
public:
    PrinterSelection(SettingsStore &settings, QComboBox &combo);

    // Lists the printers in the system's order, as the print service named them. A stored name
    // selects that printer, or nothing when it is gone: its name is returned then, empty otherwise.
    // Without one, the stored index is selected, which raises AppError when it does not fit the
    // list (nothing is then selected); with nothing stored the default printer is shown.
    QString fillPrinterList(const Printers::PrinterList &printers);

private:
    SettingsStore &m_settings;
    QComboBox &m_combo;
};
