#pragma once

#include "printing/PrintSession.h"

#include <QJsonObject>
#include <QString>

class Printers;

// The rows of the JSON Lines report, one per entry, as a run and a watched
// folder write them.
class ReportRows
{
public:
    ReportRows(Printers &printers, bool printing) : m_printers(printers), m_printing(printing) {}

    // The row of an entry that got no further than the outcome named.
    static QJsonObject rowFor(int position, const QString &entryText, const QString &outcome);

    // The row of an entry the print session is done with; pdfPath is where
    // its PDF was written ("" for none).
    QJsonObject resultRow(const PrintSession::EntryResult &result, const QString &pdfPath) const;

    // Whether a row's entry was printed (or written) as itself.
    static bool printed(const QJsonObject &row);

private:
    Printers &m_printers;
    bool m_printing;
};
