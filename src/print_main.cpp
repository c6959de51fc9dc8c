#include "cli/BatchPrint.h"
#include "cli/PrintOptions.h"
#include "cli/StopSignals.h"
#include "cli/WatchPrint.h"
#include "platform/CupsPrinters.h"
#include "platform/EngineProcesses.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The program, from its application object to the end of its event loop.
int run(int &argc, char *argv[], const QStringList &arguments)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor-print"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION));

    const PrintOptions::Parsed parsed = PrintOptions::parse(arguments);
    if (parsed.finished) {
        std::fputs(qPrintable(parsed.message), parsed.status == 0 ? stdout : stderr);
        return parsed.status;
    }
    if (::geteuid() == 0 && !parsed.options.quiet)
        std::fputs("quillmoor-print: running as root: the browser's sandbox is off\n", stderr);
    CupsPrinters printers;
    printers.setScheduler({parsed.options.server, parsed.options.user});
    std::unique_ptr<PrintCommand> command;
    if (parsed.options.watchFolder.isEmpty())
        command = std::make_unique<BatchPrint>(parsed.options, printers);
    else
        command = std::make_unique<WatchPrint>(parsed.options, printers);
    QObject::connect(command.get(), &PrintCommand::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, command.get(), &PrintCommand::start);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    StopSignals::blockForProcess();
    // A program for scripts and timers: it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the toolkit logs is noise in a script's output;
    // QUILLMOOR_PRINT_DEBUG keeps it.
    if (qEnvironmentVariableIsEmpty("QUILLMOOR_PRINT_DEBUG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The toolkit takes "--style" for itself: the command line is read as given.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    EngineProcesses::adoptOrphans();
    const int status = run(argc, argv, arguments);
    // The program ends when the browser's processes have: nothing is left behind.
    EngineProcesses::awaitEnd();
    return status;
}
