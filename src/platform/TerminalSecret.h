#pragma once

#include <QString>
#include <optional>

// Asks for a secret on the controlling terminal without showing what is
// typed; nothing when there is no terminal to ask on.
std::optional<QString> askSecretOnTerminal(const QString &prompt);
