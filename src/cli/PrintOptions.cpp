#include "cli/PrintOptions.h"

#include "cli/ConsoleDialogs.h"
#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "platform/CupsPrinters.h"
#include "platform/PosixFileSystem.h"
#include "platform/TerminalSecret.h"
#include "printing/HeaderFooterStamp.h"
#include "printlist/FolderScan.h"
#include "printlist/HotFolder.h"
#include "printlist/ListFileText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>

#include <cmath>

namespace {

const int UsageError = 2;

PrintOptions::Parsed usageError(const QString &message)
{
    PrintOptions::Parsed parsed;
    parsed.finished = true;
    parsed.status = UsageError;
    parsed.message = QCoreApplication::applicationName() + QLatin1String(": ") + message +
                     QLatin1String("\nTry '") + QCoreApplication::applicationName() +
                     QLatin1String(" --help' for more information.\n");
    return parsed;
}

// Seconds as a whole number of milliseconds; -1 when the text is no number
// of seconds from 0 to one day.
int milliseconds(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return -1;
    return int(std::lround(seconds * 1000));
}

// An HTTP token (RFC 9110): what a header's name may be.
bool isToken(const QByteArray &name)
{
    static const QByteArray marks = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.contains(c);
    });
}

QStringList listEntries(const QString &path, QString *error)
{
    QByteArray bytes;
    if (path == QLatin1String("-")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read standard input");
            return {};
        }
        bytes = input.readAll();
    } else {
        try {
            bytes = PosixFileSystem().readWholeFile(path);
        } catch (const AppError &failure) {
            *error = QStringLiteral("cannot read list file: ") + failure.description();
            return {};
        }
    }
    ListFileText text(bytes);
    QStringList entries;
    while (!text.atEnd()) {
        // A blank line names nothing to print: no empty sheet for it.
        for (const QString &entry : text.nextEntries(4096)) {
            if (!entry.trimmed().isEmpty())
                entries.append(entry);
        }
    }
    return entries;
}

// Why the folder cannot take the PDF files; empty when it can.
QString pdfFolderProblem(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("--pdf-dir needs a folder");
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the --pdf-dir folder ") + folder;
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("cannot write into the --pdf-dir folder ") + folder;
    return QString();
}

// Why the report cannot be written; empty when it can. Nothing is written yet.
QString reportProblem(const QString &path, bool resume)
{
    if (path.isEmpty())
        return QStringLiteral("--report needs a file");
    const QFileInfo report(path);
    if (report.exists()) {
        // A pipe or a device would hang the run or never be read back.
        if (!report.isFile())
            return QStringLiteral("the report is not a regular file: ") + path;
        if (!report.isWritable())
            return QStringLiteral("cannot write the report ") + path;
        return QString();
    }
    if (resume)
        return QStringLiteral("no such report: ") + path;
    const QFileInfo folder(report.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("cannot write the report ") + path;
    return QString();
}

QStringList folderEntries(const QString &folder, const QStringList &extensions,
                          QStringList *leftOut, QString *error)
{
    PosixFileSystem fileSystem;
    if (!fileSystem.isExistingFolder(folder)) {
        *error = QStringLiteral("no such folder: ") + folder;
        return {};
    }
    ConsoleDialogs dialogs;
    FolderScan scan(dialogs, fileSystem);
    QString root = folder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QStringList folders{root == QLatin1String("/") ? root : root + QLatin1Char('/')};
    scan.collectSubfolders(folders, true);
    GuardedRoutine guard(dialogs, QStringLiteral("in the folder scan "));
    QStringList files;
    // Folder after folder, each one's files in name order whatever their extension.
    for (const QString &collected : std::as_const(folders)) {
        QStringList found;
        for (const QString &extension : extensions)
            found += scan.folderFiles({collected}, QStringLiteral("*.") + extension, guard);
        found.removeDuplicates();
        FolderScan::sortNames(found);
        files += found;
    }
    for (const FolderScan::LeftOut &left : scan.leftOut())
        leftOut->append(left.path + QLatin1String(" (") + left.reason + QLatin1Char(')'));
    return files;
}

} // namespace

