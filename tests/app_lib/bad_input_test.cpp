// Bad files and command lines through the real binary: a clear message, the
// right exit code, nothing overwritten, and a game that plays on where it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app_lib/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using testing_app::ChildSetup;
using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

// Replaces the file's whole content, since an ofstream opened this way truncates. Binary mode
// keeps the bytes as given, so a test can compare what ReadFile returns with the same string. The
// temporary stream closes at the end of the statement, before a child process opens the file. The
// parent folder has to exist already: an ofstream creates none.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The script named again, as another path to the very same file.
TEST(BadInput, ScriptAndEventsAsOneFileAreRefusedBeforeAnythingIsWritten) {
    const auto dir = FreshDir("same_file");
    const fs::path script = dir / "script.jsonl";
    const std::string text = "{\"frame\": 5, \"online\": true}\n";
    Write(script, text);
    // Both links have a path of their own but lead to the script's file, so comparing path strings
    // alone would let them through.
    fs::create_hard_link(script, dir / "hard.jsonl");
    fs::create_symlink(script, dir / "soft.jsonl");
    // The sub folder has to exist, as the file system resolves "sub/../script.jsonl" through it.
    fs::create_directories(dir / "sub");
    for (const fs::path& events :
         {script, dir / "hard.jsonl", dir / "soft.jsonl", dir / "sub" / ".." / "script.jsonl"}) {
        SCOPED_TRACE(events.string());
        const auto o =
            RunBeamrun({"--headless", "--frames", "10", "--save-dir", (dir / "save").string(),
                        "--script", script.string(), "--events", events.string()},
                       dir);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_NE(o.err.find("--script and --events name the same file"), std::string::npos)
            << o.err;
        // Opening the events path for writing would have emptied the script, as both are one file.
        // The next pass relies on this too, because the four spellings share one script.
        EXPECT_EQ(ReadFile(script), text);
        EXPECT_FALSE(fs::exists(dir / "save"));
    }
}

