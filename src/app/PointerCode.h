#pragma once

// The main window's pointer shapes. The hourglass only shows that the
// window is busy; the window keeps that state itself.
enum PointerCode : int { DefaultPointer = 0, Hourglass = 11, CustomPointer = 99 };
