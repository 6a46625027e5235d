#pragma once
// What a crash leaves behind: on a fatal signal (a crash, an abort, an
// uncaught exception) the recording so far is copied to
// `crash-<time>.jsonl` in the save folder, a stack trace written to
// `crash-<time>.txt` beside it, and a note left that the next start reads
// out. Everything in the handler is safe to do inside a signal handler.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

class CrashGuard {
  public:
    // Whether this platform's crashes reach the guard (the desktop's do; a
    // browser page's do not).
    static bool Catches();
    // Catches fatal signals from now on, keeping `recording` (the file the
    // recorder writes) in `saveDir` when one arrives; with `removeRecording`
    // the recording itself goes once it is copied (it was made only for this).
    static void Install(const std::filesystem::path& recording,
                        const std::filesystem::path& saveDir, bool removeRecording);
    // Restores the default handlers (a clean end).
    static void Uninstall();
    // The frame the game is on, for the trace; and the test hook: with
    // BEAMRUN_ABORT_AT_FRAME=N in the environment the game aborts as frame N
    // begins.
    static void AtFrame(long frame);

    // What the last crash left in `saveDir`, once: the message to show, or
    // nothing when the last session did not crash. The note is removed.
    static std::optional<std::string> TakeLastCrash(const std::filesystem::path& saveDir);
    // The note's name in the save folder.
    static constexpr const char* kNoteName = "last-crash.txt";
};

}  // namespace app
