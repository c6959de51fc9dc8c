#pragma once

#include <QChar>
#include <QString>

// Collapses doubled separators once from left to right (a run of n becomes
// n / 2 rounded up). With "\" any run at the start becomes exactly two, the
// start of a network path; with "/" it becomes one. Never raises.
QString CleanPath(const QString &path, QChar separator = QLatin1Char('/'));
