#pragma once
// SIGTERM and SIGINT end the game as closing its window does: the frame
// under way finishes, the session ends normally (delayed writes get their
// last chance, the summary is printed) and the exit code is 0. A second
// signal ends the process at once. A write past a file-size limit fails
// with an error (as on a full disk) instead of killing the process.
namespace app {

// Installs the handlers (and clears an earlier request).
void InstallStopSignals();
// Puts the previous handlers back.
void RemoveStopSignals();
// The signal that asked the game to stop, or 0.
int StopSignal();

}  // namespace app
