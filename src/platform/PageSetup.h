#pragma once

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>
#include <utility>

// The page that lp options lay out, worked out without asking any
// scheduler: paper names, the system's paper, margins and orientation.
namespace PageSetup {

using Options = QList<std::pair<QByteArray, QByteArray>>;

// The paper of a media name (PWG, legacy or PPD: "iso_a5_148x210mm", "a4",
// "Letter"), from the print library's own table; nothing for a name it
// does not know.
std::optional<QPageSize> paperOfName(const char *media);
// The paper a media name stands for ("A5", "Letter", "iso_a4_210x297mm"),
// as people spell it too ("a4", "letter").
std::optional<QPageSize> paperNamed(const QString &media);
// The system's paper size, as PAPERSIZE or /etc/papersize name it (A4
// when neither does).
QPageSize systemPaper();
// The paper of a media value, which may name a source and a type too.
std::optional<QPageSize> paperOfMedia(const QByteArray &media);

// The page that options give on the paper, as lp options name it:
// "media", "landscape", "orientation-requested", "page-left",
// "page-right", "page-top" and "page-bottom" (points), later ones over
// earlier ones.
QPageLayout layoutFrom(const QPageSize &paper, const Options &options);
// The page when nothing names one: A4 portrait with 10 mm margins.
inline QPageLayout defaultLayout()
{
    return layoutFrom(QPageSize(QPageSize::A4), {});
}
// Why the job options lay out no page to print on (a paper no one knows,
// margins that leave no room, on the paper they name or the system's);
// empty when they do.
QString problem(const Options &options);
// The options of one -o argument, as lp reads them: several NAME=VALUE
// separated by spaces, quoted values, a bare NAME for a boolean (true).
Options parseOptions(const QString &text);

} // namespace PageSetup
