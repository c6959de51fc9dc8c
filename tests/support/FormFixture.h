#pragma once

#include "app/MainWindow.h"
#include "core/SettingsStore.h"
#include "platform/PosixFileSystem.h"
#include "support/RecordingOpener.h"
#include "support/RecordingPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <memory>

// A main window wired to scripted dialogs, a settings file in a temporary
// folder and a program folder of the test's choosing.
class FormFixture
{
public:
    // An empty program folder means a fresh temporary one.
    explicit FormFixture(const QString &programFolder = QString(),
                         const QString &settingsPath = QString(), Printers *printers = nullptr);

    MainWindow &form() { return *m_form; }
    // load, and the wait for its printer box to be filled.
    void load();
    // Presses Start Printing and waits for the run it starts, if any, to end.
    void startPrinting();
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    RecordingPrinters printers;
    PosixFileSystem fileSystem;
    QList<int> sleeps; // milliseconds asked of each pause
    std::function<void()> onSleep;
    QPoint cursorPosition{0, 330}; // screen position the drag handler reads
    SettingsStore &settings() { return *m_settings; }
    QString programFolder() const { return m_programFolder; }
    int endProgramCalls = 0;
    double randomValue = 0.5;

private:
    QTemporaryDir m_dir;
    QString m_programFolder;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MainWindow> m_form;
};
