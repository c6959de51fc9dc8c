#include "core/PathUtils.h"

static QString collapsePairs(QString text, QChar separator)
{
    return text.replace(QString(2, separator), QString(separator));
}

QString CleanPath(const QString &path, QChar separator)
{
    if (!path.startsWith(separator))
        return collapsePairs(path, separator);
    qsizetype rest = 1;
    while (rest < path.size() && path.at(rest) == separator)
        ++rest;
    const int leading = separator == QLatin1Char('\\') ? 2 : 1;
    return QString(leading, separator) + collapsePairs(path.mid(rest), separator);
}