PrintOptions::Parsed PrintOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints HTML documents, local files and web addresses, through CUPS."));
    const QCommandLineOption list(
        {"l", "list"}, "Prints every line of FILE as an entry ('-': standard input).", "FILE");
    const QCommandLineOption folder(
        "folder", "Prints every file of the extension in DIR and its sub-folders.", "DIR");
    const QCommandLineOption extension(
        "extension", "The extensions of --folder and --watch, comma-separated (default htm).",
        "EXT[,EXT...]", "htm");
    const QCommandLineOption watch(
        "watch",
        "Prints every file put into DIR, once it is complete, until stopped; moves it on to "
        "DIR/printed or DIR/failed.",
        "DIR");
    const QCommandLineOption claimLimit(
        "claim-limit",
        "How long another machine's watcher of the same folder may stay silent before its "
        "files are taken over (default 600).",
        "SECONDS", "600");
    const QCommandLineOption settleFiles(
        "settle-files",
        "Where it cannot be told whether a file is still being written (a network file "
        "system), how long it must stay unchanged before --watch takes it (default 1).",
        "SECONDS", "1");
    const QCommandLineOption server("h", "The print server, as lp takes it.", "HOST[:PORT]");
    const QCommandLineOption jobUser("U", "The user name the jobs are sent as.", "USER");
    const QCommandLineOption printer(
        {"d", "printer"}, "The CUPS destination, a printer or a class (default: yours).", "NAME");
    const QCommandLineOption copies({"n", "copies"}, "Copies of each document.", "N");
    const QCommandLineOption option("o", "A CUPS job option, as lp takes it.", "NAME=VALUE");
    const QCommandLineOption pause("pause", "Pause after each document.", "SECONDS");
    const QCommandLineOption timeout("timeout", "The load limit of each entry (default 60).",
                                     "SECONDS", "60");
    const QCommandLineOption renderTimeout(
        "render-timeout",
        "How long a loaded document may take to become a PDF (default 60; more for very long "
        "documents).",
        "SECONDS", "60");
    const QCommandLineOption jobs(
        {"j", "jobs"},
        "Documents loading at once: the next ones load while one prints (default 2; "
        "1 loads each after the last is printed).",
        "N", "2");
    const QCommandLineOption onError(
        "on-error", "An entry that cannot be loaded is reported and skipped, or printed as shown.",
        "skip|print", "skip");
    const QCommandLineOption waitJobs({"wait-jobs", "wait"},
                                      "Follows every job until the print service finishes it.");
    const QCommandLineOption settle(
        "settle",
        "How long a loaded page is given to finish what its scripts started: requests, timers, "
        "changes (default 5; 0 prints at the load event).",
        "SECONDS", "5");
    const QCommandLineOption waitFor(
        "wait-for", "Prints a page once an element matching the CSS SELECTOR exists.", "SELECTOR");
    const QCommandLineOption delay("delay", "Waits so much longer before printing each page.",
                                   "SECONDS");
    const QCommandLineOption cookie(
        "cookie",
        "A cookie for the pages, NAME=VALUE[; domain=HOST] (the entries' sites without "
        "a domain). Repeatable.",
        "COOKIE");
    const QCommandLineOption header(
        "http-header", "A header sent with every request to the entries' own hosts. Repeatable.",
        "'NAME: VALUE'");
    const QCommandLineOption user(
        "user",
        "Answers HTTP authentication as NAME, with the password in QUILLMOOR_PASSWORD or asked on "
        "the terminal.",
        "NAME");
    const QCommandLineOption style("style", "Adds the CSS of FILE to every page.", "FILE");
    const QCommandLineOption noScripts("no-scripts", "Prints the pages with JavaScript off.");
    const QCommandLineOption pageList("P", "Prints only these pages of each document.",
                                      "PAGE-LIST");
    const QCommandLineOption title("t", "The title of every job (default: its entry).", "TITLE");
    const QCommandLineOption scale("scale", "Scales each document (10 to 200, default 100).",
                                   "PERCENT");
    const QCommandLineOption noBackgrounds("no-backgrounds",
                                           "Leaves out background colours and pictures.");
    const QCommandLineOption headerFooter(
        "header-footer",
        "Prints the title and page number above each page, the address and date below.");
    const QCommandLineOption pageHeader(
        "page-header",
        "The line above each page: {title}, {url}, {date}, {page} and {pages} are filled in, "
        "'|' separates left, centre and right.",
        "TEMPLATE");
    const QCommandLineOption pageFooter("page-footer",
                                        "The line below each page, as --page-header.", "TEMPLATE");
    const QCommandLineOption pdfDir(
        "pdf-dir",
        "Writes each document as a PDF into DIR instead of printing it (with --printer: as well).",
        "DIR");
    const QCommandLineOption report("report", "Writes one JSON object per entry into FILE.",
                                    "FILE");
    const QCommandLineOption resume(
        "resume",
        "Continues the run that FILE reports: the entries it shows printed are left out, the "
        "others are printed, and their rows are added to FILE.",
        "FILE");
    const QCommandLineOption outline("outline",
                                     "Adds bookmarks made from each document's headings.");
    const QCommandLineOption media(
        "media", "Prints the pages with their print styles, or as they look on screen.",
        "print|screen", "print");
    const QCommandLineOption browser("browser",
                                     "The Chromium-family program that renders the pages (default: "
                                     "chromium-headless-shell).",
                                     "PATH");
    const QCommandLineOption quiet({"q", "quiet"}, "Shows no progress.");
    parser.addOptions({list,       folder,     extension, printer, copies,        option,
                       pause,      timeout,    jobs,      onError, waitJobs,      settle,
                       waitFor,    delay,      cookie,    header,  user,          style,
                       noScripts,  pageList,   title,     scale,   noBackgrounds, headerFooter,
                       pageHeader, pageFooter, pdfDir,    report,  resume,        quiet,
                       watch,      claimLimit, server,    jobUser, settleFiles,   renderTimeout,
                       outline,    media,      browser});
    // -h is lp's print server: help is --help alone (and -?).
    const QCommandLineOption help({"?", "help"}, "Displays help on commandline options.");
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ENTRY"),
                                 QStringLiteral("A local path or a web address."), "[ENTRY...]");

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        Parsed parsed;
        parsed.finished = true;
        parsed.message = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        Parsed parsed;
        parsed.finished = true;
        parsed.message = QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return parsed;
    }

    Parsed parsed;
    PrintOptions &options = parsed.options;
    options.printer = parser.value(printer);
    options.pdfDir = parser.value(pdfDir);
    if (parser.isSet(pdfDir)) {
        const QString problem = pdfFolderProblem(options.pdfDir);
        if (!problem.isEmpty())
            return usageError(problem);
    }
    options.printing = parser.isSet(printer) || !parser.isSet(pdfDir);
    options.reportFile = parser.value(report);
    if (parser.isSet(resume)) {
        if (parser.isSet(report) && parser.value(report) != parser.value(resume))
            return usageError(
                QStringLiteral("--resume continues its own report: leave out --report"));
        options.resume = true;
        options.reportFile = parser.value(resume);
    }
    if (parser.isSet(report) || parser.isSet(resume)) {
        const QString problem = reportProblem(options.reportFile, options.resume);
        if (!problem.isEmpty())
            return usageError(problem);
    }
    options.quiet = parser.isSet(quiet);
    options.waitJobs = parser.isSet(waitJobs);
    if (parser.isSet(printer) && options.printer.isEmpty())
        return usageError(QStringLiteral("--printer needs a destination name"));
    if (parser.isSet(copies)) {
        bool ok = false;
        const int count = parser.value(copies).toInt(&ok);
        if (!ok || count < 1 || count > 9999)
            return usageError(QStringLiteral("invalid --copies value: ") + parser.value(copies));
        options.jobOptions.append({"copies", QByteArray::number(count)});
    }
    for (const QString &value : parser.values(option)) {
        const auto parsedOptions = CupsPrinters::parseOptions(value);
        if (parsedOptions.isEmpty())
            return usageError(QStringLiteral("invalid -o value (NAME=VALUE ...): ") + value);
        options.jobOptions += parsedOptions;
    }
    if (parser.isSet(pause)) {
        options.pauseMilliseconds = milliseconds(parser.value(pause));
        if (options.pauseMilliseconds < 0)
            return usageError(QStringLiteral("invalid --pause value: ") + parser.value(pause));
    }
    options.timeoutMilliseconds = milliseconds(parser.value(timeout));
    if (options.timeoutMilliseconds <= 0)
        return usageError(QStringLiteral("invalid --timeout value: ") + parser.value(timeout));
    options.renderTimeoutMilliseconds = milliseconds(parser.value(renderTimeout));
    if (options.renderTimeoutMilliseconds <= 0)
        return usageError(QStringLiteral("invalid --render-timeout value: ") +
                          parser.value(renderTimeout));
    bool jobsOk = false;
    options.jobs = parser.value(jobs).toInt(&jobsOk);
    if (!jobsOk || options.jobs < 1 || options.jobs > MaxJobs)
        return usageError(QStringLiteral("invalid --jobs value (1 to %1): ").arg(MaxJobs) +
                          parser.value(jobs));
    const QString errorMode = parser.value(onError);
    if (errorMode == QLatin1String("skip"))
        options.onError = OnError::Skip;
    else if (errorMode == QLatin1String("print"))
        options.onError = OnError::Print;
    else
        return usageError(QStringLiteral("invalid --on-error value (skip or print): ") + errorMode);
    if (options.waitJobs && !options.printing)
        return usageError(QStringLiteral("--wait-jobs follows print jobs: it needs printing"));
    options.settleMilliseconds = milliseconds(parser.value(settle));
    if (options.settleMilliseconds < 0)
        return usageError(QStringLiteral("invalid --settle value: ") + parser.value(settle));
    options.waitFor = parser.value(waitFor).trimmed();
    if (parser.isSet(waitFor) && options.waitFor.isEmpty())
        return usageError(QStringLiteral("--wait-for needs a CSS selector"));
    if (parser.isSet(delay)) {
        options.delayMilliseconds = milliseconds(parser.value(delay));
        if (options.delayMilliseconds < 0)
            return usageError(QStringLiteral("invalid --delay value: ") + parser.value(delay));
    }
    PageAccess &access = options.access;
    for (const QString &value : parser.values(cookie)) {
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(value.toUtf8());
        if (cookies.size() != 1 || cookies.first().name().isEmpty())
            return usageError(QStringLiteral("invalid --cookie value (NAME=VALUE): ") + value);
        access.cookies.append(cookies.first());
    }
    for (const QString &value : parser.values(header)) {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        const QString nameText = value.left(colon).trimmed();
        const QByteArray name = nameText.toUtf8();
        const QByteArray headerValue = value.mid(colon + 1).trimmed().toUtf8();
        // A line break would start a header of its own, or end the request.
        if (colon <= 0 || !isToken(name) || headerValue.contains('\r') ||
            headerValue.contains('\n') || headerValue.contains('\0'))
            return usageError(QStringLiteral("invalid --http-header value (NAME: VALUE, the name "
                                             "a token, no line breaks): ") +
                              QString(value)
                                  .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                                  .replace(QLatin1Char('\n'), QLatin1String("\\n")));
        access.headers.append({name, headerValue});
    }
    if (parser.isSet(user)) {
        access.user = parser.value(user);
        if (access.user.isEmpty())
            return usageError(QStringLiteral("--user needs a name"));
        // Never on the command line, where every user of the machine sees it.
        if (qEnvironmentVariableIsSet("QUILLMOOR_PASSWORD")) {
            access.password = qEnvironmentVariable("QUILLMOOR_PASSWORD");
        } else if (const auto typed =
                       askSecretOnTerminal(QStringLiteral("Password for %1: ").arg(access.user))) {
            access.password = *typed;
        } else {
            return usageError(QStringLiteral(
                "--user needs the password in QUILLMOOR_PASSWORD or a terminal to ask on"));
        }
    }
    if (parser.isSet(style)) {
        QFile file(parser.value(style));
        if (!file.open(QIODevice::ReadOnly))
            return usageError(QStringLiteral("cannot read the style sheet ") + file.fileName());
        access.styleSheet = QString::fromUtf8(file.readAll());
    }
    access.scripts = !parser.isSet(noScripts);
    PageLook &look = options.look;
    // -o page-ranges means -P: the pages are chosen here, for paper and
    // PDF files alike, and the print service is not asked to choose again.
    QString pageRanges = parser.value(pageList);
    QString pageRangesOption = QStringLiteral("-P");
    for (auto option = options.jobOptions.begin(); option != options.jobOptions.end();) {
        if (option->first != "page-ranges") {
            ++option;
            continue;
        }
        if (!parser.isSet(pageList)) {
            pageRanges = QString::fromUtf8(option->second);
            pageRangesOption = QStringLiteral("-o page-ranges");
        }
        option = options.jobOptions.erase(option);
    }
    if (const QString problem = CupsPrinters::pageSetupProblem(options.jobOptions);
        !problem.isEmpty())
        return usageError(problem);
    if (!pageRanges.isNull()) {
        look.pages = QPageRanges::fromString(pageRanges);
        if (look.pages.isEmpty())
            return usageError(
                QStringLiteral("invalid %1 value (for example 1-3,5): ").arg(pageRangesOption) +
                pageRanges);
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        look.scalePercent = parser.value(scale).toInt(&ok);
        if (!ok || look.scalePercent < 10 || look.scalePercent > 200)
            return usageError(QStringLiteral("invalid --scale value (10 to 200): ") +
                              parser.value(scale));
    }
    look.backgrounds = !parser.isSet(noBackgrounds);
    if (parser.isSet(headerFooter)) {
        look.header = QString::fromLatin1(HeaderFooterStamp::UsualHeader);
        look.footer = QString::fromLatin1(HeaderFooterStamp::UsualFooter);
    }
    look.outline = parser.isSet(outline);
    const QString mediaType = parser.value(media);
    if (mediaType != QLatin1String("print") && mediaType != QLatin1String("screen"))
        return usageError(QStringLiteral("invalid --media value (print or screen): ") + mediaType);
    look.media = mediaType == QLatin1String("screen") ? mediaType : QString();
    options.browser = parser.value(browser);
    if (parser.isSet(browser) && options.browser.isEmpty())
        return usageError(QStringLiteral("--browser needs a program"));
    if (parser.isSet(pageHeader))
        look.header = parser.value(pageHeader);
    if (parser.isSet(pageFooter))
        look.footer = parser.value(pageFooter);
    options.jobTitle = parser.value(title);
    options.server = parser.value(server).toUtf8();
    options.user = parser.value(jobUser).toUtf8();
    if ((parser.isSet(server) && options.server.isEmpty()) ||
        (parser.isSet(jobUser) && options.user.isEmpty()))
        return usageError(QStringLiteral("-h and -U need a value"));
    if (parser.isSet(extension) && !parser.isSet(folder) && !parser.isSet(watch))
        return usageError(QStringLiteral("--extension goes with --folder or --watch"));
    for (const QString &name : parser.value(extension).split(QLatin1Char(','))) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')))
            return usageError(QStringLiteral("invalid --extension value: ") +
                              parser.value(extension));
        options.extensions.append(trimmed);
    }
    if (parser.isSet(watch)) {
        options.watchFolder = parser.value(watch);
        if (!QFileInfo(options.watchFolder).isDir())
            return usageError(QStringLiteral("no such folder: ") + options.watchFolder);
        if (!parser.positionalArguments().isEmpty() || parser.isSet(list) || parser.isSet(folder) ||
            parser.isSet(resume) || parser.isSet(waitJobs))
            return usageError(QStringLiteral(
                "--watch takes no entries, --list, --folder, --resume or --wait-jobs"));
        bool ok = false;
        options.claimLimitSeconds = parser.value(claimLimit).toInt(&ok);
        const int shortest = int(HotFolder::ShortestClaimLimit.count());
        if (!ok || options.claimLimitSeconds < shortest)
            return usageError(QStringLiteral("invalid --claim-limit value (%1 seconds at least): ")
                                  .arg(shortest) +
                              parser.value(claimLimit));
        options.settleFilesMilliseconds = milliseconds(parser.value(settleFiles));
        if (options.settleFilesMilliseconds < 0)
            return usageError(QStringLiteral("invalid --settle-files value: ") +
                              parser.value(settleFiles));
        return parsed;
    }

    options.entries = parser.positionalArguments();
    QString error;
    for (const QString &file : parser.values(list)) {
        options.entries += listEntries(file, &error);
        if (!error.isEmpty())
            return usageError(error);
    }
    for (const QString &dir : parser.values(folder)) {
        options.entries += folderEntries(dir, options.extensions, &options.leftOut, &error);
        if (!error.isEmpty())
            return usageError(error);
    }
    if (options.entries.isEmpty())
        return usageError(QStringLiteral("no entries to print"));
    return parsed;
}
