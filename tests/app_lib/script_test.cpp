/*
 * Checks how the app reads its input: scripts of one JSON object per line, and the command line.
 * Each script test hands text to app::Script::Parse, which returns an optional and explains a
 * refusal through an error string. Tests that get a script back then call Apply with a frame
 * number and a set of hooks, and look at what reached the hooks, the log or engine::Input. The
 * option tests pass hand-built argv arrays to app::ParseOptions and compare the fields or the
 * message. Bad input is mostly kept in tables, so a new case is usually one more row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "app/lib/Options.h"
#include "app/lib/Script.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "tests/EngineTest.h"

namespace {

// Holds bare pointers and owns nothing, so the text must outlive the test parameters. String
// literals do, and so does kDeepLine, which is a namespace-scope constant for that reason.
struct BadScript {
    const char* text;
    const char* mustMention;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as raw bytes. Text over 80 characters is cut to its first 80 plus "...",
// which keeps the 400,000 brackets of kDeepLine out of the test output.
void PrintTo(const BadScript& b, std::ostream* os) {
    const std::string text = b.text;
    *os << (text.size() > 80 ? text.substr(0, 80) + "..." : text);
}

class ScriptErrors : public testing::TestWithParam<BadScript> {};

// A value nested far deeper than any action, on an otherwise good line.
const std::string kDeepLine =
    "{\"frame\": 1, \"online\": true, \"x\": " + std::string(200000, '[') +
    std::string(200000, ']') + "}";

// Runs once for each row of both tables below. Only Parse is called, with no Apply and no engine
// fixture, so whatever a row expects must be detected from the text alone.
TEST_P(ScriptErrors, NameTheLine) {
    std::string error;
    const auto script = app::Script::Parse(GetParam().text, error);
    EXPECT_FALSE(script.has_value());
    EXPECT_NE(error.find(GetParam().mustMention), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ScriptErrors,
    testing::Values(BadScript{"{\"frame\": 1, \"click\": \"A\"}\nnot json", "line 2"},
                    BadScript{"{\"click\": \"A\"}", "line 1"},
                    BadScript{"{\"frame\": -3, \"click\": \"A\"}", "frame"},
                    BadScript{"{\"frame\": 1, \"jump\": true}", "unknown action \"jump\""},
                    BadScript{"{\"frame\": 1, \"click\": \"A\", \"online\": true}", "exactly one"},
                    BadScript{"{\"frame\": 1, \"pointer\": \"down\", \"x\": 3}", "line 1"},
                    BadScript{"\n\n{\"frame\": 1, \"online\": \"yes\"}", "line 3"},
                    BadScript{kDeepLine.c_str(), "nested too deeply"},
                    BadScript{"{\"frame\": 1, \"key\": \"Q\", \"down\": true}", "Left, Right"},
                    BadScript{"{\"frame\": 1, \"key\": \"Left\"}", "\"down\""},
                    BadScript{"{\"frame\": 1, \"key\": \"Left\", \"down\": 1}", "\"down\""},
                    BadScript{"{\"frame\": 1, \"pad\": \"X\", \"down\": true}", "DpadLeft"},
                    BadScript{"{\"frame\": 1, \"pad\": \"A\"}", "\"down\""},
                    BadScript{"{\"frame\": 1, \"stick\": 1.5}", "from -1 (left) to 1"},
                    BadScript{"{\"frame\": 1, \"stick\": 0.5, \"down\": true}",
                              "\"down\" belongs only with \"key\" or \"pad\""}));

// Everything a line names is checked when the script is read, so a bad line
// far into the script stops the run before its first frame.
INSTANTIATE_TEST_SUITE_P(
    CheckedUpFront, ScriptErrors,
    testing::Values(
        BadScript{"{\"frame\": 1, \"online\": true}\n"
                  "{\"frame\": 3000, \"ads\": {\"rewarded\": \"bogus\"}}",
                  "line 2: \"ads\" mode for \"rewarded\" must be"},
        BadScript{"{\"frame\": 3000, \"ads\": {\"video\": \"fill\"}}",
                  "unknown ad format \"video\""},
        BadScript{"{\"frame\": 5, \"click\": \"A\", \"x\": 3}",
                  "\"x\" belongs only with \"pointer\""},
        BadScript{"{\"frame\": 5, \"drag\": {\"from\": [1, 2], \"to\": [3, 4], \"frame\": 9}}",
                  "unknown member \"frame\""},
        BadScript{"{\"frame\": 9223372036854775807, \"online\": true}",
                  "\"frame\" as a whole number from 0 to 1000000000"},
        BadScript{"{\"frame\": 1, \"drag\": {\"from\": [1, 2], \"to\": [3, 4], "
                  "\"frames\": 9223372036854775807}}",
                  "from 1 to 1000000000"}));

using Script = EngineTest;

// Hostile bytes in a line: the message still names the line and says what is
// wrong, whole (a NUL shown, not ending it) and short.
TEST_F(Script, HostileBytesAreNamedInShortWholeMessages) {
    using namespace std::string_literals;
    // 50 << 20 is 52,428,800 bytes, so a message that quoted the name in full could not pass the
    // size check at the end of the loop.
    const std::string huge(50u << 20, 'x');
    struct Case {
        const char* name;
        // A std::string rather than a pointer, because some rows contain a real NUL and a C string
        // would end there. Those rows also need the s suffix, which takes the literal's full
        // length. Columns count from 1: the object before the first NUL is 28 characters long, so
        // the NUL is at column 29.
        std::string text;
        std::string mustMention;
    } cases[] = {
        {"NUL after the object", "{\"frame\": 1, \"online\": true}\0{\"jump\": 1}"s,
         "script line 1: a NUL byte at column 29"},
        {"NUL on its own", "{\"frame\": 1, \"online\": true}\n\0\n"s,
         "script line 2: a NUL byte at column 1"},
        {"escaped NUL in an action", "{\"frame\": 1, \"cli\\u0000ck\": \"A\"}",
         "script line 1: unknown action \"cli\\x00ck\""},
        {"number too big", "{\"frame\": 1e309, \"online\": true}",
         "script line 1: not valid JSON: \"number overflow parsing '1e309'\""},
        {"not an object", "[1, 2]", "script line 1: not a JSON object (found array)"},
        {"huge action name", "{\"frame\": 1, \"" + huge + "\": true}",
         "script line 1: unknown action \"xxxx"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::Script::Parse(c.text, error).has_value()) << c.name;
        EXPECT_NE(error.find(c.mustMention), std::string::npos) << c.name << ": " << error;
        // The NUL must appear in escaped form, as in "cli\x00ck". A raw one would cut the message
        // short wherever it is handled as a C string.
        EXPECT_EQ(error.find('\0'), std::string::npos) << c.name;
        EXPECT_LT(error.size(), 300u) << c.name;
    }
}

// A button that cannot be pressed is named in the warning, however its name
// was written: a NUL shows, and a huge name is cut (once by the script, once
// by the button search, neither in full).
TEST_F(Script, AClickThatFailsNamesTheButtonShortly) {
    using namespace std::string_literals;
    // The same length as the "(52428800 bytes)" expected below; change one and the other must
    // follow.
    const std::string huge(50u << 20, 'B');
    struct Case {
        std::string line;
        std::string mustMention;
    } cases[] = {
        {"{\"frame\": 1, \"click\": \"Sta\\u0000rt\"}", "could not click \"Sta\\x00rt\""},
        {"{\"frame\": 1, \"click\": \"" + huge + "\"}", "(52428800 bytes)"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Both names are acceptable to the parser, which cannot know which buttons will exist. The
        // failure therefore only shows up when the line is applied.
        auto script = app::Script::Parse(c.line, error);
        ASSERT_TRUE(script.has_value()) << error;
        app::ScriptHooks hooks;
        // Returning false reports that the button could not be pressed, so no real user interface
        // is needed.
        hooks.click = [](const std::string&) { return false; };
        engine::LogCapture log;
        // A failed click is only a warning: Apply still returns true and the run goes on. Compare
        // the ads hook further down, whose refusal makes Apply return false.
        EXPECT_TRUE(script->Apply(1, hooks, error));
        const auto lines = log.Lines();
        // Stops the test here if the count is wrong, since lines[0] is read next. It also pins
        // that one failed click logs one line, not several.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(c.mustMention), std::string::npos)
            << lines[0].text.substr(0, 200);
        EXPECT_LT(lines[0].text.size(), 300u);
    }
}

// A script holds a gamepad as a player would: its buttons and stick reach
// the game through the same pads as a plugged-in one.
TEST_F(Script, PadAndStickLinesHoldAGamepad) {
    std::string error;
    auto script = app::Script::Parse(
        "{\"frame\": 1, \"pad\": \"A\", \"down\": true}\n"
        "{\"frame\": 1, \"stick\": -0.6}\n"
        "{\"frame\": 2, \"pad\": \"A\", \"down\": false}\n"
        "{\"frame\": 2, \"pad\": \"DpadRight\", \"down\": true}\n",
        error);
    ASSERT_TRUE(script) << error;
    app::ScriptHooks hooks;
    ASSERT_TRUE(script->Apply(1, hooks, error)) << error;
    // The pad state is read after BeginFrame, as in a game frame: Apply sets what is held, then
    // the new frame turns the change into a button-down or button-up edge.
    engine::Input::BeginFrame();
    EXPECT_TRUE(engine::Input::GetPadButtonDown(engine::PadButton::A));
    // The script's -0.6 is expected to arrive as about -0.5, so the axis is a processed value and
    // not the raw stick position.
    EXPECT_NEAR(engine::Input::steerAxis(), -0.5f, 1e-4f);
    ASSERT_TRUE(script->Apply(2, hooks, error)) << error;
    engine::Input::BeginFrame();
    EXPECT_TRUE(engine::Input::GetPadButtonUp(engine::PadButton::A));
    // No line has released the stick, so it is still held at -0.6 to the left while DpadRight is
    // down. The result must be the D-pad's full 1.0, not a sum or the stick's value.
    EXPECT_EQ(engine::Input::steerAxis(), 1.0f) << "the D-pad over the stick";
}

TEST_F(Script, LastFrameCoversDrags) {
    std::string error;
    const auto script = app::Script::Parse(
        "{\"frame\": 5, \"click\": \"StartButton\"}\n"
        "{\"frame\": 10, \"drag\": {\"from\": [540, 1500], \"to\": [900, 1500], \"frames\": 20}}\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    // The drag starts at frame 10 and lasts 20 frames, so the script ends at 10 + 20 = 30, not at
    // the frame of its last line.
    EXPECT_EQ(script->lastFrame(), 30);
}

TEST_F(Script, LoadRefusesWhatIsNotAReadableFile) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Two different failures: the folder exists but is not a file, and the second path does not
    // exist at all. Both must give an empty result and an error that contains the path.
    for (const std::string& path : {folder, folder + "/beamrun_no_such_script.jsonl"}) {
        std::string error;
        EXPECT_FALSE(app::Script::Load(path, error).has_value()) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST_F(Script, ReferenceCoordinatesHaveTheirOriginTopLeft) {
    // Screen y grows upwards while reference y grows downwards, so the top-left corner must get
    // the larger y. Only the order is compared, which keeps the test independent of the window
    // size.
    const glm::vec2 topLeft = app::Script::ToScreen({0, 0});
    const glm::vec2 bottomRight = app::Script::ToScreen({1080, 1920});
    EXPECT_GT(topLeft.y, bottomRight.y);
    EXPECT_LT(topLeft.x, bottomRight.x);
}

TEST_F(Script, AdModesGoThroughTheHookAndRefusalsStopTheRun) {
    std::string error;
    auto script = app::Script::Parse("{\"frame\": 2, \"ads\": {\"rewarded\": \"no-fill\"}}", error);
    ASSERT_TRUE(script.has_value()) << error;
    app::ScriptHooks hooks;
    std::string seen;
    // Parse has already accepted "no-fill", yet the hook may still refuse it when the line is
    // applied. It records its arguments to show that format and mode arrive in that order.
    hooks.ads = [&](const std::string& format, const std::string& mode, std::string& why) {
        seen = format + "=" + mode;
        why = "unknown mode";
        return false;
    };
    // Nothing is due at frame 1, so the refusing hook does not get in the way. At frame 2 its
    // false becomes Apply's false.
    EXPECT_TRUE(script->Apply(1, hooks, error));
    EXPECT_FALSE(script->Apply(2, hooks, error));
    EXPECT_EQ(seen, "rewarded=no-fill");
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(Options, ParseAndRefuse) {
    const char* good[] = {"beamrun", "--headless", "--frames", "120",
                          "--seed",  "7",          "--ads",    "no-fill"};
    // The count must match the array by hand. The cast only fits literals to main's argv type;
    // writing through these pointers would be undefined behaviour.
    const auto ok = app::ParseOptions(8, const_cast<char**>(good));
    ASSERT_FALSE(ok.error.has_value());
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.frames, 120);
    EXPECT_EQ(ok.options.seed, 7u);
    EXPECT_EQ(ok.options.adsMode, "no-fill");

    // With a count of 2 the option is the last argument, so its value is missing.
    const char* bad[] = {"beamrun", "--frames"};
    EXPECT_TRUE(app::ParseOptions(2, const_cast<char**>(bad)).error.has_value());
    const char* unknown[] = {"beamrun", "--fly"};
    EXPECT_TRUE(app::ParseOptions(2, const_cast<char**>(unknown)).error.has_value());

    const char* version[] = {"beamrun", "--version"};
    EXPECT_TRUE(app::ParseOptions(2, const_cast<char**>(version)).options.version);
    EXPECT_EQ(app::VersionText(), "Beamrun " + engine::Application::version() + "\n");

    const char* window[] = {"beamrun", "--window", "960x540"};
    const auto sized = app::ParseOptions(3, const_cast<char**>(window));
    ASSERT_FALSE(sized.error.has_value());
    EXPECT_TRUE(sized.options.windowSizeGiven);
    // Checked on the earlier parse without --window: the flag tells a size the user asked for from
    // a default one.
    EXPECT_FALSE(ok.options.windowSizeGiven);
    EXPECT_EQ(sized.options.windowWidth, 960);
    EXPECT_EQ(sized.options.windowHeight, 540);
    // Covers a missing separator, a zero, either side left empty, letters, and a width that is
    // well formed but too large.
    for (const char* size : {"960", "0x540", "x540", "960x", "axb", "99999x10"}) {
        const char* badWindow[] = {"beamrun", "--window", size};
        EXPECT_TRUE(app::ParseOptions(3, const_cast<char**>(badWindow)).error.has_value()) << size;
    }
}

// A refused number says which range is allowed.
TEST(Options, NumbersOutOfRangeSayTheRange) {
    struct Case {
        const char* option;
        const char* value;
        const char* message;
    };
    // The upper limits are the largest signed 32-bit, unsigned 32-bit and signed 64-bit values.
    // "nan" has its own row because every ordered comparison with NaN is false, so a test for
    // "below 0 or above 1" would let it through. "0.5x" shows that the whole argument must be a
    // number, not just its start.
    const Case cases[] = {
        {"--runs", "99999999999",
         "--runs needs a whole number from 1 to 2147483647, not '99999999999'"},
        {"--runs", "0", "--runs needs a whole number from 1 to 2147483647, not '0'"},
        {"--seed", "-1", "--seed needs a whole number from 0 to 4294967295, not '-1'"},
        {"--frames", "-5", "--frames needs a whole number from 0 to 9223372036854775807, not '-5'"},
        {"--bot-skill", "1.5", "--bot-skill needs a number from 0 to 1, not '1.5'"},
        {"--bot-skill", "nan", "--bot-skill needs a number from 0 to 1, not 'nan'"},
        {"--bot-skill", "0.5x", "--bot-skill needs a number from 0 to 1, not '0.5x'"},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"beamrun", c.option, c.value};
        const auto r = app::ParseOptions(3, const_cast<char**>(argv));
        // Must be fatal, as the next line dereferences the optional.
        ASSERT_TRUE(r.error.has_value()) << c.option << " " << c.value;
        EXPECT_EQ(*r.error, c.message);
    }
}

TEST(Options, HelpListsEveryOption) {
    const std::string help = app::HelpText();
    // This list is kept by hand, so a new option is covered only once its name is added here.
    for (const char* o : {"--headless", "--autoplay", "--runs", "--frames", "--seed", "--save-dir",
                          "--script", "--events", "--screenshot", "--ads", "--offline", "--help",
                          "--version", "--verbose", "--window", "--record", "--bot-skill"})
        EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace
