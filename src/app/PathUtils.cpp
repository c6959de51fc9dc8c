/*
 * Checks whether a path names anything on disk, and merges doubled separators in a path while
 * keeping its leading separators apart.
 */
#include "app/PathUtils.h"

#include <QFile>

#include <sys/stat.h>

bool FileExists(const QString &path)
{
    // An embedded NUL would cut the encoded name short before stat reads it.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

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
    // Backslash paths keep two leading separators and others keep one: with '/', "///a//b" becomes
    // "/a/b".
    const int leading = separator == QLatin1Char('\\') ? 2 : 1;
    return QString(leading, separator) + collapsePairs(path.mid(rest), separator);
}
