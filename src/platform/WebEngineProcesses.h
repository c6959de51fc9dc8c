#pragma once

// Settings of the web engine's helper processes, made before the engine
// starts (before the application object).
namespace WebEngineProcesses {

// The engine's sandbox cannot start for root (a container, a server, CI):
// it is turned off then, unless the user already decided. Returns true when
// this call turned it off.
bool turnOffSandboxForRoot();

// The engine's own log lines (TLS handshakes, its network stack) stay out
// of standard error.
void silenceEngineLog();

// Hidden pages run their timers and renderers as a shown page does, not
// throttled as a background tab. Called before the engine starts.
void runHiddenPagesAsShown();

// Starts the engine's processes in sessions of their own, so a signal sent
// to the program's whole process group (Ctrl+C in a terminal, timeout)
// reaches the program alone, which then finishes the document at work.
// Called before the engine starts.
void startInSessionsOfTheirOwn();

// Makes this process the one that the engine's processes fall back to when
// their own parent ends first, so awaitEnd() can see them all. Called before
// the engine starts.
void adoptOrphans();

// Ends the engine's processes still there below this one (its zygotes and
// renderers) and waits until they have ended, ending them at once past the
// limit. Called once the application object is gone, so a script that runs
// or times the program sees nothing left behind.
void awaitEnd(int limitMs = 10000);

} // namespace WebEngineProcesses
