#pragma once

#include <QStringList>

class PrintList;

// The texts of the list's entries, in order.
QStringList listEntries(const PrintList &list);

// Creates files (and folders for paths ending in "/") below root.
void makeTree(const QString &root, const QStringList &relativePaths);
