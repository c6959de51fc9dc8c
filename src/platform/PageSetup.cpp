/*
 * Works out paper sizes and page layouts from lp-style options using the CUPS media tables,
 * without contacting a print server. paperNamed and paperOfMedia reduce a name to a QPageSize
 * through paperOfName, and systemPaper supplies the fallback paper. layoutFrom applies the options
 * in order over a paper; problem runs the same steps to report options that give no printable
 * page. parseOptions turns one -o argument into the Options list the others read.
 */
#include "platform/PageSetup.h"

#include <cups/cups.h>

#include <QFile>
#include <QRectF>
#include <QSizeF>

std::optional<QPageSize> PageSetup::paperOfName(const char *media)
{
    // Three tables are tried in turn: PWG self-describing names, legacy names, then PPD names.
    pwg_media_t *pwg = pwgMediaForPWG(media);
    if (!pwg)
        pwg = pwgMediaForLegacy(media);
    if (!pwg)
        pwg = pwgMediaForPPD(media);
    if (!pwg || pwg->width <= 0 || pwg->length <= 0)
        return std::nullopt;
    // The table gives sizes in hundredths of a millimetre, so 21000 × 29700 becomes 210 × 297 mm.
    // FuzzyMatch lets Qt match the size to a standard size.
    return QPageSize(QSizeF(pwg->width / 100.0, pwg->length / 100.0), QPageSize::Millimeter,
                     QString::fromUtf8(media), QPageSize::FuzzyMatch);
}

std::optional<QPageSize> PageSetup::paperNamed(const QString &media)
{
    // The library's tables spell "Letter" and "A4"; people and /etc/papersize
    // write "letter" and "a4".
    const QString name = media.trimmed();
    // Three spellings are tried: as given, first letter capitalised, all capitals. Example:
    // "letter" fails and "Letter" matches; "a4" fails and "A4" matches at the second try.
    for (const QString &spelling : {name, name.left(1).toUpper() + name.mid(1), name.toUpper()}) {
        if (const auto paper = paperOfName(spelling.toUtf8().constData()))
            return paper;
    }
    return std::nullopt;
}

QPageSize PageSetup::systemPaper()
{
    // As libpaper finds it: PAPERSIZE, the file PAPERCONF names, /etc/papersize.
    QString name = qEnvironmentVariable("PAPERSIZE");
    if (name.trimmed().isEmpty()) {
        QString path = qEnvironmentVariable("PAPERCONF");
        if (path.isEmpty())
            path = QStringLiteral("/etc/papersize");
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The first line that is neither blank nor a comment supplies the name, as its first
            // space-separated word. A missing or unreadable file leaves the name empty.
            while (!file.atEnd() && name.trimmed().isEmpty()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (!line.startsWith(QLatin1Char('#')))
                    name = line.section(QLatin1Char(' '), 0, 0);
            }
        }
    }
    // An empty or unknown name falls back to A4.
    return paperNamed(name).value_or(QPageSize(QPageSize::A4));
}

std::optional<QPageSize> PageSetup::paperOfMedia(const QByteArray &media)
{
    // "A4", or a paper with its source and type: "a4,tray1,plain".
    for (const QByteArray &part : media.split(',')) {
        if (const auto paper = paperNamed(QString::fromUtf8(part)))
            return paper;
    }
    return std::nullopt;
}

QString PageSetup::problem(const Options &options)
{
    for (const auto &[name, value] : options) {
        // Every media value is checked, including ones a later media option overrides.
        if (name == "media" && !paperOfMedia(value))
            return QStringLiteral("unknown paper in -o media=") + QString::fromUtf8(value);
    }
    const QPageLayout layout = layoutFrom(systemPaper(), options);
    // Room is measured on the full paper in points; each margin option is subtracted as it comes.
    // Example: A4 is about 595 points across, so page-left=300 leaves 295, and a following
    // page-right=300 leaves less than 36, which is reported.
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    // A line of text at least: less is no page to print on.
    constexpr qreal LeastRoom = 36;
    qreal across = paper.width();
    qreal down = paper.height();
    for (const auto &[name, value] : options) {
        bool number = false;
        const qreal points = value.toDouble(&number);
        const bool sideways = name == "page-left" || name == "page-right";
        if (!sideways && name != "page-top" && name != "page-bottom")
            continue;
        // A margin that is not a number, or is negative, is reported here, whereas layoutFrom
        // passes over it.
        if (!number || points < 0)
            return QStringLiteral("invalid -o %1 value (points): ").arg(QString::fromUtf8(name)) +
                   QString::fromUtf8(value);
        (sideways ? across : down) -= points;
        // The test runs after each margin, so the message names the option that used up the room.
        if (across < LeastRoom || down < LeastRoom)
            return QStringLiteral("-o %1=%2 leaves no room to print on a %3 page")
                .arg(QString::fromUtf8(name), QString::fromUtf8(value), layout.pageSize().key());
    }
    return QString();
}

QPageLayout PageSetup::layoutFrom(const QPageSize &paper, const Options &options)
{
    // 10 mm, as the program always printed.
    constexpr qreal DefaultMargin = 10.0 * 72.0 / 25.4;
    // Starting values are the given paper, portrait, and 10 mm (about 28.35 points) on every side.
    QPageSize size = paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins(DefaultMargin, DefaultMargin, DefaultMargin, DefaultMargin);
    for (const auto &[name, value] : options) {
        bool number = false;
        const qreal points = value.toDouble(&number);
        if (name == "media") {
            if (const auto named = paperOfMedia(value))
                size = *named;
        } else if (name == "landscape") {
            // Any landscape value except "false" turns the page, including a bare landscape, which
            // parses as "true".
            orientation = value == "false" ? QPageLayout::Portrait : QPageLayout::Landscape;
        } else if (name == "orientation-requested") {
            // 4 and 5 turn the page; 3 and 6 keep it upright.
            orientation =
                value == "4" || value == "5" ? QPageLayout::Landscape : QPageLayout::Portrait;
        } else if (number && points >= 0) {
            if (name == "page-left")
                margins.setLeft(points);
            else if (name == "page-right")
                margins.setRight(points);
            else if (name == "page-top")
                margins.setTop(points);
            else if (name == "page-bottom")
                margins.setBottom(points);
        }
    }
    // Because the layout is built with zero margins, margins that setMargins refuses leave the
    // page with none, not with the 10 mm default.
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point);
    // Margins that leave no room on the page are not taken.
    layout.setMargins(margins);
    return layout;
}

PageSetup::Options PageSetup::parseOptions(const QString &text)
{
    cups_option_t *parsed = nullptr;
    // cupsParseOptions allocates the array. Names and values are copied into QByteArrays before
    // cupsFreeOptions releases it.
    const int count = cupsParseOptions(text.toUtf8().constData(), 0, &parsed);
    Options options;
    for (int i = 0; i < count; ++i)
        options.append({QByteArray(parsed[i].name), QByteArray(parsed[i].value)});
    cupsFreeOptions(count, parsed);
    return options;
}
