// The run as a player meets it, through the real binary: the beat between a
// loss and its end panel (and a tap cutting it short), the stage-1 lesson on
// a fresh save and never after, and the sound of a run measured in its WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunBinary.h"
#include "engine/audio/WavWriter.h"
#include "game/feel/SoundBank.h"

namespace {

using namespace testing_app;
constexpr int kSamplesPerFrame = 800;  // 48 kHz at the headless 60 Hz step

struct Event {
    long frame;
    double t;
    std::string kind;
    nlohmann::json body;
};

std::vector<Event> ReadEvents(const std::filesystem::path& file) {
    std::vector<Event> out;
    std::ifstream in(file);
    std::string raw;
    while (std::getline(in, raw)) {
        nlohmann::json j = nlohmann::json::parse(raw);
        out.push_back(
            {j["frame"].get<long>(), j["t"].get<double>(), j["kind"].get<std::string>(), j});
    }
    return out;
}

const Event* First(const std::vector<Event>& events, const std::string& kind,
                   const std::string& field, const nlohmann::json& value, long after = 0) {
    for (const Event& e : events)
        if (e.frame >= after && e.kind == kind && e.body.value(field, nlohmann::json()) == value)
            return &e;
    return nullptr;
}

const Event* PanelShown(const std::vector<Event>& events, const std::string& name, long after) {
    for (const Event& e : events)
        if (e.frame >= after && e.kind == "panel" && e.body["name"] == name &&
            e.body["shown"] == true)
            return &e;
    return nullptr;
}

// A fresh save on stage 1, effects muted from the settings, then Start and no
// steering at all: the run down the middle is lost. Extra lines go after.
struct StraightRun {
    explicit StraightRun(const std::string& name, const std::string& extra = "", long frames = 1800)
        : dir(name) {
        {
            std::ofstream script(dir / "script.jsonl");
            script << "{\"frame\": 335, \"click\": \"SettingsTabButton\"}\n"
                      "{\"frame\": 337, \"click\": \"EffectsMuteButton\"}\n"
                      "{\"frame\": 339, \"click\": \"SettingsCloseButton\"}\n"
                      "{\"frame\": 345, \"click\": \"StartButton\"}\n"
                   << extra;
        }
        outcome = RunBeamrun(
            {"--headless", "--frames", std::to_string(frames), "--save-dir",
             (dir / "save").string(), "--script", (dir / "script.jsonl").string(), "--events",
             (dir / "events.jsonl").string(), "--audio-out", (dir / "run.wav").string()},
            dir);
        events = ReadEvents(dir / "events.jsonl");
    }
    TempDir dir;
    Outcome outcome;
    std::vector<Event> events;
};

TEST(RunFeel, ALossHoldsItsEndPanelBackForTheBeatAndATapShowsItAtOnce) {
    StraightRun run("feel_loss");
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.err;
    const Event* end = First(run.events, "state", "value", "GameEnd");
    ASSERT_NE(end, nullptr) << "the straight run is lost";
    const Event* panel = PanelShown(run.events, "end", end->frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->t - end->t, 0.5) << "the loss is seen before the panel covers it";
    EXPECT_LE(panel->t - end->t, 1.2) << "and the panel is not long in coming";
    ASSERT_NE(PanelShown(run.events, "game_over", end->frame), nullptr);
    EXPECT_EQ(PanelShown(run.events, "cleared", end->frame), nullptr);
    const Event* stars = First(run.events, "stars", "value", 0);
    ASSERT_NE(stars, nullptr) << "a lost run earns no stars";
    EXPECT_EQ(stars->frame, end->frame);

    // The same run with a tap a few frames after the hit.
    const long tapAt = end->frame + 6;
    StraightRun tapped("feel_loss_tap", "{\"frame\": " + std::to_string(tapAt) +
                                            ", \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
                                            "{\"frame\": " +
                                            std::to_string(tapAt + 2) +
                                            ", \"pointer\": \"up\", \"x\": 540, \"y\": 900}\n");
    ASSERT_EQ(tapped.outcome.exitCode, 0) << tapped.outcome.err;
    const Event* end2 = First(tapped.events, "state", "value", "GameEnd");
    ASSERT_NE(end2, nullptr);
    ASSERT_EQ(end2->frame, end->frame) << "the same seed and script lose at the same frame";
    const Event* panel2 = PanelShown(tapped.events, "end", end2->frame);
    ASSERT_NE(panel2, nullptr);
    EXPECT_LE(panel2->frame - tapAt, 1) << "the tap shows the panel at once";
    EXPECT_LT(panel2->t - end2->t, 0.5);
}

TEST(RunFeel, StageOneTeachesInOrderOnAFreshSaveAndNeverAgain) {
    TempDir dir("feel_tutorial");
    const Outcome o =
        RunBeamrun({"--headless", "--autoplay", "--runs", "2", "--save-dir",
                    (dir / "save").string(), "--events", (dir / "events.jsonl").string()},
                   dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<Event> events = ReadEvents(dir / "events.jsonl");
    std::vector<long> starts;
    for (const Event& e : events)
        if (e.kind == "state" && e.body["value"] == "InGame") starts.push_back(e.frame);
    ASSERT_EQ(starts.size(), 2u);

    // Each step once, in the order its idea comes up on stage 1's lane.
    std::vector<std::string> firstRun, secondRun;
    for (const Event& e : events) {
        if (e.kind != "tutorial") continue;
        (e.frame < starts[1] ? firstRun : secondRun).push_back(e.body["step"]);
    }
    EXPECT_EQ(firstRun,
              (std::vector<std::string>{"steer", "drain", "money", "gate", "strong", "obstacle"}));
    EXPECT_TRUE(secondRun.empty()) << "the lesson is done after stage 1";
    // Every step's callout is announced as a panel, shown and then hidden.
    for (const std::string& step : firstRun) {
        int shown = 0, hidden = 0;
        for (const Event& e : events)
            if (e.kind == "panel" && e.body["name"] == "tutorial_" + step)
                ++(e.body["shown"] == true ? shown : hidden);
        EXPECT_EQ(shown, 1) << step;
        EXPECT_EQ(hidden, 1) << step;
    }
    // The run is announced at each tenth, up to the whole way on a win.
    std::vector<int> tenths;
    for (const Event& e : events)
        if (e.kind == "progress" && e.frame < starts[1]) tenths.push_back(e.body["value"]);
    EXPECT_EQ(tenths, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // A win shows its panel after its own, shorter beat.
    const Event* end = First(events, "state", "value", "GameEnd");
    ASSERT_NE(end, nullptr);
    const Event* panel = PanelShown(events, "cleared", end->frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->t - end->t, 0.4);
    EXPECT_LE(panel->t - end->t, 1.0);
}

TEST(RunFeel, TheLessonCanBeSkippedForGood) {
    StraightRun run("feel_skip", "{\"frame\": 400, \"click\": \"TutorialSkipButton\"}\n", 500);
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.err;
    std::vector<std::string> steps;
    for (const Event& e : run.events)
        if (e.kind == "tutorial") steps.push_back(e.body["step"]);
    EXPECT_EQ(steps, (std::vector<std::string>{"steer", "skipped"}));
}

// ---- sound ----

float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i, ++n) sum += double(s[i]) * s[i];
    return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

// RMS of the samples that sound at all (silence under an ad or a pause left out).
float ActiveRms(const std::vector<float>& s) {
    double sum = 0;
    std::size_t n = 0;
    for (float v : s)
        if (std::fabs(v) > 1e-5f) {
            sum += double(v) * v;
            ++n;
        }
    return n ? float(std::sqrt(sum / double(n))) : 0.0f;
}

float MaxJump(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float worst = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
        worst = std::max(worst, std::fabs(s[i] - s[i - 1]));
    return worst;
}

// A jump between two samples above this share of the mix's RMS is heard as a click.
constexpr float kClickShareOfRms = 1.25f;

TEST(RunFeel, EffectsEndWithoutClicksAndTheMixIsLoudWithoutClipping) {
    TempDir dir("feel_sound");
    {
        std::ofstream script(dir / "script.jsonl");
        script << "{\"frame\": 500, \"focus\": false}\n{\"frame\": 560, \"focus\": true}\n";
    }
    const Outcome o = RunBeamrun(
        {"--headless", "--autoplay", "--runs", "1", "--save-dir", (dir / "save").string(),
         "--script", (dir / "script.jsonl").string(), "--events", (dir / "events.jsonl").string(),
         "--audio-out", (dir / "run.wav").string()},
        dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    engine::audio::WavData wav;
    std::string error;
    ASSERT_TRUE(engine::audio::ReadWav((dir / "run.wav").string(), wav, error)) << error;
    const std::vector<float>& s = wav.samples;
    const float rms = ActiveRms(s);
    EXPECT_GT(20 * std::log10(rms), -18.0f) << "a healthy loudness";
    EXPECT_LT(20 * std::log10(rms), -10.0f);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.999f) << "never clipped";

    // Around the end of every effect that plays out (the laser hum is stopped,
    // which the whole-file check below covers).
    int ends = 0;
    for (const Event& e : ReadEvents(dir / "events.jsonl")) {
        if (e.kind != "sound" || e.body["name"] == "laser") continue;
        const std::size_t start = std::size_t(e.frame - 1) * kSamplesPerFrame;
        const std::size_t end = start + SoundBank::Synthesize(e.body["name"]).size();
        if (end + 48 >= s.size()) continue;
        EXPECT_LE(MaxJump(s, end - 48, end + 48), kClickShareOfRms * rms)
            << e.body["name"] << " ending near sample " << end;
        ++ends;
    }
    EXPECT_GE(ends, 10);
    // Anywhere: the laser stopping, the pause fading in and out, the music looping.
    EXPECT_LE(MaxJump(s, 0, s.size()), kClickShareOfRms * rms);
    // Into the pause at frame 500 the mix fades rather than stops.
    const std::size_t pause = 499 * std::size_t(kSamplesPerFrame);
    EXPECT_GT(Rms(s, pause, pause + 100), 0.01f) << "still fading";
    EXPECT_EQ(Rms(s, pause + 800, pause + 50 * std::size_t(800)), 0.0f) << "then silent";
}

// Onset strength: the rise of the energy in 10 ms blocks.
std::vector<float> Onsets(const std::vector<float>& s, std::size_t from, std::size_t to) {
    constexpr std::size_t kBlock = 480;
    std::vector<float> energy;
    for (std::size_t i = from; i + kBlock <= to; i += kBlock)
        energy.push_back(Rms(s, i, i + kBlock));
    std::vector<float> rise(energy.size(), 0.0f);
    for (std::size_t i = 1; i < energy.size(); ++i)
        rise[i] = std::max(0.0f, energy[i] - energy[i - 1]);
    return rise;
}

float Correlation(const std::vector<float>& x, std::size_t lag) {
    double num = 0, den = 0;
    for (std::size_t i = 0; i + lag < x.size(); ++i) num += double(x[i]) * x[i + lag];
    for (float v : x) den += double(v) * v;
    return den > 0 ? float(num / den) : 0.0f;
}

TEST(RunFeel, TheRunsMusicHasABeatAndEnergyAboveOneKilohertz) {
    StraightRun run("feel_music", "", 1000);
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.err;
    engine::audio::WavData wav;
    std::string error;
    ASSERT_TRUE(engine::audio::ReadWav((run.dir / "run.wav").string(), wav, error)) << error;
    const Event* start = First(run.events, "state", "value", "InGame");
    ASSERT_NE(start, nullptr);
    // Effects are muted: from the start of the run this is the run's music alone.
    const std::size_t from = std::size_t(start->frame + 30) * kSamplesPerFrame;
    const std::size_t to = std::min(wav.samples.size(), from + std::size_t(8) * 48000);
    ASSERT_GT(to, from + std::size_t(6) * 48000);
    std::vector<float> music(wav.samples.begin() + long(from), wav.samples.begin() + long(to));

    // A second-order high-pass at 1 kHz: what passes is the music's upper band.
    const double w = 2 * 3.14159265358979 * 1000.0 / 48000.0, q = 0.7071;
    const double alpha = std::sin(w) / (2 * q), cw = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0;
    const double a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
    for (float v : music) {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        high += y * y;
        all += double(v) * v;
    }
    ASSERT_GT(all, 0);
    // A pad under 1 kHz with a faint tick keeps well under 1% of its energy there.
    EXPECT_GT(high / all, 0.03) << "more than a muffled pad under 1 kHz";

    // Regular onsets: the onset curve repeats at the beat (0.5 s = 50 blocks)
    // far more than at a lag off the beat.
    const std::vector<float> onsets = Onsets(music, 0, music.size());
    const float onBeat = Correlation(onsets, 50);
    const float offBeat = std::max(Correlation(onsets, 37), Correlation(onsets, 63));
    EXPECT_GT(onBeat, 0.3f);
    EXPECT_GT(onBeat, 2.0f * offBeat) << onBeat << " against " << offBeat;
}

}  // namespace
