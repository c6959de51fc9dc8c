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

} // namespace WebEngineProcesses
