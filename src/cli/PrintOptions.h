#pragma once

#include "printing/DocumentPrinter.h"
#include "printing/PageAccess.h"
#include "printing/PageLook.h"
#include "printlist/HotFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What the command line of quillmoor-print asks for, read and checked.
struct PrintOptions
{
    using milliseconds = std::chrono::milliseconds;

    enum class OnError { Skip, Print };

    QStringList entries;  // in the order given: entries, then list files, then folders
    QString printer;      // "" for the user's default destination
    bool printing = true; // false when only --pdf-dir was asked for
    QList<std::pair<QByteArray, QByteArray>> jobOptions; // -n and -o, in order
    int pauseMilliseconds = 0;
    int timeoutMilliseconds = int(milliseconds(DocumentPrinter::LoadLimit).count());
    // How long a loaded document may take to become a PDF.
    int renderTimeoutMilliseconds = int(milliseconds(DocumentPrinter::RenderLimit).count());
    // Documents in flight: the next ones load while one prints.
    int jobs = DocumentPrinter::DefaultPagesInFlight;
    static constexpr int MaxJobs = 8;
    OnError onError = OnError::Skip;
    // Follow each job until the print service has finished it.
    bool waitJobs = false;
    // What each loaded page is given before it is printed.
    int settleMilliseconds = int(milliseconds(PageWaits::SettleLimit).count());
    QString waitFor;
    int delayMilliseconds = 0;
    // Cookies, headers, a login, a style sheet, scripts on or off.
    PageAccess access;
    // Scale, backgrounds, the pages kept (-P).
    PageLook look;
    // -t: the title of every job; "" for each entry's own.
    QString jobTitle;
    QString pdfDir;
    QString reportFile;
    // Continue the run that reportFile tells of: entries it shows printed
    // are not printed again, and the report grows.
    bool resume = false;
    // What the folder scan left out, each "PATH (why)".
    QStringList leftOut;
    // --watch: the folder whose files are printed as they come; the
    // extensions of its files and of --folder.
    QString watchFolder;
    QStringList extensions;
    // How long a watcher of another machine may stay silent before its
    // claims are handed back.
    int claimLimitSeconds = int(HotFolder::ClaimLimit.count());
    // How long a watched file must stay unchanged where its writers cannot be seen.
    int settleFilesMilliseconds = int(HotFolder::QuietTime.count());
    // -h and -U: the print server and the user the jobs are sent as; empty
    // for the client configuration's.
    QByteArray server;
    QByteArray user;
    bool quiet = false;
    // The browser program; "" for the default one.
    QString browser;

    // Reads the arguments (the program name first). List files ("-" is
    // standard input) and folders are read here, so a bad one is a usage
    // error too.
    struct Parsed;
    static Parsed parse(const QStringList &arguments);
};

// The result of reading a command line: options, or what to print and
// with which exit status (help, version, or a usage error).
struct PrintOptions::Parsed
{
    PrintOptions options;
    bool finished = false; // nothing to print: write the message, exit with the status
    int status = 0;
    QString message;
};
