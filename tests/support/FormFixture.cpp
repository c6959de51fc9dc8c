/*
 * Builds a MainWindow over test doubles, with a settings file inside a temporary folder, and
 * drives it as a user would. The pause hook records each requested delay, logs it among the
 * printer events, runs onSleep and then continues on the next event-loop turn, so the window's
 * timed waits take no real time.
 */
#include "support/FormFixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// m_dir is declared before m_programFolder and m_settings, so it is constructed first and its path
// can be used in these initializers.
FormFixture::FormFixture(const QString &programFolder, const QString &settingsPath,
                         Printers *realPrinters)
    : m_programFolder(programFolder.isEmpty() ? m_dir.path() : programFolder),
      m_settings(std::make_unique<SettingsStore>(
          settingsPath.isEmpty() ? m_dir.filePath(QStringLiteral("config/Tarnwick.ini"))
                                 : settingsPath))
{
    // The lambdas capture this and read randomValue and cursorPosition when they are called, so a
    // test may change those values after construction.
    MainWindowServices services{dialogs,
                                *m_settings,
                                opener,
                                realPrinters ? *realPrinters : printers,
                                fileSystem,
                                [this](int milliseconds, std::function<void()> then) {
                                    sleeps.append(milliseconds);
                                    // Logged among the printer events, so a test can check where a
                                    // pause fell between run and job events.
                                    printers.events.append(
                                        QStringLiteral("sleep:%1").arg(milliseconds));
                                    if (onSleep)
                                        onSleep();
                                    // The pause itself is not waited: the run goes on at once.
                                    QTimer::singleShot(0, std::move(then));
                                },
                                [this] { return randomValue; },
                                m_programFolder,
                                [this] { ++endProgramCalls; },
                                [this] { return cursorPosition; }};
    m_form = std::make_unique<MainWindow>(services);
}

void FormFixture::load()
{
    // The spy exists before load is called, so a signal emitted during load itself is still
    // caught.
    QSignalSpy filled(m_form.get(), &MainWindow::printerBoxFilled);
    m_form->load();
    // The wait's result is ignored: if the box is never filled, load simply returns after 60
    // seconds.
    filled.wait(60000);
}

void FormFixture::startPrinting()
{
    QTest::mouseClick(m_form->findChild<QPushButton *>(QStringLiteral("startButton")),
                      Qt::LeftButton);
    // Ended with its closing message, or cancelled by closing the window.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isPrinting(), 300000);
}
