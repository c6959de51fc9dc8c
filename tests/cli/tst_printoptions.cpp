/*
 * Checks PrintOptions::parse directly, reading the returned Parsed value. finished says the
 * program would stop at once, status gives its exit code, message what it would print, and options
 * what a run would get. Bad command lines must finish with status 2 and a message naming the
 * fault. Good ones must leave finished false and fill the right fields. Help and version must
 * finish with status 0. initTestCase has to run before any row, since it sets the name every
 * message starts with and creates the named pipe two rows point at.
 */
#include "cli/PrintOptions.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The command line read as data: each check's message, and the values the
// run gets, without starting the program.
class TestPrintOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badCommandLines_data();
    void badCommandLines();
    void valuesAreRead_data();
    void valuesAreRead();
    void defaultsAreTheEnginesOwn();
    void listAndFolderEntriesFollowTheCommandLine();
    void helpAndVersionEndWithoutError();

private:
    // Puts the program name first, where argv[0] would be, so the list reads exactly as a command
    // line.
    static PrintOptions::Parsed parse(const QStringList &arguments)
    {
        return PrintOptions::parse(QStringList{QStringLiteral("quillmoor-print")} + arguments);
    }

    // Holds the pipe, the list file and the folder tree. It lives as long as the test object, so
    // paths read in the _data functions are still valid when the rows run.
    QTemporaryDir m_dir;
};

void TestPrintOptions::initTestCase()
{
    // Every bad-line message checked below must start with this name and a colon.
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor-print"));
    QVERIFY(m_dir.isValid());
    // Creates a named pipe with mode 0600, where mkfifo returning 0 means it was made. The pipe
    // rows use it wherever a regular file is required.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600), 0);
}

