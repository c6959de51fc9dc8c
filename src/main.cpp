#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "core/SettingsStore.h"
#include "platform/CupsPrinters.h"
#include "platform/EngineProcesses.h"
#include "platform/InstanceChannel.h"
#include "platform/PosixFileSystem.h"
#include "platform/QtDesktopOpener.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Answers --help and --version before any window or display is needed.
// Returns true when the program is done.
bool answeredInfoRequest(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs("Usage: quillmoor [FILE|ADDRESS]...\n"
                       "Prints many HTML documents in one go: opens the window with the files "
                       "and web addresses\ngiven appended to its print list.\n\n"
                       "  -h, --help     Shows this help and exits.\n"
                       "  -v, --version  Shows the version and exits.\n\n"
                       "For printing without the window see quillmoor-print(1).\n",
                       stdout);
            return true;
        }
        if (argument == "--version" || argument == "-v") {
            std::fputs("quillmoor " QUILLMOOR_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

// The window, from the application object to the end of its event loop.
int run(int &argc, char *argv[])
{
    QApplication app(argc, argv);

    QtDialogs dialogs;
    SettingsStore settings;
    QtDesktopOpener opener;
    CupsPrinters printers;
    PosixFileSystem fileSystem;
    MainWindowServices services{dialogs,
                                settings,
                                opener,
                                printers,
                                fileSystem,
                                PrintSession::Waiter(),
                                WebSiteOpener::timeSeededSource(),
                                QCoreApplication::applicationDirPath(),
                                [] { QCoreApplication::quit(); },
                                [] { return QCursor::pos(); }};
    MainWindow window(services);
    dialogs.setOwner(&window);
    window.load();
    window.addStartEntries(QCoreApplication::arguments().mid(1));
    InstanceChannel laterStarts;
    QObject::connect(&laterStarts, &InstanceChannel::entriesArrived, &window,
                     &MainWindow::takeLaterStartEntries);
    laterStarts.listen();

    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (answeredInfoRequest(argc, argv))
        return 0;
    // Without a display the toolkit would abort; this says why in one line.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("quillmoor: needs a graphical session (no display found); "
                   "quillmoor-print prints without one\n",
                   stderr);
        return 1;
    }
    // A window of this user runs already: it takes the entries and comes to the front.
    QStringList entries;
    for (int i = 1; i < argc; ++i)
        entries.append(QString::fromLocal8Bit(argv[i]));
    if (InstanceChannel::handOver(entries))
        return 0;
    if (::geteuid() == 0)
        std::fputs("quillmoor: running as root: the browser's sandbox is off\n", stderr);
    EngineProcesses::adoptOrphans();
    const int status = run(argc, argv);
    // The program ends when the browser's processes have: nothing is left behind.
    EngineProcesses::awaitEnd();
    return status;
}
