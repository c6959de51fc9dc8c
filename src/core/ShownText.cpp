#include "core/ShownText.h"

#include <QRegularExpression>

namespace ShownText {

QString withoutPassword(const QString &entryText)
{
    // Cut out of the text itself, so the rest reads exactly as it was given.
    static const QRegularExpression address(
        QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://([^/?#@]*)@"));
    const QRegularExpressionMatch match = address.match(entryText);
    if (!match.hasMatch())
        return entryText;
    const qsizetype colon = match.captured(1).indexOf(QLatin1Char(':'));
    if (colon < 0)
        return entryText;
    QString shown = entryText;
    shown.remove(match.capturedStart(1) + colon, match.capturedLength(1) - colon);
    return shown;
}

QString forTerminal(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace ShownText