void TestPrintOptions::badCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    // Messages name short options by their long forms. For example, "-n two" names --copies, "-j
    // two" names --jobs, and --wait given with --pdf-dir names --wait-jobs.
    QTest::newRow("unknown option") << QStringList({"--colour", "x.html"}) << "colour";
    QTest::newRow("copies not a number") << QStringList({"-n", "two", "x.html"}) << "--copies";
    // An -o value with nothing before its equals sign names -o itself, and an empty -h names -h.
    QTest::newRow("option with no name") << QStringList({"-o", "=x", "x.html"}) << "-o";
    QTest::newRow("negative pause") << QStringList({"--pause", "-1", "x.html"}) << "--pause";
    QTest::newRow("zero timeout") << QStringList({"--timeout", "0", "x.html"}) << "--timeout";
    QTest::newRow("zero render timeout")
        << QStringList({"--render-timeout", "0", "x.html"}) << "--render-timeout";
    QTest::newRow("no jobs") << QStringList({"--jobs", "0", "x.html"}) << "--jobs";
    QTest::newRow("negative settle") << QStringList({"--settle", "-2", "x.html"}) << "--settle";
    QTest::newRow("delay not a number") << QStringList({"--delay", "soon", "x.html"}) << "--delay";
    QTest::newRow("empty selector") << QStringList({"--wait-for", " ", "x.html"}) << "--wait-for";
    QTest::newRow("jobs followed without printing")
        << QStringList({"--pdf-dir", "/tmp", "--wait", "x.html"}) << "--wait-jobs";
    QTest::newRow("jobs not a number") << QStringList({"-j", "two", "x.html"}) << "--jobs";
    QTest::newRow("unknown error mode")
        << QStringList({"--on-error", "retry", "x.html"}) << "--on-error";
    // Problems with files, folders and entries name a phrase rather than an option. Examples are a
    // missing list file, no entries at all, a missing report to resume, and a folder or pipe given
    // as the report.
    QTest::newRow("missing list file")
        << QStringList({"--list", "/nonexistent/list.txt"}) << "list file";
    QTest::newRow("no entries") << QStringList() << "no entries";
    QTest::newRow("report to resume missing")
        << QStringList({"--resume", "/nonexistent/report.jsonl", "x.html"}) << "no such report";
    QTest::newRow("empty pdf folder") << QStringList({"--pdf-dir", "", "x.html"}) << "--pdf-dir";
    QTest::newRow("pdf folder that cannot be made")
        << QStringList({"--pdf-dir", "/proc/quillmoor/pdfs", "x.html"}) << "--pdf-dir";
    QTest::newRow("empty report name") << QStringList({"--report", "", "x.html"}) << "--report";
    QTest::newRow("report that is a folder")
        << QStringList({"--report", "/tmp", "x.html"}) << "not a regular file";
    QTest::newRow("report that cannot be written")
        << QStringList({"--pdf-dir", "/tmp", "--report", "/nonexistent/r.jsonl", "x.html"})
        << "cannot write the report";
    QTest::newRow("watch and entries") << QStringList({"--watch", "/tmp", "x.html"}) << "--watch";
    QTest::newRow("watch a missing folder")
        << QStringList({"--watch", "/nonexistent/hot"}) << "no such folder";
    QTest::newRow("empty extension")
        << QStringList({"--folder", "/tmp", "--extension", "html,"}) << "--extension";
    QTest::newRow("server without a name") << QStringList({"-h", "", "x.html"}) << "-h";
    // Paper and margin checks name the offending -o pair. For example, "page-left=2000" is named
    // when both side margins of 2000 are asked on A4.
    QTest::newRow("unknown paper") << QStringList({"-o", "media=foo", "x.html"}) << "media=foo";
    QTest::newRow("top margin past the page")
        << QStringList({"-o", "page-top=830", "x.html"}) << "page-top=830";
    QTest::newRow("side margins wider than the page")
        << QStringList({"-o", "media=A4 page-left=2000 page-right=2000", "x.html"})
        << "page-left=2000";
    // A header value with CR LF inside it, or a name with parentheses, is refused.
    QTest::newRow("header with a line break")
        << QStringList({"--http-header", "X-A: a\r\nX-B: b", "x.html"}) << "--http-header";
    QTest::newRow("header name not a token")
        << QStringList({"--http-header", "X(A): b", "x.html"}) << "--http-header";
    QTest::newRow("claim limit within three signs of life")
        << QStringList({"--watch", "/tmp", "--claim-limit", "10"}) << "--claim-limit";
    QTest::newRow("report that is a pipe")
        << QStringList({"--report", m_dir.filePath("pipe"), "x.html"}) << "not a regular file";
    QTest::newRow("resume from a pipe")
        << QStringList({"--resume", m_dir.filePath("pipe"), "x.html"}) << "not a regular file";
    QTest::newRow("unknown media") << QStringList({"--media", "tv", "x.html"}) << "--media";
}

void TestPrintOptions::badCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const PrintOptions::Parsed parsed = parse(arguments);
    // Status 2 with finished set is the bad-usage exit. The message goes into the failure output,
    // so a failing row shows what was said.
    QVERIFY(parsed.finished);
    QCOMPARE(parsed.status, 2);
    QVERIFY2(parsed.message.contains(named), qPrintable(parsed.message));
    QVERIFY2(parsed.message.startsWith("quillmoor-print: "), qPrintable(parsed.message));
}

