#pragma once

#include <QStringList>

// Creates files (and folders for paths ending in "/") below root.
void makeTree(const QString &root, const QStringList &relativePaths);
