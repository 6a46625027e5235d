/*
 * Turns the command line into an Options record and holds the help and version texts. ParseOptions
 * walks the arguments once from left to right, writing each value straight into the result, and
 * the first wrong one ends the walk with a message in `error`. Numbers pass through ParseNumber,
 * and NeedsRange words the refusal. Only the form of a value is judged here: mode names and files
 * are checked later, when the session is prepared.
 */
#include "app/lib/Options.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.h"

namespace app {
namespace {

// Accepts `text` only when the whole of it is one number that fits T. from_chars skips no spaces
// and takes no plus sign, and a minus only for signed types. An empty text or an overflow sets
// `ec`; "12x" parses as 12 but leaves `ptr` at the x, so it is refused too, with `out` already
// changed.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// "--runs needs a whole number from 1 to 2147483647": the range, not just the kind.
template <class T>
std::string NeedsRange(std::string_view option, T lo, std::string_view given) {
    // T comes from the type of `lo`, so the literal at the call must match the option's field: 0U
    // gives an upper end of 4294967295 where unsigned has 32 bits, while a plain 0 would name the
    // int limit.
    std::string text = std::string(option) + " needs a whole number from " + std::to_string(lo) +
                       " to " + std::to_string(std::numeric_limits<T>::max());
    // Empty when the option was the last argument, or was given an empty one: there is nothing to
    // quote then.
    if (!given.empty()) text += ", not '" + std::string(given) + "'";
    return text;
}

}  // namespace

std::string HelpText() {
    // A raw string, so the quotes and line breaks of the examples print as they stand. The text
    // starts right after the opening parenthesis to avoid a blank first line, and a closing
    // parenthesis directly followed by a quote would end it early.
    return R"(Usage: beamrun [options]

Plays Beamrun in a window, or headless for tests and automation.

  --headless          run without a window (no display or GL needed)
  --autoplay          a bot plays: it presses Start, steers, and takes the payout
  --runs N            with --autoplay: stop after N runs and print a summary (default 1)
  --frames N          stop after N frames (headless default: 600 frames, or until
                      the runs are done with --autoplay)
  --seed N            seed of the shared random generator (default 1)
  --save-dir DIR      keep the saved progress in DIR instead of the user's data folder
  --script FILE       timed input, one JSON object per line, e.g.
                        {"frame": 30, "click": "StartButton"}
                        {"frame": 40, "pointer": "down", "x": 540, "y": 1500}
                        {"frame": 50, "drag": {"from": [540, 1500], "to": [900, 1500], "frames": 20}}
                        {"frame": 60, "ads": {"rewarded": "no-fill"}}
                        {"frame": 70, "online": false}
                        {"frame": 80, "focus": false}
                        {"frame": 90, "reduced_motion": true}
                        {"frame": 92, "pad": "A", "down": true}
                        {"frame": 93, "stick": -0.5}
                        {"frame": 95, "consent": "required"}
                        {"frame": 99, "push": {"from": "news", "title": "Hi", "body": "New stage"}}
                      x and y are pixels of a 1080 x 1920 portrait screen, origin top-left
  --events FILE       write one JSON object per line for every state, level, gold,
                      stage, start level, income level, held count, stack,
                      click, ad, notice, sound, setting, scene, consent,
                      analytics, push, review, url, alert, timescale, gamepad
                      and log event
  --progress-report FILE
                      with --autoplay: write one CSV row per run (stage, result,
                      gold, start level, income level, characters collected,
                      pictures unlocked, frames)
  --ads MODE          every ad format starts in MODE: fill, no-fill, error,
                      fail-open or close-early
  --consent MODE      the consent service answers MODE: not-required (default),
                      required (a form asks the player), update-error or form-error
  --analytics MODE    the analytics service's check: available (default) or missing
  --review MODE       the review service answers: ok (default), no-info or error
  --offline           start with the network unreachable: the game waits behind
                      a connection alert until a script line sets online
  --audio-out FILE    write the mixed sound of the run as a 16-bit mono WAV file
                      (headless too: what a loudspeaker would have played)
  --verbose           print the info lines of the log too (by default standard
                      error carries warnings and errors only), and at exit the
                      frame-time median, 99th percentile and maximum, and the
                      resident memory at the last frame and at peak; in a
                      window, also every frame of 50 ms or more after the first
  --screenshot FILE   window only: write the last frame as a PNG, then exit
                      (use with --frames)
  --window WxH        the window's size at start (default: as it was left last
                      time, else 540x960), out of full screen; the game keeps
                      its portrait picture, bordered, in any shape
  --version           print the name and version
  --help              show this text
)";
}