void TestPrintOptions::valuesAreRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QStringList entry{"x.html"};
    QTest::newRow("printer") << QStringList({"-d", "office"}) + entry << "printer"
                             << "office";
    QTest::newRow("pdf files alone do not print")
        << QStringList({"--pdf-dir", m_dir.filePath("pdf")}) + entry << "printing"
        << "false";
    QTest::newRow("pdf files and a printer print")
        << QStringList({"--pdf-dir", m_dir.filePath("pdf"), "-d", "office"}) + entry << "printing"
        << "true";
    QTest::newRow("copies, then the options")
        << QStringList({"-n", "2", "-o", "sides=two-sided-long-edge media=A5"}) + entry
        << "jobOptions"
        << "copies=2 media=A5 sides=two-sided-long-edge";
    QTest::newRow("page ranges leave the job options")
        << QStringList({"-o", "page-ranges=2-3"}) + entry << "jobOptions"
        << "";
    QTest::newRow("-P over -o page-ranges")
        << QStringList({"-o", "page-ranges=2-3", "-P", "1,4"}) + entry << "pages"
        << "1,4";
    QTest::newRow("seconds with a fraction")
        << QStringList({"--timeout", "1.5", "--pause", "0.25"}) + entry << "waits"
        << "load 1500 pause 250 settle 5000 delay 0";
    QTest::newRow("jobs as given, also with a pause")
        << QStringList({"--pause", "1", "--jobs", "4"}) + entry << "jobs"
        << "4";
    QTest::newRow("print what does not load")
        << QStringList({"--on-error", "print"}) + entry << "onError"
        << "print";
    QTest::newRow("header and footer")
        << QStringList({"--header-footer", "--page-footer", "{page}"}) + entry << "look"
        << "{title}||{page}/{pages} + {page}";
    QTest::newRow("screen media") << QStringList({"--media", "screen"}) + entry << "media"
                                  << "screen";
    QTest::newRow("print media is the default") << entry << "media"
                                                << "";
    QTest::newRow("scripts off and cookies")
        << QStringList({"--no-scripts", "--cookie", "a=b"}) + entry << "access"
        << "0 a";
    QTest::newRow("header names are tokens, values trimmed")
        << QStringList({"--http-header", "X-Trace:  one  "}) + entry << "headers"
        << "X-Trace=one";
    QTest::newRow("extensions trimmed")
        << QStringList({"--folder", m_dir.path(), "--extension", "htm, html", "x.html"})
        << "extensions"
        << "htm html";
    QTest::newRow("watch takes its folder")
        << QStringList({"--watch", m_dir.path(), "--claim-limit", "90"}) << "watch"
        << m_dir.path() + " 90";
}

void TestPrintOptions::valuesAreRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const PrintOptions::Parsed parsed = parse(arguments);
    // The run must go on for every good line, and the message is printed when it does not.
    QVERIFY2(!parsed.finished, qPrintable(parsed.message));
    const PrintOptions &options = parsed.options;
    QString value;
    // field picks one part of the options and renders it as the row's string. An unknown field
    // leaves value empty.
    if (field == "printer") {
        value = options.printer;
    } else if (field == "printing") {
        value = options.printing ? "true" : "false";
    } else if (field == "jobOptions") {
        // Job options are printed as name=value pairs, in the container's own order. "-n 2" plus
        // "-o 'sides=... media=A5'" gives copies=2 media=A5 sides=.... page-ranges is removed from
        // them and held as the page selection, which -P replaces.
        QStringList pairs;
        for (const auto &[name, optionValue] : options.jobOptions)
            pairs << QString::fromUtf8(name + '=' + optionValue);
        value = pairs.join(' ');
    } else if (field == "pages") {
        value = options.look.pages.toString();
    } else if (field == "waits") {
        // Seconds become milliseconds: --timeout 1.5 gives 1500 and --pause 0.25 gives 250. Settle
        // and delay keep their defaults of 5000 and 0.
        value = QStringLiteral("load %1 pause %2 settle %3 delay %4")
                    .arg(options.timeoutMilliseconds)
                    .arg(options.pauseMilliseconds)
                    .arg(options.settleMilliseconds)
                    .arg(options.delayMilliseconds);
    } else if (field == "jobs") {
        value = QString::number(options.jobs);
    } else if (field == "onError") {
        value = options.onError == PrintOptions::OnError::Print ? "print" : "skip";
    } else if (field == "look") {
        // Header and footer are joined by " + ". --header-footer sets the header to
        // {title}||{page}/{pages}, and the --page-footer given after it replaces only the footer.
        value = options.look.header + " + " + options.look.footer;
    } else if (field == "media") {
        value = options.look.media;
    } else if (field == "access") {
        // scripts prints as 0 after --no-scripts. The first cookie's name is "a", from "a=b", and
        // value(0) gives an empty name when no cookie was read.
        value = QString::number(options.access.scripts) + ' ' +
                QString::fromUtf8(options.access.cookies.value(0).name());
    } else if (field == "headers") {
        // Each header prints as name=value with the value trimmed, so "X-Trace:  one  " gives
        // X-Trace=one.
        for (const auto &[name, headerValue] : options.access.headers)
            value += QString::fromUtf8(name + '=' + headerValue);
    } else if (field == "extensions") {
        value = options.extensions.join(' ');
    } else if (field == "watch") {
        value = options.watchFolder + ' ' + QString::number(options.claimLimitSeconds);
    }
    QCOMPARE(value, expected);
}

