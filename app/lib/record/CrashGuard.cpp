/*
 * Turns the note a crash left into a message for the next start, reading its three lines in order:
 * what happened, the recording, the trace.
 */
#include "app/lib/record/CrashGuard.h"

#include <fstream>
#include <sstream>

namespace app {

std::optional<std::string> CrashGuard::TakeLastCrash(const std::filesystem::path& saveDir) {
    const std::filesystem::path note = saveDir / kNoteName;
    std::ifstream in(note);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ec;
    // A failed removal goes into the ignored error code, so the message is still returned.
    std::filesystem::remove(note, ec);
    std::string what, recording, trace;
    std::getline(text, what);
    std::getline(text, recording);
    std::getline(text, trace);
    return "the last session ended in a crash (" + what + "): its recording is " + recording +
           " and its stack trace " + trace + "; replay it with: beamrun --headless --script " +
           recording;
}

}  // namespace app
