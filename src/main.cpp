#include "app/Form1.h"
#include "core/SettingsStore.h"
#include "platform/CupsPrinters.h"
#include "platform/PosixFileSystem.h"
#include "platform/QtDesktopOpener.h"
#include "platform/QtDialogs.h"
#include "platform/Sleep.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QtDialogs dialogs;
    SettingsStore settings;
    QtDesktopOpener opener;
    CupsPrinters printers;
    PosixFileSystem fileSystem;
    Form1Services services{dialogs,
                           settings,
                           opener,
                           printers,
                           fileSystem,
                           Sleep,
                           WebSiteOpener::timeSeededSource(),
                           QCoreApplication::applicationDirPath(),
                           [] {
                               std::fflush(nullptr);
                               std::_Exit(0);
                           },
                           [] { return QCursor::pos(); }};
    Form1 window(services);
    dialogs.setOwner(&window);
    window.Form_Load();
    window.addStartEntries(QCoreApplication::arguments().mid(1));

    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
