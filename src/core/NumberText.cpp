#include "core/NumberText.h"

#include "core/AppError.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

std::optional<double> numericValue(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (ok)
        return value;
    // Out of double's range: a huge number is infinite, a tiny one is 0.
    if (trimmed.contains(QLatin1String("e-"), Qt::CaseInsensitive))
        return 0.0;
    return trimmed.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
}

int toInteger16(const QString &text)
{
    const std::optional<double> value = numericValue(text);
    if (!value)
        throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(*value); // default rounding mode: half to even
    if (!(rounded >= -32768 && rounded <= 32767))
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    return int(rounded);
}
