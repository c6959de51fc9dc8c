#include "support/TestTrees.h"

#include "printlist/PrintList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList listEntries(const PrintList &list)
{
    QStringList result;
    for (int position = 1; position <= list.EntryCount(); ++position)
        result << list.EntryText(position);
    return result;
}

void makeTree(const QString &root, const QStringList &relativePaths)
{
    for (const QString &relative : relativePaths) {
        const QString path = root + QLatin1Char('/') + relative;
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("<p>x</p>");
    }
}
