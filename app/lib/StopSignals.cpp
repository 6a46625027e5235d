/*
 * Turns SIGTERM and SIGINT into a flag to be polled through StopSignal, and keeps the earlier
 * signal actions from install so that removal can restore them.
 */
#include "app/lib/StopSignals.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction

#include <csignal>

namespace app {
namespace {

// Written inside a signal handler, so it needs a type that is stored whole and reread on each
// call.
volatile std::sig_atomic_t gStop = 0;
struct sigaction gOldTerm {};
struct sigaction gOldInt {};
struct sigaction gOldFileSize {};
bool gInstalled = false;

void OnStop(int signal) {
    gStop = signal;
}

}  // namespace

void InstallStopSignals() {
    gStop = 0;
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    // The first signal asks; the handler is reset, so a second one ends the process.
    stop.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &stop, &gOldTerm);
    sigaction(SIGINT, &stop, &gOldInt);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &gOldFileSize);
    gInstalled = true;
}

void RemoveStopSignals() {
    // Before an install the saved actions are still zeroed; restoring them would overwrite the
    // handlers in place.
    if (!gInstalled) return;
    sigaction(SIGTERM, &gOldTerm, nullptr);
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGXFSZ, &gOldFileSize, nullptr);
    gInstalled = false;
}

int StopSignal() {
    return gStop;
}

}  // namespace app
