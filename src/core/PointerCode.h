#pragma once

#include <functional>

// The main window's pointer shapes; the hourglass doubles as its busy flag.
enum PointerCode : int { DefaultPointer = 0, Hourglass = 11, CustomPointer = 99 };

// How a long command reads and sets the main window's pointer.
struct PointerAccess
{
    std::function<int()> code;
    std::function<void(int)> set;
};
