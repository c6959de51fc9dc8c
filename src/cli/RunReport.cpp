#include "cli/RunReport.h"

#include "core/ShownText.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

QByteArray line(const ReportRow &row)
{
    return QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString RunReport::open(const QString &path, bool resume)
{
    m_file.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (resume) {
        if (!m_file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read the report ") + path;
        bool cutShort = false;
        while (!m_file.atEnd()) {
            const QByteArray text = m_file.readLine();
            // Every line stays as it is; a row cut short by a killed run
            // only tells nothing, and its entry runs again.
            cutShort = !text.endsWith('\n');
            m_earlierLines.append(cutShort ? text + '\n' : text);
            const QJsonObject row = QJsonDocument::fromJson(text).object();
            if (cutShort || row.isEmpty())
                continue;
            const QString outcome = row.value(QLatin1String("outcome")).toString();
            if (outcome == ReportRow::verdictName(ReportRow::Verdict::Printed) ||
                outcome == ReportRow::verdictName(ReportRow::Verdict::Written))
                m_done.insert({row.value(QLatin1String("index")).toInt(),
                               row.value(QLatin1String("entry")).toString()});
        }
        m_file.close();
        mode = QIODevice::WriteOnly | QIODevice::Append;
        if (!m_file.open(mode) || (cutShort && !m_file.write("\n")))
            return QStringLiteral("cannot write the report ") + path;
        return QString();
    }
    if (!m_file.open(mode))
        return QStringLiteral("cannot write the report ") + path;
    return QString();
}

QString RunReport::openForAdding(const QString &path)
{
    m_file.setFileName(path);
    // A pipe or a device would hang the watcher.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return QStringLiteral("the report is not a regular file: ") + path;
    // Each row is one write at the end of the file (O_APPEND), whoever else
    // writes there too.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("cannot write the report ") + path;
    // A row cut short by a killed writer is ended, so the next one stands on its own.
    QFile existing(path);
    if (m_file.size() > 0 && existing.open(QIODevice::ReadOnly) &&
        existing.seek(m_file.size() - 1) && existing.read(1) != "\n") {
        m_file.write("\n");
        m_file.flush();
    }
    return QString();
}

bool RunReport::shownDone(int position, const QString &entry) const
{
    // The report shows entries without their passwords.
    return m_done.contains({position, ShownText::withoutPassword(entry)});
}

bool RunReport::append(const ReportRow &row)
{
    const QByteArray text = line(row);
    return m_file.write(text) == text.size() && m_file.flush();
}

bool RunReport::rewrite(const QList<ReportRow> &rows)
{
    const QString path = m_file.fileName();
    m_file.close();
    QSaveFile replacement(path);
    if (!replacement.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &text : std::as_const(m_earlierLines))
        replacement.write(text);
    for (const ReportRow &row : rows)
        replacement.write(line(row));
    return replacement.commit();
}