// A command line refused for any reason leaves every file it names as it
// was: nothing is opened for writing before all checks have passed.
TEST(BadInput, ARefusedCommandLineTruncatesNoOutputFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const auto dir = FreshDir("refused_outputs");
    const std::string events = (dir / "events.jsonl").string();
    const std::string report = (dir / "report.csv").string();
    const std::string sound = (dir / "sound.wav").string();
    // The parent folder is never created, so no file can be opened for writing at this path.
    const std::string missing = (dir / "no-such-folder" / "x").string();
    fs::create_directories(dir / "a-folder");
    const std::string folder = (dir / "a-folder").string();
    // A headless start whose options are good; the cases add the one that gets it refused. It
    // names the events file, so opening that file too early shows as lost content.
    const std::vector<std::string> base = {
        "--headless", "--frames", "10", "--save-dir", (dir / "save").string(), "--events", events};
    // Copies base before appending, so one case's options don't reach the next.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The bad option stands beside good ones, to show that the good outputs stay closed as well:
    // the folder given as --audio-out comes with a writable events file and report. The events
    // case spells out its whole command line, because base already holds an --events. The
    // screenshot case ends with exit code 3, the others with 2.
    const Case cases[] = {
        {"a progress report without autoplay", with({"--progress-report", report}), 2,
         "--progress-report needs --autoplay"},
        {"a progress report in a missing folder",
         with({"--autoplay", "--progress-report", missing}), 2, "cannot write the progress report"},
        {"a progress report that is a folder", with({"--autoplay", "--progress-report", folder}), 2,
         "it is a folder"},
        {"an audio file in a missing folder", with({"--audio-out", missing}), 2,
         "cannot write the audio file"},
        {"an audio file that is a folder",
         with({"--audio-out", folder, "--autoplay", "--progress-report", report}), 2,
         "cannot write the audio file"},
        {"an events file in a missing folder",
         {"--headless", "--frames", "10", "--audio-out", sound, "--events", missing},
         2,
         "cannot write the events file"},
        {"a headless screenshot", with({"--screenshot", (dir / "shot.png").string()}), 3,
         "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so that a file emptied by one doesn't fail the cases after
        // it.
        Write(events, "{\"kept\": true}\n");
        Write(report, "kept,report\n");
        Write(sound, "kept sound");
        const auto o = RunBeamrun(c.args, dir);
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(ReadFile(events), "{\"kept\": true}\n");
        EXPECT_EQ(ReadFile(report), "kept,report\n");
        EXPECT_EQ(ReadFile(sound), "kept sound");
        EXPECT_FALSE(fs::exists(dir / "save"));
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }
}

// A line the run would only meet at frame 3000 stops it before the first frame.
TEST(BadInput, ABadScriptLineFarAheadStopsTheRunBeforeItStarts) {
    const auto dir = FreshDir("late_line");
    // The line is readable JSON with an unknown ad mode, due at frame 3000. A run that checked
    // lines only when they fall due would have played and created its save folder by then.
    Write(dir / "script.jsonl", "{\"frame\": 3000, \"ads\": {\"rewarded\": \"bogus\"}}\n");
    const auto o =
        RunBeamrun({"--headless", "--autoplay", "--runs", "3", "--save-dir",
                    (dir / "save").string(), "--script", (dir / "script.jsonl").string()},
                   dir);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("script line 1"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_FALSE(fs::exists(dir / "save"));
}

// A full device: the events file or standard output cannot be written.
TEST(BadInput, WriteErrorsStopWithExitTwoAndAMessage) {
    // /dev/full is a Linux device that can be opened but fails each write as if the disk were
    // full. Where it doesn't exist the test is skipped, not failed.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdoutPath;
        const char* message;
    };
    const auto dir = FreshDir("full_device");
    const std::string save = (dir / "save").string();
    const Case cases[] = {
        {"events",
         {"--headless", "--frames", "30", "--save-dir", save, "--events", "/dev/full"},
         "",
         "cannot write the events file /dev/full"},
        {"summary",
         {"--headless", "--autoplay", "--frames", "30", "--save-dir", save},
         "/dev/full",
         "cannot write the summary to standard output"},
        {"help", {"--help"}, "/dev/full", "cannot write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = RunBeamrun(c.args, dir, ChildSetup{{}, c.stdoutPath, {}});
        EXPECT_EQ(o.exitCode, 2);
        // The message is looked for on standard error, since in two of the cases standard output
        // is the stream that fails.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// Damaged stage files: each is named with its fault and the game plays the
// next good stage; with no stage left a headless run ends with exit 2. Every
// fault sits in one assets folder, since each start of the game costs.
TEST(BadInput, BrokenStageFilesAreNamedAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& stages)> damage;
        int exitCode;
        std::vector<std::string> messages;
        const char* notice;
    };
    // Builds 100000 objects nested around a 1 and closes each of them, so the text is well formed
    // and only its depth is at fault. A reader that recursed without a limit could run out of
    // stack here; the expected message names a limit of 32 levels.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 100000; ++i) deep += R"({"position": )";
    deep += "1" + std::string(100000, '}') + "]}";
    const Case cases[] = {
        {"four faults",
         [&](const fs::path& stages) {
             // One fault per stage: missing, nested too deep, a value out of range, text cut off.
             // Stage 3 has its FinishLine, so the girlLevel is what it is refused for. As 1 to 4
             // are bad, the notice must name stage 5.
             fs::remove(stages / "Stage_1.json");
             Write(stages / "Stage_2.json", deep);
             Write(stages / "Stage_3.json",
                   R"({"objects": [{"objectType": "Woman", "girlLevel": 536870912},)"
                   R"({"objectType": "FinishLine", "position": {"x": 0, "y": 0, "z": 90}}]})");
             Write(stages / "Stage_4.json", R"({"objects": [{"objectType": "Wo)");
         },
         0,
         {"stage file StageData/Stage_1.json is missing",
          "StageData/Stage_2.json: JSON is nested deeper than 32 levels",
          "StageData/Stage_3.json: objects[0] (Woman): girlLevel 536870912 is outside",
          "StageData/Stage_4.json: JSON is unreadable"},
         "Stage 1 could not be loaded: playing stage 5"},
        {"none left",
         [](const fs::path& stages) {
             // An empty object is readable JSON, so the stages fail at the later check for a
             // FinishLine, not in the parser.
             for (const auto& e : fs::directory_iterator(stages)) Write(e.path(), "{}");
         },
         2,
         {"StageData/Stage_1.json: no FinishLine object", "no stage could be loaded"},
         "No stage could be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = FreshDir(std::string("stages_") + c.name);
        // The damage is done to a copy, which the child finds through BEAMRUN_ASSETS; the source
        // tree's assets stay whole for the next case and the other tests.
        fs::copy(BEAMRUN_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
        c.damage(dir / "assets" / "StageData");
        const auto o =
            RunBeamrun({"--headless", "--autoplay", "--runs", "1", "--save-dir",
                        (dir / "save").string(), "--events", (dir / "events.jsonl").string()},
                       dir, ChildSetup{{"BEAMRUN_ASSETS=" + (dir / "assets").string()}, "", {}});
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        for (const std::string& m : c.messages) EXPECT_NE(o.err.find(m), std::string::npos) << m;
        // Searches for the raw JSON text, so it depends on "text" following "kind" directly and
        // without spaces. A change to how events are written has to be made here too.
        EXPECT_NE(ReadFile(dir / "events.jsonl")
                      .find("\"kind\":\"notice\",\"text\":\"" + std::string(c.notice) + "\""),
                  std::string::npos);
        // A run that plays on ends as a complete run.
        if (c.exitCode == 0) {
            EXPECT_NE(o.out.find("\"runs\":1"), std::string::npos) << o.out;
        }
    }
}

}  // namespace