void TestPrintOptions::defaultsAreTheEnginesOwn()
{
    // What the help says and what a run gets are the same numbers.
    const PrintOptions::Parsed parsed = parse({"x.html"});
    // A default-constructed PrintOptions holds the engine's defaults. A bare entry must parse to
    // them, and three of them are pinned by value.
    const PrintOptions defaults;
    QCOMPARE(parsed.options.timeoutMilliseconds, defaults.timeoutMilliseconds);
    QCOMPARE(parsed.options.renderTimeoutMilliseconds, defaults.renderTimeoutMilliseconds);
    QCOMPARE(parsed.options.jobs, defaults.jobs);
    QCOMPARE(parsed.options.settleMilliseconds, defaults.settleMilliseconds);
    QCOMPARE(defaults.timeoutMilliseconds, 60000);
    QCOMPARE(defaults.jobs, 2);
    QCOMPARE(defaults.settleMilliseconds, 5000);
    // The help states times in seconds. 60000 ms shows as "(default 60)", the 5000 ms settle as
    // "(default 5;", and the 2 jobs as "(default 2;".
    const QString help = parse({"--help"}).message;
    QVERIFY2(help.contains("(default 60)") && help.contains("(default 2;") &&
                 help.contains("(default 5;") && help.contains("(default 600)") &&
                 help.contains("(default 1)"),
             qPrintable(help));
}

void TestPrintOptions::listAndFolderEntriesFollowTheCommandLine()
{
    QFile list(m_dir.filePath("list.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The empty line and the spaces-only line between the two entries must not become entries.
    list.write("one.html\n\n   \nhttps://quillmoor.example/two\n");
    list.close();
    QDir(m_dir.path()).mkpath("tree/b");
    // skip.txt is outside the default extensions, and subfolder b holds one more page.
    for (const QString name : {"tree/z.htm", "tree/a.htm", "tree/b/c.htm", "tree/skip.txt"}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const PrintOptions::Parsed parsed =
        parse({"first.html", "--list", list.fileName(), "--folder", m_dir.filePath("tree")});
    QVERIFY2(!parsed.finished, qPrintable(parsed.message));
    const QString tree = m_dir.filePath("tree/");
    // Command-line entries come first, then the list in file order, then the folder. The folder's
    // own files a.htm and z.htm come by name, then subfolder b, so b/c.htm is last rather than
    // between them as a plain path sort would put it.
    QCOMPARE(parsed.options.entries,
             QStringList({"first.html", "one.html", "https://quillmoor.example/two", tree + "a.htm",
                          tree + "z.htm", tree + "b/c.htm"}));
}

void TestPrintOptions::helpAndVersionEndWithoutError()
{
    // Each of --help, -? and --version finishes with status 0 and has text to print.
    for (const char *asked : {"--help", "-?", "--version"}) {
        const PrintOptions::Parsed parsed = parse({QString::fromLatin1(asked)});
        QVERIFY(parsed.finished);
        QCOMPARE(parsed.status, 0);
        QVERIFY(!parsed.message.isEmpty());
    }
    // -h is the print server, as lp takes it.
    QVERIFY(!parse({"-h", "printhost:631", "x.html"}).finished);
}

QTEST_GUILESS_MAIN(TestPrintOptions)
#include "tst_printoptions.moc"
