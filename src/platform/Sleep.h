#pragma once

// Waits the given time while the window keeps painting and answering;
// zero or less returns at once.
void Sleep(int milliseconds);
