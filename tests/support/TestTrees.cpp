/*
 * Builds a tree below root: paths ending in "/" become folders, and every other path becomes a
 * small HTML file after its parent folders are made.
 */
#include "support/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        // A file that cannot be opened is skipped silently.
        if (file.open(QIODevice::WriteOnly))
            file.write("<p>x</p>");
    }
}
