#pragma once

#include <QString>

class Printers;
class QComboBox;
class SettingsStore;

// Fills the printer combo at start-up and preselects the remembered printer.
class PrinterSelection
{
public:
    PrinterSelection(Printers &printers, SettingsStore &settings, QComboBox &combo);

    // Lists the printers in the system's order. A stored name selects that
    // printer, or nothing when it is gone: its name is returned then, empty
    // otherwise. Without one, the stored index is selected, which raises
    // AppError when it does not fit the list (nothing is then selected);
    // with nothing stored the default printer is shown.
    QString fillPrinterList();

private:
    Printers &m_printers;
    SettingsStore &m_settings;
    QComboBox &m_combo;
};
