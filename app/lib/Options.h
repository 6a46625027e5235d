#pragma once
// Command-line options of build/beamrun.
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    int runs = 1;      // autoplay: runs to play before stopping
    long frames = -1;  // stop after this many frames (-1: no limit)
    unsigned seed = 1;
    std::string saveDir;  // empty: the user's data directory
    std::string scriptFile;
    std::string eventsFile;
    std::string progressFile;                   // autoplay: one CSV row per run
    std::string screenshotFile;                 // window only: write the last frame as PNG
    std::string adsMode;                        // every format's mode at start
    std::string consentMode;                    // the consent service's region answer at start
    std::string analyticsMode;                  // the analytics service's dependency check
    std::string reviewMode;                     // the review service's answer
    int windowWidth = 540, windowHeight = 960;  // the window's size at start
    bool windowSizeGiven = false;               // --window: not the size kept from last time
    std::string audioOutFile;                   // the mixed sound of the run, as a WAV file
    bool offline = false;
    bool verbose = false;  // info lines and frame-time figures on standard error
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::optional<std::string> error;  // set when the command line is wrong
};

// Reads the command line; stops at the first wrong option and says why in `error`.
ParseResult ParseOptions(int argc, char** argv);
// The --help text: every option with a line on what it does.
std::string HelpText();
// The --version line: "Beamrun <version>".
std::string VersionText();

}  // namespace app
