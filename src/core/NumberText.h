#pragma once

#include <QString>
#include <optional>

// The value of a plain decimal number written as text (optional sign, point
// and exponent, blanks around allowed); none for any other text. A number
// beyond double's range comes back as an infinity.
std::optional<double> numericValue(const QString &text);

// The text as a 16-bit whole number, rounded half to even. Raises AppError
// 13 for text that is not a number and 6 for one outside -32768..32767.
int toInteger16(const QString &text);
