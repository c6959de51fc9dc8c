#pragma once

#include "cli/ReportRow.h"

#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <utility>

// The JSON Lines report of a run: one row per entry, appended and flushed
// as soon as the entry's outcome is known, so a run that is killed keeps
// every row it finished. A report can be continued by a later run.
class RunReport
{
public:
    // Opens the report at path: empties it, or with resume keeps its rows
    // and reads which entries they show done. Returns why it cannot be
    // written or read; empty when it can.
    QString open(const QString &path, bool resume);
    // Opens the report at path to add rows after whatever is there, as
    // other processes may do at the same time; why it cannot, or empty.
    QString openForAdding(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }

    // Whether an earlier run printed the entry at this 1-based position.
    bool shownDone(int position, const QString &entry) const;

    // Writes the row at once. Returns false when it could not be written.
    bool append(const ReportRow &row);

    // Replaces the rows this run appended by their final form (the job
    // states followed to the end), keeping the earlier runs' rows. The
    // report is replaced whole, so it is never left half written.
    bool rewrite(const QList<ReportRow> &rows);

private:
    QFile m_file;
    // The rows of earlier runs, as they were.
    QByteArrayList m_earlierLines;
    QSet<std::pair<int, QString>> m_done;
};
