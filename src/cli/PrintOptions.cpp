/*
 * Turns the command-line arguments into PrintOptions. The option table declares every option on a
 * QCommandLineParser, and parse() answers --help and the version itself. It then hands the parser
 * to six readers in turn (output, waits, access, look, job and entries), each filling its part of
 * the options and returning the first problem it finds. That problem ends the parse as a usage
 * error with status 2 and a hint to try --help. The order matters: readWaits checks --wait-jobs
 * against the printing flag readOutput set, and readLook takes page-ranges out of the job options
 * readOutput gathered.
 */
#include "cli/PrintOptions.h"

#include "cli/EntrySources.h"
#include "platform/PageSetup.h"
#include "platform/TerminalSecret.h"
#include "printing/DocumentPrinter.h"
#include "printing/HeaderFooterStamp.h"
#include "printlist/HotFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>

#include <cmath>

namespace {

// The same number as PrintCommand's BadCommandLine status.
const int UsageError = 2;

// The result is finished with status 2, and its message is the application name, the problem, and
// then a line pointing to NAME --help.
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
    // "1.5" gives 1500 and "0.0004" gives 0, while "-1", "86401" and "abc" give -1; isfinite
    // refuses a text that reads as infinite or not a number.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return -1;
    return int(std::lround(seconds * 1000));
}

// Milliseconds as seconds for a person: "1", "0.5".
QString seconds(std::chrono::milliseconds time)
{
    // 1500 ms becomes "1.5" and 1000 ms becomes "1", for the help text and for defaults that go
    // back through milliseconds().
    return QString::number(double(time.count()) / 1000.0);
}

// An HTTP token (RFC 9110): what a header's name may be.
bool isToken(const QByteArray &name)
{
    // Besides ASCII letters and digits only these marks are allowed, so a space, a colon or any
    // byte above 127 makes the name no token.
    static const QByteArray marks = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.contains(c);
    });
}

