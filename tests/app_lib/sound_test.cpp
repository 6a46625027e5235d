// The sound of a headless run, written with --audio-out and measured: loud
// while the laser fires, silent while the game is paused, and every effect
// reported in the frame of what caused it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunBinary.h"
#include "engine/audio/WavWriter.h"

namespace {

using namespace testing_app;
constexpr int kSamplesPerFrame = 800;  // 48 kHz at the headless 60 Hz step

struct Line {
    long frame;
    std::string kind;
    nlohmann::json body;
};

std::vector<Line> ReadEvents(const std::filesystem::path& file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    std::string raw;
    while (std::getline(in, raw)) {
        nlohmann::json j = nlohmann::json::parse(raw);
        lines.push_back({j["frame"].get<long>(), j["kind"].get<std::string>(), j});
    }
    return lines;
}

// Root mean square of frames [from, to] (1-based, inclusive) of the run.
float Rms(const std::vector<float>& s, long from, long to) {
    double sum = 0;
    long n = 0;
    for (long i = (from - 1) * kSamplesPerFrame; i < to * kSamplesPerFrame; ++i, ++n)
        if (i >= 0 && i < long(s.size())) sum += double(s[std::size_t(i)]) * s[std::size_t(i)];
    return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

// One scripted autoplay run, paused from frame 500 to 560 (after the start-up app-open ad), with
// its events and its sound written; the checks below read both.
struct SoundRun {
    SoundRun() : dir("sound") {
        {
            std::ofstream script(dir / "script.jsonl");
            script << "{\"frame\": 500, \"focus\": false}\n{\"frame\": 560, \"focus\": true}\n";
        }
        outcome = RunBeamrun(
            {"--headless", "--autoplay", "--runs", "1", "--save-dir", (dir / "save").string(),
             "--script", (dir / "script.jsonl").string(), "--events",
             (dir / "events.jsonl").string(), "--audio-out", (dir / "run.wav").string()},
            dir);
    }
    TempDir dir;
    Outcome outcome;
};

void CheckLevels(const SoundRun& run) {
    const TempDir* dir = &run.dir;
    engine::audio::WavData wav;
    std::string error;
    ASSERT_TRUE(engine::audio::ReadWav((*dir / "run.wav").string(), wav, error)) << error;
    EXPECT_EQ(wav.sampleRate, 48000);

    const std::vector<Line> events = ReadEvents(*dir / "events.jsonl");
    long laser = -1, win = -1, last = 0;
    for (const Line& l : events) {
        last = std::max(last, l.frame);
        if (laser < 0 && l.kind == "sound" && l.body["name"] == "laser") laser = l.frame;
        if (win < 0 && l.kind == "sound" && l.body["name"] == "win") win = l.frame;
    }
    ASSERT_GT(laser, 0) << "the laser fired";
    ASSERT_LT(laser + 20, 500) << "the laser starts before the pause";
    EXPECT_GE(long(wav.samples.size()), last * kSamplesPerFrame) << "the whole run is written";

    const float music = Rms(wav.samples, laser - 30, laser - 2);
    const float firing = Rms(wav.samples, laser + 1, laser + 20);
    EXPECT_GT(firing, 0.05f) << "the laser hums";
    EXPECT_GT(firing, music * 1.3f) << "louder than the music alone";
    EXPECT_EQ(Rms(wav.samples, 501, 559), 0.0f) << "nothing sounds while the game is paused";
    // Back in front (after the app-open ad the return may bring) the game sounds again.
    ASSERT_GT(win, 560);
    EXPECT_GT(Rms(wav.samples, win, win + 20), 0.05f) << "the win fanfare after the pause";
}

void CheckTiming(const SoundRun& run) {
    const TempDir* dir = &run.dir;
    const std::vector<Line> events = ReadEvents(*dir / "events.jsonl");
    std::map<long, std::multiset<std::string>> sounds;
    for (const Line& l : events)
        if (l.kind == "sound") sounds[l.frame].insert(l.body["name"].get<std::string>());
    auto heard = [&](long frame, const std::string& name) {
        auto it = sounds.find(frame);
        return it != sounds.end() && it->second.count(name) > 0;
    };

    bool inGame = false;
    int checked = 0;
    for (const Line& l : events) {
        if (l.kind == "state") {
            inGame = l.body["value"] == "InGame";
            if (l.body["value"] == "GameEnd") {
                EXPECT_TRUE(heard(l.frame, "win")) << "frame " << l.frame;
                ++checked;
            }
        } else if (l.kind == "gold" && inGame) {
            EXPECT_TRUE(heard(l.frame, "coin")) << "money at frame " << l.frame;
            ++checked;
        } else if (l.kind == "stack") {
            EXPECT_TRUE(heard(l.frame, "recruit")) << "recruit at frame " << l.frame;
            ++checked;
        } else if (l.kind == "click") {
            EXPECT_TRUE(heard(l.frame, "tap")) << "click at frame " << l.frame;
            ++checked;
        }
    }
    EXPECT_GE(checked, 5);
    // Each gate sound lines up with a level change in its frame.
    for (const auto& [frame, names] : sounds)
        if (names.count("gate_good") || names.count("gate_bad")) {
            bool level = false;
            for (const Line& l : events) level = level || (l.frame == frame && l.kind == "level");
            EXPECT_TRUE(level) << "gate sound at frame " << frame;
        }
}

// One run serves both checks: it is the slow part.
TEST(Sound, AHeadlessRunsWavFollowsTheLaserThePauseAndTheEvents) {
    SoundRun run;
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.err;
    {
        SCOPED_TRACE("levels in the WAV");
        CheckLevels(run);
    }
    {
        SCOPED_TRACE("sound events in their frames");
        CheckTiming(run);
    }
}

TEST(Sound, AnUnwritableAudioFileIsRefusedUpFront) {
    TempDir dir("sound_bad");
    const Outcome o =
        RunBeamrun({"--headless", "--frames", "5", "--save-dir", (dir / "save").string(),
                    "--audio-out", (dir / "missing" / "x.wav").string()},
                   dir);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("cannot write the audio file"), std::string::npos) << o.err;
}

}  // namespace
