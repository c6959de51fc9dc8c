#pragma once

#include <QString>

inline constexpr const char ProductName[] = "Quillmoor";

// The title of message boxes that name none: the product name without its
// last word, cut word by word until at most 40 characters remain. A name
// without a blank is kept whole.
QString shortenedApplicationTitle(const QString &productName);
