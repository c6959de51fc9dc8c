#include "support/FormFixture.h"

#include <QSignalSpy>

FormFixture::FormFixture(const QString &programFolder, const QString &settingsPath,
                         Printers *realPrinters)
    : m_programFolder(programFolder.isEmpty() ? m_dir.path() : programFolder),
      m_settings(std::make_unique<SettingsStore>(
          settingsPath.isEmpty() ? m_dir.filePath(QStringLiteral("config/Tarnwick.ini"))
                                 : settingsPath))
{
    Form1Services services{dialogs,
                           *m_settings,
                           opener,
                           realPrinters ? *realPrinters : printers,
                           fileSystem,
                           [this](int milliseconds) {
                               sleeps.append(milliseconds);
                               printers.events.append(QStringLiteral("sleep:%1").arg(milliseconds));
                               if (onSleep)
                                   onSleep();
                           },
                           [this] { return randomValue; },
                           m_programFolder,
                           [this] { ++endProgramCalls; },
                           [this] { return cursorPosition; }};
    m_form = std::make_unique<Form1>(services);
}

void FormFixture::load()
{
    QSignalSpy filled(m_form.get(), &Form1::printerBoxFilled);
    m_form->Form_Load();
    filled.wait(60000);
}
