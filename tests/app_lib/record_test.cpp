/*
 * Checks that what a session records can be read and played again. Two tests run the game as a
 * child process and compare the files it leaves: recording, event log, stack trace and save
 * folder. The others call Script, Recorder and Gamepads directly, whose screen and pad state is
 * static and so not tied to one object. In the crash test the order of the runs matters: the later
 * starts use the save folder the aborted one left, because the notice about the crash belongs to
 * that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/lib/Script.h"
#include "app/lib/record/Recorder.h"
#include "engine/input/Gamepads.h"
#include "engine/platform/Screen.h"
#include "tests/EngineTest.h"
#include "tests/app_lib/RunBinary.h"

// Headless recordings, and what an abort leaves behind.
namespace {

namespace fs = std::filesystem;
using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

// Returns the event lines of frames below beforeFrame, without the log lines, whose text is not
// part of the comparison. A file that cannot be opened gives an empty list, so a caller that
// compares two lists should also check that they hold something.
std::vector<std::string> GameEvents(const fs::path& file, long beforeFrame) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"kind\":\"log\"") != std::string::npos) continue;
        // Takes the number after the line's first colon, so the frame has to be the first key:
        // {"frame":12,"kind":... gives 12, as stol stops at the comma.
        const long frame = std::stol(line.substr(line.find(':') + 1));
        if (frame < beforeFrame) out.push_back(line);
    }
    return out;
}

// Finds the crash files by the start of their name and their extension, which is passed with its
// dot. The folder must exist, as directory_iterator throws otherwise, and the order of the results
// is not fixed.
std::vector<fs::path> Matching(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("crash-2", 0) == 0 && e.path().extension() == ext)
            found.push_back(e.path());
    return found;
}

// The frame reaches the child through its environment, so the command line stays that of an
// ordinary session.
testing_app::ChildSetup AbortAt(long frame) {
    testing_app::ChildSetup setup;
    setup.env = {"BEAMRUN_ABORT_AT_FRAME=" + std::to_string(frame)};
    return setup;
}

using Record = EngineTest;

// An abort part-way through a recorded autoplay leaves the recording so far
// and a stack trace in the save folder; the recording replays to the same
// events as the session up to the abort; the next start says where they are.
TEST_F(Record, AnAbortLeavesARecordingThatReplaysUpToIt) {
    const auto dir = FreshDir("record_abort");
    const std::string save = (dir / "save").string();
    constexpr long kAbortAt = 2500;  // inside the first run
    const auto aborted = RunBeamrun(
        {"--headless", "--autoplay", "--runs", "3", "--seed", "4", "--save-dir", save, "--record",
         (dir / "rec.jsonl").string(), "--events", (dir / "aborted.jsonl").string()},
        dir, AbortAt(kAbortAt));
    EXPECT_NE(aborted.exitCode, 0);
    EXPECT_NE(aborted.err.find("crashed"), std::string::npos) << aborted.err;
    const auto recordings = Matching(save, ".jsonl");
    const auto traces = Matching(save, ".txt");
    // ASSERT, because the first element of both lists is used from here on. A second file would
    // mean that one crash was written twice.
    ASSERT_EQ(recordings.size(), 1u);
    ASSERT_EQ(traces.size(), 1u);
    const std::string trace = ReadFile(traces[0]);
    EXPECT_NE(trace.find("SIGABRT"), std::string::npos) << trace;
    EXPECT_NE(trace.find("at frame " + std::to_string(kAbortAt)), std::string::npos) << trace;
    EXPECT_NE(trace.find("stack:\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("abort"), std::string::npos) << trace;
    // The crash recording must match the requested one byte for byte, so the abort may not cut
    // either of them short.
    EXPECT_EQ(ReadFile(recordings[0]), ReadFile(dir / "rec.jsonl"));

    // The replay takes seed, bot and services from the recording itself.
    const auto replay =
        RunBeamrun({"--headless", "--script", recordings[0].string(), "--save-dir",
                    (dir / "save2").string(), "--events", (dir / "replay.jsonl").string()},
                   dir);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    // The replay's last frame also carries the panels its exit closes, so
    // the frames before it are compared.
    const auto before = GameEvents(dir / "aborted.jsonl", kAbortAt - 1);
    // The limit itself is left out: with an abort at 2500 the limit is 2499, and frames up to 2498
    // are compared.
    const auto again = GameEvents(dir / "replay.jsonl", kAbortAt - 1);
    // Two empty lists would be equal as well, so the comparison counts for something only when
    // there are enough events.
    ASSERT_GT(before.size(), 50u);
    EXPECT_EQ(before, again);
    // It stopped where the recording stops: nothing past the abort.
    EXPECT_EQ(GameEvents(dir / "replay.jsonl", 1L << 40).size(),
              GameEvents(dir / "replay.jsonl", kAbortAt).size());

    // The next start names both files, once.
    const auto next = RunBeamrun({"--headless", "--frames", "1", "--save-dir", save}, dir);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("the last session ended in a crash"), std::string::npos) << next.err;
    EXPECT_NE(next.err.find(recordings[0].string()), std::string::npos) << next.err;
    EXPECT_NE(next.err.find(traces[0].string()), std::string::npos) << next.err;
    // The same command on the same save folder again. The start before it has already given the
    // notice, so this one must be silent.
    const auto after = RunBeamrun({"--headless", "--frames", "1", "--save-dir", save}, dir);
    EXPECT_EQ(after.err.find("the last session ended in a crash"), std::string::npos);
}

// Without a crash nothing is left in the save folder but what was asked for.
TEST_F(Record, ACleanEndLeavesOnlyTheRequestedRecording) {
    const auto dir = FreshDir("record_clean");
    const auto run = RunBeamrun({"--headless", "--frames", "30", "--save-dir",
                                 (dir / "save").string(), "--record", (dir / "rec.jsonl").string()},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Matching(dir / "save", ".jsonl").empty());
    const std::string rec = ReadFile(dir / "rec.jsonl");
    // Thirty frames were asked for, so the recording must reach frame 30. The pattern begins with
    // the brace, which also fixes the frame as the line's first key.
    EXPECT_NE(rec.find("{\"frame\":30,\"dt\":"), std::string::npos);
    const auto same =
        RunBeamrun({"--headless", "--frames", "1", "--record", (dir / "rec.jsonl").string(),
                    "--events", (dir / "rec.jsonl").string()},
                   dir);
    // The recording and the events may not share one file; the command is refused with exit code
    // 2.
    EXPECT_EQ(same.exitCode, 2);
}

TEST_F(Record, RecordingActionsSetStepAndScreen) {
    std::string error;
    auto script = app::Script::Parse(
        "{\"frame\": 0, \"session\": {\"window\": true}}\n"
        "{\"frame\": 0, \"screen\": [540, 960]}\n"
        "{\"frame\": 2, \"dt\": 0.05}\n"
        "{\"frame\": 3, \"screen\": [450, 800], \"dpi\": 96}\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    // The default is false, so a session object that was lost in parsing fails here.
    EXPECT_EQ(script->session().value("window", false), true);
    // The frame 0 size takes effect through this call, before Apply has been called for any frame.
    script->ApplyStartScreen();
    EXPECT_EQ(engine::Screen::width(), 540);
    app::ScriptHooks hooks;
    // No line belongs to frame 1, so the step is still the default sixtieth of a second; the line
    // at frame 2 then changes it to 0.05.
    EXPECT_TRUE(script->Apply(1, hooks, error));
    EXPECT_FLOAT_EQ(script->step(), 1.0f / 60.0f);
    EXPECT_TRUE(script->Apply(2, hooks, error));
    EXPECT_FLOAT_EQ(script->step(), 0.05f);
    EXPECT_TRUE(script->Apply(3, hooks, error));
    EXPECT_EQ(engine::Screen::width(), 450);
    EXPECT_EQ(engine::Screen::height(), 800);
    EXPECT_FLOAT_EQ(engine::Screen::dpi(), 96.0f);
    // A point recorded from screen pixels comes back to the same pixels.
    for (const glm::vec2 p : {glm::vec2(0.5f, 799.0f), glm::vec2(123.25f, 456.75f)}) {
        // The reference point is kept in double, and the way back must give exactly the same
        // floats, since == allows no rounding error. The fractional values test more than whole
        // pixels would.
        const glm::dvec2 ref = app::Script::FromScreen(p);
        EXPECT_EQ(app::Script::ToScreen(ref.x, ref.y), p);
    }
}

// A script line that must be refused, with a piece of the message that has to explain why.
struct BadLine {
    const char* text;
    const char* mustMention;
};

// Parse has to refuse these lines itself, before any frame is applied. The step, for example, must
// be above 0 and at most 0.25, so 0 and 0.5 are turned down on either side of the range.
TEST_F(Record, RecordingActionsAreCheckedUpFront) {
    const BadLine cases[] = {
        {"{\"frame\": 1, \"dt\": 0}", "above 0"},
        {"{\"frame\": 1, \"dt\": 0.5}", "at most 0.25"},
        {"{\"frame\": 1, \"screen\": [0, 10]}", "[width, height]"},
        {"{\"frame\": 1, \"window\": [100]}", "[width, height]"},
        {"{\"frame\": 1, \"screen\": [10, 10], \"dpi\": -1}", "\"dpi\""},
        {"{\"frame\": 1, \"window\": [10, 10], \"dpi\": 96}", "\"dpi\" belongs only with"},
        {"{\"frame\": 1, \"close_ad\": false}", "needs true"},
        {"{\"frame\": 1, \"minimised\": 1}", "true or false"},
        {"{\"frame\": 1, \"session\": 3}", "an object"},
        {"{\"frame\": 1, \"touch\": \"down\", \"x\": 1}", "\"touch\" needs numbers"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2, \"id\": 3}",
         "\"id\" belongs only with \"touch\""},
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2, \"button\": 7}", "0 to 2"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        EXPECT_FALSE(app::Script::Parse(c.text, error).has_value()) << c.text;
        // The message is checked as well, because a line refused for some other reason would
        // otherwise pass.
        EXPECT_NE(error.find(c.mustMention), std::string::npos) << c.text << ": " << error;
    }
}

// A plugged-in pad's buttons and stick become the script's own pad lines,
// which read back as a script; a script's pad (negative id) is not doubled.
TEST_F(Record, APluggedInPadIsRecordedAsPadAndStickLines) {
    const auto dir = FreshDir("record_pad");
    const fs::path file = dir / "rec.jsonl";
    {
        app::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file.string(), {{"seed", 1}}, error)) << error;
        engine::Gamepads::Connected(7, "pad");
        // Both pads send a button while the recorder is open: A from id 7 has to appear in the
        // file, B from id -1 must not.
        engine::Gamepads::Connected(-1, "script");
        engine::Gamepads::Control(7, engine::PadControl::A, true);
        engine::Gamepads::StickX(7, -0.5f);
        engine::Gamepads::Control(-1, engine::PadControl::B, true);
        engine::Gamepads::Control(7, engine::PadControl::A, false);
        // Closed explicitly so that an error is reported here, and before the file is read below.
        ASSERT_TRUE(recorder.Close(error)) << error;
    }
    // Sent when the recorder is already closed and destroyed; the press must neither reach the
    // file nor touch the recorder that is gone.
    engine::Gamepads::Control(7, engine::PadControl::Start, true);  // after the file closed
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("\"pad\":\"A\",\"down\":true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"stick\":-0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"pad\":\"A\",\"down\":false"), std::string::npos) << text;
    // Searched for with its quotes, so that a capital B inside another word does not count.
    EXPECT_EQ(text.find("\"B\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Start"), std::string::npos) << text;
    std::string error;
    EXPECT_TRUE(app::Script::Parse(text, error).has_value()) << error;
}

}  // namespace