// Why the folder cannot take the PDF files; empty when it can.
QString pdfFolderProblem(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("--pdf-dir needs a folder");
    // mkpath also succeeds for a folder already there, so an existing folder goes on to the
    // writable check.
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
    // An existing file serves both a new run and --resume, as long as it is a writable regular
    // file.
    if (report.exists()) {
        // A pipe or a device would hang the run or never be read back.
        if (!report.isFile())
            return QStringLiteral("the report is not a regular file: ") + path;
        if (!report.isWritable())
            return QStringLiteral("cannot write the report ") + path;
        return QString();
    }
    // --resume reads the report back, so it must exist; a new report needs only a writable folder
    // to be made in.
    if (resume)
        return QStringLiteral("no such report: ") + path;
    // absolutePath gives the folder the file would be made in, which is the current folder for a
    // bare name like "r.json".
    const QFileInfo folder(report.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("cannot write the report ") + path;
    return QString();
}

// Every option the program takes: names, help text, value and default.
struct OptionTable
{
    const QCommandLineOption list = QCommandLineOption(
        {"l", "list"}, "Prints every line of FILE as an entry ('-': standard input).", "FILE");
    const QCommandLineOption folder = QCommandLineOption(
        "folder", "Prints every file of the extension in DIR and its sub-folders.", "DIR");
    // An option with a fourth argument has a default, which parser.value() returns when the option
    // is not given, while isSet() still tells whether the user gave it; the readers rely on both.
    const QCommandLineOption extension = QCommandLineOption(
        "extension", "The extensions of --folder and --watch, comma-separated (default htm).",
        "EXT[,EXT...]", "htm");
    const QCommandLineOption watch = QCommandLineOption(
        "watch",
        "Prints every file put into DIR, once it is complete, until stopped; moves it on to "
        "DIR/printed or DIR/failed.",
        "DIR");
    // The default shown in the help and the default used are built from the same constant.
    const QCommandLineOption claimLimit = QCommandLineOption(
        "claim-limit",
        QStringLiteral("How long another machine's watcher of the same folder may stay silent "
                       "before its files are taken over (default %1).")
            .arg(HotFolder::ClaimLimit.count()),
        "SECONDS", QString::number(HotFolder::ClaimLimit.count()));
    const QCommandLineOption settleFiles = QCommandLineOption(
        "settle-files",
        QStringLiteral("Where it cannot be told whether a file is still being written (a "
                       "network file system), how long it must stay unchanged before --watch "
                       "takes it (default %1).")
            .arg(seconds(HotFolder::QuietTime)),
        "SECONDS", seconds(HotFolder::QuietTime));
    const QCommandLineOption server =
        QCommandLineOption("h", "The print server, as lp takes it.", "HOST[:PORT]");
    const QCommandLineOption jobUser =
        QCommandLineOption("U", "The user name the jobs are sent as.", "USER");
    const QCommandLineOption printer = QCommandLineOption(
        {"d", "printer"}, "The CUPS destination, a printer or a class (default: yours).", "NAME");
    const QCommandLineOption copies =
        QCommandLineOption({"n", "copies"}, "Copies of each document.", "N");
    const QCommandLineOption option =
        QCommandLineOption("o", "A CUPS job option, as lp takes it.", "NAME=VALUE");
    const QCommandLineOption pause =
        QCommandLineOption("pause", "Pause after each document.", "SECONDS");
    const QCommandLineOption timeout =
        QCommandLineOption("timeout",
                           QStringLiteral("The load limit of each entry (default %1).")
                               .arg(DocumentPrinter::LoadLimit.count()),
                           "SECONDS", QString::number(DocumentPrinter::LoadLimit.count()));
    const QCommandLineOption renderTimeout = QCommandLineOption(
        "render-timeout",
        QStringLiteral("How long a loaded document may take to become a PDF (default %1; more "
                       "for very long documents).")
            .arg(DocumentPrinter::RenderLimit.count()),
        "SECONDS", QString::number(DocumentPrinter::RenderLimit.count()));
    const QCommandLineOption jobs = QCommandLineOption(
        {"j", "jobs"},
        QStringLiteral("Documents loading at once: the next ones load while one prints "
                       "(default %1; 1 loads each after the last is printed).")
            .arg(DocumentPrinter::DefaultPagesInFlight),
        "N", QString::number(DocumentPrinter::DefaultPagesInFlight));
    const QCommandLineOption onError = QCommandLineOption(
        "on-error", "An entry that cannot be loaded is reported and skipped, or printed as shown.",
        "skip|print", "skip");
    const QCommandLineOption waitJobs = QCommandLineOption(
        {"wait-jobs", "wait"}, "Follows every job until the print service finishes it.");
    const QCommandLineOption settle = QCommandLineOption(
        "settle",
        QStringLiteral("How long a loaded page is given to finish what its scripts started: "
                       "requests, timers, changes (default %1; 0 prints at the load event).")
            .arg(PageWaits::SettleLimit.count()),
        "SECONDS", QString::number(PageWaits::SettleLimit.count()));
    const QCommandLineOption waitFor = QCommandLineOption(
        "wait-for", "Prints a page once an element matching the CSS SELECTOR exists.", "SELECTOR");
    const QCommandLineOption delay =
        QCommandLineOption("delay", "Waits so much longer before printing each page.", "SECONDS");
    const QCommandLineOption cookie = QCommandLineOption(
        "cookie",
        "A cookie for the pages, NAME=VALUE[; domain=HOST] (the entries' sites without "
        "a domain). Repeatable.",
        "COOKIE");
    const QCommandLineOption header = QCommandLineOption(
        "http-header", "A header sent with every request to the entries' own hosts. Repeatable.",
        "'NAME: VALUE'");
    const QCommandLineOption user = QCommandLineOption(
        "user",
        "Answers HTTP authentication as NAME, with the password in QUILLMOOR_PASSWORD or asked on "
        "the terminal.",
        "NAME");
    const QCommandLineOption style =
        QCommandLineOption("style", "Adds the CSS of FILE to every page.", "FILE");
    const QCommandLineOption noScripts =
        QCommandLineOption("no-scripts", "Prints the pages with JavaScript off.");
    const QCommandLineOption pageList =
        QCommandLineOption("P", "Prints only these pages of each document.", "PAGE-LIST");
    const QCommandLineOption title =
        QCommandLineOption("t", "The title of every job (default: its entry).", "TITLE");
    const QCommandLineOption scale =
        QCommandLineOption("scale", "Scales each document (10 to 200, default 100).", "PERCENT");
    const QCommandLineOption noBackgrounds =
        QCommandLineOption("no-backgrounds", "Leaves out background colours and pictures.");
    const QCommandLineOption headerFooter = QCommandLineOption(
        "header-footer",
        "Prints the title and page number above each page, the address and date below.");
    const QCommandLineOption pageHeader = QCommandLineOption(
        "page-header",
        "The line above each page: {title}, {url}, {date}, {page} and {pages} are filled in, "
        "'|' separates left, centre and right.",
        "TEMPLATE");
    const QCommandLineOption pageFooter = QCommandLineOption(
        "page-footer", "The line below each page, as --page-header.", "TEMPLATE");
    const QCommandLineOption pdfDir = QCommandLineOption(
        "pdf-dir",
        "Writes each document as a PDF into DIR instead of printing it (with --printer: as well).",
        "DIR");
    const QCommandLineOption report =
        QCommandLineOption("report", "Writes one JSON object per entry into FILE.", "FILE");
    const QCommandLineOption resume = QCommandLineOption(
        "resume",
        "Continues the run that FILE reports: the entries it shows printed are left out, the "
        "others are printed, and their rows are added to FILE.",
        "FILE");
    const QCommandLineOption outline =
        QCommandLineOption("outline", "Adds bookmarks made from each document's headings.");
    const QCommandLineOption media = QCommandLineOption(
        "media", "Prints the pages with their print styles, or as they look on screen.",
        "print|screen", "print");
    const QCommandLineOption browser =
        QCommandLineOption("browser",
                           "The Chromium-family program that renders the pages (default: "
                           "chromium-headless-shell).",
                           "PATH");
    const QCommandLineOption quiet = QCommandLineOption({"q", "quiet"}, "Shows no progress.");
    // -h is lp's print server: help is --help alone (and -?).
    const QCommandLineOption help =
        QCommandLineOption({"?", "help"}, "Displays help on commandline options.");

    void declare(QCommandLineParser &parser) const
    {
        parser.addOptions({list,        folder,     extension, watch,         claimLimit,
                           settleFiles, server,     jobUser,   printer,       copies,
                           option,      pause,      timeout,   renderTimeout, jobs,
                           onError,     waitJobs,   settle,    waitFor,       delay,
                           cookie,      header,     user,      style,         noScripts,
                           pageList,    title,      scale,     noBackgrounds, headerFooter,
                           pageHeader,  pageFooter, pdfDir,    report,        resume,
                           outline,     media,      browser,   quiet});
        // Help is a plain option here, and parse() answers it itself with the parser's help text.
        parser.addOption(help);
    }
};

// What is made and where it goes: printer, PDF files, report, copies, job options. Returns what is
// wrong; empty when nothing is.
QString readOutput(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    // Without --printer the name stays empty; only a --printer that is given but empty is refused,
    // further below.
    options.printer = parser.value(o.printer);
    options.pdfDir = parser.value(o.pdfDir);
    if (parser.isSet(o.pdfDir)) {
        const QString problem = pdfFolderProblem(options.pdfDir);
        if (!problem.isEmpty())
            return problem;
    }
    // Printing happens unless --pdf-dir comes alone: --pdf-dir writes PDFs instead, and with
    // --printer as well.
    options.printing = parser.isSet(o.printer) || !parser.isSet(o.pdfDir);
    options.reportFile = parser.value(o.report);
    if (parser.isSet(o.resume)) {
        // Both are allowed only when they name the same file, which --resume then reads and adds
        // to.
        if (parser.isSet(o.report) && parser.value(o.report) != parser.value(o.resume))
            return QStringLiteral("--resume continues its own report: leave out --report");
        options.resume = true;
        options.reportFile = parser.value(o.resume);
    }
    // The file is checked only when one is named; with neither option reportFile stays empty.
    if (parser.isSet(o.report) || parser.isSet(o.resume)) {
        const QString problem = reportProblem(options.reportFile, options.resume);
        if (!problem.isEmpty())
            return problem;
    }
    options.quiet = parser.isSet(o.quiet);
    options.waitJobs = parser.isSet(o.waitJobs);
    if (parser.isSet(o.printer) && options.printer.isEmpty())
        return QStringLiteral("--printer needs a destination name");
    if (parser.isSet(o.copies)) {
        bool ok = false;
        const int count = parser.value(o.copies).toInt(&ok);
        // -n 3 adds the pair ("copies", "3") ahead of any -o values, and 0, 10000 or "x" is
        // refused.
        if (!ok || count < 1 || count > 9999)
            return QStringLiteral("invalid --copies value: ") + parser.value(o.copies);
        options.jobOptions.append({"copies", QByteArray::number(count)});
    }
    for (const QString &value : parser.values(o.option)) {
        // The parsed pairs are added in order, and an empty result is taken as a value that could
        // not be read.
        const auto parsedOptions = PageSetup::parseOptions(value);
        if (parsedOptions.isEmpty())
            return QStringLiteral("invalid -o value (NAME=VALUE ...): ") + value;
        options.jobOptions += parsedOptions;
    }
    return QString();
}

// How each entry is loaded and waited for. Returns what is wrong; empty when nothing is.
QString readWaits(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    if (parser.isSet(o.pause)) {
        // Without --pause the pause keeps the value PrintOptions starts with; 0 is allowed.
        options.pauseMilliseconds = milliseconds(parser.value(o.pause));
        if (options.pauseMilliseconds < 0)
            return QStringLiteral("invalid --pause value: ") + parser.value(o.pause);
    }
    // --timeout and --render-timeout always have a value from their defaults, and both must be
    // above 0: "0" is refused even though milliseconds() accepts it.
    options.timeoutMilliseconds = milliseconds(parser.value(o.timeout));
    if (options.timeoutMilliseconds <= 0)
        return QStringLiteral("invalid --timeout value: ") + parser.value(o.timeout);
    options.renderTimeoutMilliseconds = milliseconds(parser.value(o.renderTimeout));
    if (options.renderTimeoutMilliseconds <= 0)
        return QStringLiteral("invalid --render-timeout value: ") + parser.value(o.renderTimeout);
    bool jobsOk = false;
    // toInt fails on "2.5" or an empty text, and then the value is refused like one out of range.
    options.jobs = parser.value(o.jobs).toInt(&jobsOk);
    if (!jobsOk || options.jobs < 1 || options.jobs > PrintOptions::MaxJobs)
        return QStringLiteral("invalid --jobs value (1 to %1): ").arg(PrintOptions::MaxJobs) +
               parser.value(o.jobs);
    const QString errorMode = parser.value(o.onError);
    if (errorMode == QLatin1String("skip"))
        options.onError = PrintOptions::OnError::Skip;
    else if (errorMode == QLatin1String("print"))
        options.onError = PrintOptions::OnError::Print;
    else
        return QStringLiteral("invalid --on-error value (skip or print): ") + errorMode;
    // This reads options.printing, so readOutput must have run first; -d together with --pdf-dir
    // still allows it.
    if (options.waitJobs && !options.printing)
        return QStringLiteral("--wait-jobs follows print jobs: it needs printing");
    // --settle 0 is allowed, and by its help the page is then printed at the load event.
    options.settleMilliseconds = milliseconds(parser.value(o.settle));
    if (options.settleMilliseconds < 0)
        return QStringLiteral("invalid --settle value: ") + parser.value(o.settle);
    // The selector is trimmed, so a given --wait-for of only spaces counts as empty and is
    // refused.
    options.waitFor = parser.value(o.waitFor).trimmed();
    if (parser.isSet(o.waitFor) && options.waitFor.isEmpty())
        return QStringLiteral("--wait-for needs a CSS selector");
    if (parser.isSet(o.delay)) {
        options.delayMilliseconds = milliseconds(parser.value(o.delay));
        if (options.delayMilliseconds < 0)
            return QStringLiteral("invalid --delay value: ") + parser.value(o.delay);
    }
    return QString();
}

// What the pages are given: cookies, headers, a login, a style sheet, scripts. Returns what is
// wrong; empty when nothing is.
QString readAccess(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    PageAccess &access = options.access;
    // "a=1; domain=example.org" gives one cookie with its domain; a value parsing into none or
    // several cookies, or into a cookie with no name, is refused.
    for (const QString &value : parser.values(o.cookie)) {
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(value.toUtf8());
        if (cookies.size() != 1 || cookies.first().name().isEmpty())
            return QStringLiteral("invalid --cookie value (NAME=VALUE): ") + value;
        access.cookies.append(cookies.first());
    }
    for (const QString &value : parser.values(o.header)) {
        // "X-Trace: on" gives the name "X-Trace" and the value "on"; with no colon indexOf gives
        // -1, and colon <= 0 refuses it, as it does a value starting with a colon.
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        const QString nameText = value.left(colon).trimmed();
        // The token check works on these bytes, so a name with any non-ASCII letter is refused.
        const QByteArray name = nameText.toUtf8();
        const QByteArray headerValue = value.mid(colon + 1).trimmed().toUtf8();
        // A line break would start a header of its own, or end the request.
        if (colon <= 0 || !isToken(name) || headerValue.contains('\r') ||
            headerValue.contains('\n') || headerValue.contains('\0'))
            return QStringLiteral("invalid --http-header value (NAME: VALUE, the name "
                                  "a token, no line breaks): ") +
                   QString(value)
                       .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                       .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        access.headers.append({name, headerValue});
    }
    if (parser.isSet(o.user)) {
        // An empty --user is refused before any password is looked for.
        access.user = parser.value(o.user);
        if (access.user.isEmpty())
            return QStringLiteral("--user needs a name");
        // Never on the command line, where every user of the machine sees it.
        if (qEnvironmentVariableIsSet("QUILLMOOR_PASSWORD")) {
            // The variable is used even when it is set to an empty text, and then the terminal is
            // not asked.
            access.password = qEnvironmentVariable("QUILLMOOR_PASSWORD");
        } else if (const auto typed =
                       askSecretOnTerminal(QStringLiteral("Password for %1: ").arg(access.user))) {
            access.password = *typed;
        } else {
            // Reached when the terminal gave no answer: the parse ends with a usage error and no
            // password.
            return QStringLiteral(
                "--user needs the password in QUILLMOOR_PASSWORD or a terminal to ask on");
        }
    }
    if (parser.isSet(o.style)) {
        QFile file(parser.value(o.style));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read the style sheet ") + file.fileName();
        // The whole file is read as UTF-8 and added as it is, with no check of its CSS.
        access.styleSheet = QString::fromUtf8(file.readAll());
    }
    access.scripts = !parser.isSet(o.noScripts);
    return QString();
}

// How the documents look on paper, and the browser that renders them. Returns what is wrong; empty
// when nothing is.
QString readLook(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    PageLook &look = options.look;
    // -o page-ranges means -P: the pages are chosen here, for paper and
    // PDF files alike, and the print service is not asked to choose again.
    QString pageRanges = parser.value(o.pageList);
    // This text only names, in the error message, the option the page list came from.
    QString pageRangesOption = QStringLiteral("-P");
    // Every page-ranges job option is erased, so the print service gets none. Without -P each one
    // overwrites the one before: -o page-ranges=1-2 -o page-ranges=4 leaves "4".
    for (auto option = options.jobOptions.begin(); option != options.jobOptions.end();) {
        if (option->first != "page-ranges") {
            ++option;
            continue;
        }
        if (!parser.isSet(o.pageList)) {
            pageRanges = QString::fromUtf8(option->second);
            pageRangesOption = QStringLiteral("-o page-ranges");
        }
        option = options.jobOptions.erase(option);
    }
    // PageSetup::problem sees the job options only after page-ranges is taken out.
    if (const QString problem = PageSetup::problem(options.jobOptions); !problem.isEmpty())
        return problem;
    if (!pageRanges.isNull()) {
        // A list that QPageRanges cannot read, like "3-x", gives no ranges and is refused.
        look.pages = QPageRanges::fromString(pageRanges);
        if (look.pages.isEmpty())
            return QStringLiteral("invalid %1 value (for example 1-3,5): ").arg(pageRangesOption) +
                   pageRanges;
    }
    if (parser.isSet(o.scale)) {
        bool ok = false;
        look.scalePercent = parser.value(o.scale).toInt(&ok);
        if (!ok || look.scalePercent < 10 || look.scalePercent > 200)
            return QStringLiteral("invalid --scale value (10 to 200): ") + parser.value(o.scale);
    }
    look.backgrounds = !parser.isSet(o.noBackgrounds);
    // The usual lines are set first, so --page-header and --page-footer, read further below, each
    // replace just their own line.
    if (parser.isSet(o.headerFooter)) {
        look.header = QString::fromLatin1(HeaderFooterStamp::UsualHeader);
        look.footer = QString::fromLatin1(HeaderFooterStamp::UsualFooter);
    }
    look.outline = parser.isSet(o.outline);
    const QString mediaType = parser.value(o.media);
    if (mediaType != QLatin1String("print") && mediaType != QLatin1String("screen"))
        return QStringLiteral("invalid --media value (print or screen): ") + mediaType;
    // Only screen is kept; print is stored as an empty text.
    look.media = mediaType == QLatin1String("screen") ? mediaType : QString();
    // Without --browser the program stays empty; only a --browser that is given but empty is
    // refused.
    options.browser = parser.value(o.browser);
    if (parser.isSet(o.browser) && options.browser.isEmpty())
        return QStringLiteral("--browser needs a program");
    if (parser.isSet(o.pageHeader))
        look.header = parser.value(o.pageHeader);
    if (parser.isSet(o.pageFooter))
        look.footer = parser.value(o.pageFooter);
    return QString();
}

// The jobs' title, the print server and the user they are sent as. Returns what is wrong; empty
// when nothing is.
QString readJob(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    // Server and user are kept as UTF-8 bytes; -h or -U given empty is refused with one message
    // for both.
    options.jobTitle = parser.value(o.title);
    options.server = parser.value(o.server).toUtf8();
    options.user = parser.value(o.jobUser).toUtf8();
    if ((parser.isSet(o.server) && options.server.isEmpty()) ||
        (parser.isSet(o.jobUser) && options.user.isEmpty()))
        return QStringLiteral("-h and -U need a value");
    return QString();
}

// Where the entries come from: the command line, list files, folders, or a watched folder. Returns
// what is wrong; empty when nothing is.
QString readEntries(const QCommandLineParser &parser, const OptionTable &o, PrintOptions &options)
{
    // isSet decides, not the value: --extension always has the value htm from its default.
    if (parser.isSet(o.extension) && !parser.isSet(o.folder) && !parser.isSet(o.watch))
        return QStringLiteral("--extension goes with --folder or --watch");
    // "htm, html" gives htm and html, while "htm,,html" and "a/b" are refused; without --extension
    // this still stores htm.
    for (const QString &name : parser.value(o.extension).split(QLatin1Char(','))) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')))
            return QStringLiteral("invalid --extension value: ") + parser.value(o.extension);
        options.extensions.append(trimmed);
    }
    if (parser.isSet(o.watch)) {
        options.watchFolder = parser.value(o.watch);
        // isDir is false both for a missing path and for a plain file, and both are refused.
        if (!QFileInfo(options.watchFolder).isDir())
            return QStringLiteral("no such folder: ") + options.watchFolder;
        // A watched folder gets its entries only from files put into it, so these other sources,
        // --resume and --wait-jobs are refused with it.
        if (!parser.positionalArguments().isEmpty() || parser.isSet(o.list) ||
            parser.isSet(o.folder) || parser.isSet(o.resume) || parser.isSet(o.waitJobs))
            return QStringLiteral(
                "--watch takes no entries, --list, --folder, --resume or --wait-jobs");
        bool ok = false;
        // The value defaults to HotFolder::ClaimLimit; it may be any whole number of seconds, but
        // not below ShortestClaimLimit.
        options.claimLimitSeconds = parser.value(o.claimLimit).toInt(&ok);
        const int shortest = int(HotFolder::ShortestClaimLimit.count());
        if (!ok || options.claimLimitSeconds < shortest)
            return QStringLiteral("invalid --claim-limit value (%1 seconds at least): ")
                       .arg(shortest) +
                   parser.value(o.claimLimit);
        // --settle-files takes 0 up to one day, like the other seconds options.
        options.settleFilesMilliseconds = milliseconds(parser.value(o.settleFiles));
        if (options.settleFilesMilliseconds < 0)
            return QStringLiteral("invalid --settle-files value: ") + parser.value(o.settleFiles);
        // Watching returns here with no entries, so the no-entries check below applies only to
        // runs of entries.
        return QString();
    }

    // Entries keep this order: the command line's, then each list file's, then each folder's, each
    // in the order given.
    options.entries = parser.positionalArguments();
    QString error;
    for (const QString &file : parser.values(o.list)) {
        // error is shared by every call and checked after each one, so the first list or folder
        // that cannot be read stops the parse.
        options.entries += EntrySources::listEntries(file, &error);
        if (!error.isEmpty())
            return error;
    }
    for (const QString &dir : parser.values(o.folder)) {
        // Files the scan left out go to options.leftOut and do not stop the parse.
        options.entries +=
            EntrySources::folderEntries(dir, options.extensions, &options.leftOut, &error);
        if (!error.isEmpty())
            return error;
    }
    // Lists and folders that turned out empty with no other entries end here too.
    if (options.entries.isEmpty())
        return QStringLiteral("no entries to print");
    return QString();
}

} // namespace

PrintOptions::Parsed PrintOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints HTML documents, local files and web addresses, through CUPS."));
    const OptionTable o;
    o.declare(parser);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ENTRY"),
                                 QStringLiteral("A local path or a web address."), "[ENTRY...]");

    // An unknown option or a missing value gives the parser's own error text as a usage error.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version are answered before any reader runs, so no other option is checked with
    // them, and they set no status of their own here.
    if (parser.isSet(o.help)) {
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
    // The first reader to name a problem stops the rest, and the options the readers before it
    // filled are dropped with the result.
    for (const auto read : {readOutput, readWaits, readAccess, readLook, readJob, readEntries}) {
        if (const QString problem = read(parser, o, parsed.options); !problem.isEmpty())
            return usageError(problem);
    }
    return parsed;
}
