#include "printing/PauseLength.h"

#include "core/AppError.h"
#include "core/NumberText.h"

PauseLength PauseLength::fromText(const QString &text)
{
    if (!numericValue(text))
        return {Kind::NoPause, 0};
    try {
        const int seconds = toInteger16(text);
        // Milliseconds in 32 bits, so every whole number of seconds up to 32767 works.
        return {Kind::Pause, seconds > 0 ? seconds * 1000 : 0};
    } catch (const AppError &) {
        return {Kind::Overflow, 0};
    }
}
