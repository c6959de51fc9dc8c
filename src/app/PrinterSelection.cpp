#include "app/PrinterSelection.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/SettingsStore.h"

#include <QComboBox>
#include <QSignalBlocker>

PrinterSelection::PrinterSelection(SettingsStore &settings, QComboBox &combo)
    : m_settings(settings), m_combo(combo)
{}

QString PrinterSelection::fillPrinterList(const Printers::PrinterList &printers)
{
    const QString &defaultName = printers.defaultName;
    {
        // Filling is not a choice of the user's: the combo starts with nothing selected.
        const QSignalBlocker blocker(m_combo);
        m_combo.addItems(printers.names);
        m_combo.setCurrentIndex(-1);
    }
    // The name finds the chosen printer wherever it now stands; a printer
    // that is gone selects nothing rather than whichever took its place.
    const QString storedName = m_settings.read(SettingKeys::PrinterName);
    if (!storedName.isEmpty()) {
        const int at = m_combo.findText(storedName, Qt::MatchExactly);
        if (at < 0)
            return storedName;
        m_combo.setCurrentIndex(at);
        return QString();
    }
    const QString stored = m_settings.read(SettingKeys::PrinterPosition);
    if (stored.isEmpty()) {
        // Only shown: nothing is stored until the user chooses.
        const QSignalBlocker blocker(m_combo);
        if (!defaultName.isEmpty())
            m_combo.setCurrentIndex(m_combo.findText(defaultName, Qt::MatchExactly));
        return QString();
    }
    if (m_combo.count() == 0)
        return QString();
    const int index = toInteger16(stored);
    if (index < -1 || index >= m_combo.count())
        throw AppError(AppError::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_combo.setCurrentIndex(index);
    return QString();
}
