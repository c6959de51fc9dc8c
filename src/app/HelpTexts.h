#pragma once

#include <QString>

// The text of "Help".
QString helpMessageText();

// The text of "What's this feature?" beside the pause field.
QString pauseExplanationText();
