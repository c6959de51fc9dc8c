#pragma once

#include <QString>

// What the pause field's text means for the pause after a document.
struct PauseLength
{
    enum class Kind {
        NoPause,  // not a number (empty, "abc", "5s"); no pause and no message
        Pause,    // wait milliseconds (0 or more)
        Overflow, // the rounded seconds leave -32768..32767
    };
    Kind kind = Kind::NoPause;
    int milliseconds = 0;

    // Plain decimal numbers with optional sign, point and exponent, blanks
    // around allowed; rounded half to even. A negative number means no wait.
    static PauseLength fromText(const QString &text);
};
