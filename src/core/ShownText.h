#pragma once

#include <QString>

// Entries as the program shows them to people: in job titles, reports, on
// the terminal and in the window.
namespace ShownText {

// The entry with the password of an address ("http://user:secret@host/")
// left out; any other text as it is. The entry itself keeps it, to load.
QString withoutPassword(const QString &entryText);

// The text with its control characters written as \xNN, so a name cannot
// move the cursor, set the terminal's title or colour what follows.
QString forTerminal(const QString &text);

} // namespace ShownText
