#pragma once

class Printers;
class QComboBox;
class SettingsStore;

// Fills the printer combo at start-up and preselects the remembered printer.
class PrinterSelection
{
public:
    PrinterSelection(Printers &printers, SettingsStore &settings, QComboBox &combo);

    // Lists the printers in the system's order. With nothing stored the
    // default printer is shown; otherwise the stored index is selected,
    // which raises AppError when it does not fit the list (nothing is then
    // selected).
    void FillPrinterList();

private:
    Printers &m_printers;
    SettingsStore &m_settings;
    QComboBox &m_combo;
};