std::string VersionText() {
    return "Beamrun " + engine::Application::version() + "\n";
}

// A repeated option overwrites the earlier value, so "--seed 1 --seed 2" leaves 2. On an error the
// options read so far stay in the result, so look at `error` before using them.
ParseResult ParseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    // The views point into argv and copy nothing; values that are kept become strings when
    // assigned to the options.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Takes the next argument as the option's value and moves the loop's own index past it, so
        // it is not read again as an option. It is taken whatever it looks like: "--events
        // --verbose" names a file called --verbose. With no argument left, `out` stays as it was.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each option, so a missing value reaches NeedsRange as an empty view and not as
        // the value before it.
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted: the walk goes on, so a wrong option after --help is still an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--runs") {
            if (!value(v) || !ParseNumber(v, o.runs) || o.runs < 1)
                return fail(NeedsRange(a, 1, v));
        } else if (a == "--frames") {
            // 0 is allowed and runs no frames when headless. Negative numbers are refused, which
            // keeps the default of -1 free to mean that no limit was given.
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0)
                return fail(NeedsRange(a, 0L, v));
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail(NeedsRange(a, 0U, v));
        } else if (a == "--save-dir") {
            if (!value(v) || v.empty()) return fail("--save-dir needs a folder");
            o.saveDir = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file");
            o.scriptFile = v;
        } else if (a == "--events") {
            if (!value(v) || v.empty()) return fail("--events needs a file");
            o.eventsFile = v;
        } else if (a == "--progress-report") {
            if (!value(v) || v.empty()) return fail("--progress-report needs a file");
            o.progressFile = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshotFile = v;
        } else if (a == "--audio-out") {
            if (!value(v) || v.empty()) return fail("--audio-out needs a file");
            o.audioOutFile = v;
        } else if (a == "--window") {
            // "960x540" splits at index 3 into "960" and "540". A missing value and a value
            // without an x both end as npos, which is tested first because the substr calls below
            // need a real position.
            const std::size_t x = value(v) ? v.find('x') : std::string_view::npos;
            // A second x stays in the height part and makes it fail as a number, so "1x2x3" is
            // refused. Each side must be from 1 to 16384.
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.windowWidth) ||
                !ParseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < 1 ||
                o.windowHeight < 1 || o.windowWidth > 16384 || o.windowHeight > 16384)
                return fail("--window needs a size like 960x540");
            // Tells a size that was asked for from the default 540x960: only then does it replace
            // the size kept from the last session.
            o.windowSizeGiven = true;
        } else if (a == "--ads") {
            if (!value(v) || v.empty()) return fail("--ads needs a mode");
            o.adsMode = v;
        } else if (a == "--consent" || a == "--analytics" || a == "--review") {
            // The three fields are all strings, so the conditional names the field itself and the
            // value is assigned to the one chosen.
            if (!value(v) || v.empty()) return fail(std::string(a) + " needs a mode");
            (a == "--consent"     ? o.consentMode
             : a == "--analytics" ? o.analyticsMode
                                  : o.reviewMode) = v;
        } else {
            return fail("unknown option '" + std::string(a) + "' (see --help)");
        }
    }
    return r;
}

}  // namespace app
