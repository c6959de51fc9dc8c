#pragma once

// The main window's pointer shapes; the hourglass doubles as its busy flag.
enum PointerCode : int { DefaultPointer = 0, Hourglass = 11, CustomPointer = 99 };
