#pragma once

// The browser's processes are this program's to end: whatever way it ends,
// none is left behind.
namespace EngineProcesses {

// Makes this process the one that the browser's processes fall back to when
// their own parent ends first, so awaitEnd() can see them all. Called before
// the browser starts.
void adoptOrphans();

// Ends the browser's processes still there below this one and waits until
// they have ended, ending them at once past the limit. Called once the
// application object is gone, so a script that runs or times the program
// sees nothing left behind.
void awaitEnd(int limitMs = 10000);

} // namespace EngineProcesses
