// The mixer's levels, buses, pause and voices, and the WAV file round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/World.h"
#include "tests/EngineTest.h"

namespace {

using engine::audio::Bus;
using engine::audio::Clip;
using engine::audio::ClipPtr;
using engine::audio::Mixer;

// A flat clip makes the mixer's gain readable straight from the output, and since it begins and
// ends at full level it brings out the ramps.
ClipPtr Constant(float value, int samples) {
    return std::make_shared<const Clip>(std::size_t(samples), value);
}

// Largest absolute sample, so negative swings count too; an empty vector gives 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Largest step between neighbours, the measure of a click. The step from silence into the first
// sample is not included, so the ramp test checks out[0] separately.
float MaxJump(const std::vector<float>& s) {
    float worst = 0;
    for (std::size_t i = 1; i < s.size(); ++i) worst = std::max(worst, std::fabs(s[i] - s[i - 1]));
    return worst;
}

// Ramp lengths in samples: checks just past them read the settled level, checks inside them the
// fade.
constexpr int kAttack = Mixer::kAttackSamples;
constexpr int kRelease = Mixer::kReleaseSamples;

TEST(Mixer, BusVolumesScaleTheirVoicesApart) {
    Mixer m;
    m.SetVolume(Bus::Music, 0.5f);
    m.SetVolume(Bus::Effects, 0.25f);
    m.Play(Constant(0.4f, 1000), Bus::Music);
    m.Play(Constant(0.4f, 500), Bus::Effects);
    std::vector<float> out(1000);
    m.Render(out.data(), 1000);
    // Sample 200 lies past the attack and well inside both clips: 0.4 * 0.5 + 0.4 * 0.25 = 0.3. At
    // 700 the 500-sample effect is over and 0.2 remains.
    EXPECT_NEAR(out[200], 0.4f * 0.5f + 0.4f * 0.25f, 1e-6f);
    EXPECT_NEAR(out[700], 0.4f * 0.5f, 1e-6f) << "the effect ended, the music goes on";
    // The music clip fits the 1000 rendered samples exactly, so its voice must be freed by the
    // very render that plays its last sample.
    EXPECT_EQ(m.PlayingCount(), 0);
    // A volume above 1 is clamped and reads back as 1.
    m.SetVolume(Bus::Effects, 3.0f);
    EXPECT_FLOAT_EQ(m.volume(Bus::Effects), 1.0f);
}

// Nothing starts or ends in one sample: a clip that begins and ends at full
// level rises over the attack and falls over its last samples.
TEST(Mixer, EveryVoiceRisesAndFallsInsteadOfClicking) {
    Mixer m;
    m.SetVolume(Bus::Effects, 1.0f);
    m.Play(Constant(0.5f, 1000), Bus::Effects);
    std::vector<float> out(1100);
    m.Render(out.data(), 1100);
    EXPECT_LT(out[0], 0.01f);
    EXPECT_NEAR(out[kAttack + 10], 0.5f, 1e-6f);
    EXPECT_LT(out[999], 0.01f);
    EXPECT_EQ(out[1000], 0.0f);
    // A linear ramp to 0.5 over kAttack samples climbs 0.5 / kAttack per sample; the extra tenth
    // leaves room for rounding.
    EXPECT_LE(MaxJump(out), 0.5f / float(kAttack) * 1.1f);

    // A clip that starts from silence is not ramped: its first samples are its own.
    auto soft = std::make_shared<Clip>(Clip{0.0f, 0.25f, 0.5f, 0.5f});
    m.Play(soft, Bus::Effects);
    std::vector<float> two(2);
    m.Render(two.data(), 2);
    // Index 1 of a 4-sample clip has three samples left, itself included, so the end's fall scales
    // 0.25 by 3 / kAttack. An attack ramp on top would make it smaller still.
    EXPECT_NEAR(two[1], 0.25f * 3.0f / float(kAttack), 1e-6f) << "only the end's fall";
}

TEST(Mixer, PauseFadesOutThenHoldsSilentAndFadesBackIn) {
    Mixer m;
    m.SetVolume(Bus::Effects, 1.0f);
    const int voice = m.Play(Constant(0.5f, 4000), Bus::Effects);
    std::vector<float> out(1000);
    m.Render(out.data(), 200);
    // Pausing does not cut the voice at once: it plays on for kRelease samples while fading, and
    // those samples of the clip are used up.
    m.SetPaused(true);
    m.Render(out.data(), 1000);
    EXPECT_NEAR(out[0], 0.5f, 0.01f) << "the fade starts where the sound was";
    EXPECT_LT(out[kRelease - 2], 0.01f);
    EXPECT_EQ(Peak(std::vector<float>(out.begin() + kRelease, out.end())), 0.0f);
    // If the voice kept advancing while silent, this render would eat another 1000 samples and the
    // count at the end of the test would not add up.
    m.Render(out.data(), 1000);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_TRUE(m.IsPlaying(voice)) << "held, not dropped";
    m.SetPaused(false);
    m.Render(out.data(), 1000);
    EXPECT_LT(out[0], 0.01f);
    EXPECT_NEAR(out[kRelease + 10], 0.5f, 1e-6f);
    // 200 before the pause and the fade's 480 were played: the rest is what is left.
    const int left = 4000 - 200 - kRelease - 1000;
    std::vector<float> rest(std::size_t(left + 10));
    // With a release of 480 samples, left is 4000 - 200 - 480 - 1000 = 2320. Rendering 2310 leaves
    // ten samples, so the voice is still playing; the next 20 run past its end.
    m.Render(rest.data(), left - 10);
    EXPECT_TRUE(m.IsPlaying(voice));
    m.Render(rest.data(), 20);
    EXPECT_FALSE(m.IsPlaying(voice));
}

TEST(Mixer, LoopsWrapStopsFadeOutAndLoudMixesStayInRange) {
    Mixer m;
    m.SetVolume(Bus::Effects, 1.0f);
    auto clip = std::make_shared<Clip>(Clip{0.1f, 0.2f, 0.3f});
    const int voice = m.Play(clip, Bus::Effects, 1.0f, true);
    std::vector<float> out(600);
    m.Render(out.data(), 300);
    // The clip has three samples, and 201 and 204 are both multiples of 3, so both read its first
    // value, 0.1. An end ramp applied at the wrap would lower it.
    EXPECT_NEAR(out[201], 0.1f, 1e-6f);
    EXPECT_NEAR(out[204], 0.1f, 1e-6f);
    m.Stop(voice);
    EXPECT_TRUE(m.IsPlaying(voice)) << "until its release has run";
    m.Render(out.data(), 600);
    EXPECT_GT(Peak(std::vector<float>(out.begin(), out.begin() + 10)), 0.05f);
    EXPECT_EQ(Peak(std::vector<float>(out.begin() + kRelease, out.end())), 0.0f);
    EXPECT_FALSE(m.IsPlaying(voice));

    // Eight voices of 0.9 add up to 7.2, far above full scale. The output must be held to 1.0 and
    // yet stay loud, which rules out passing by muting the mix.
    for (int i = 0; i < 8; ++i) m.Play(Constant(0.9f, 1000), Bus::Effects);
    m.Render(out.data(), 600);
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.8f);
    // 0 means that no voice was started, here for a null clip.
    EXPECT_EQ(m.Play(nullptr, Bus::Effects), 0);
}

TEST(Mixer, AFullTableGivesTheOldestEffectsVoiceAwayNeverTheMusic) {
    Mixer m;
    // Music starts first and is the oldest voice, the one a plain oldest-first rule would take.
    // Nothing is rendered in this test, so no voice frees its slot by ending.
    const int music = m.Play(Constant(0.1f, 1000), Bus::Music, 1.0f, true);
    int first = 0;
    for (int i = 0; i < Mixer::kMaxVoices - 1; ++i) {
        const int v = m.Play(Constant(0.1f, 1000), Bus::Effects);
        if (i == 0) first = v;
    }
    const int extra = m.Play(Constant(0.1f, 1000), Bus::Effects);
    EXPECT_GT(extra, 0);
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(music));
}

TEST(Wav, WrittenSamplesReadBackWithTheirLevels) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("beamrun_wav_" + std::to_string(getpid()) + ".wav"))
                                 .string();
    {
        // The writer's block ends before the file is read, so its destructor has run by then.
        engine::audio::WavWriter w;
        std::string error;
        ASSERT_TRUE(w.Open(path, 48000, error)) << error;
        const std::vector<float> a{0.0f, 0.5f, -0.5f, 2.0f};
        w.Write(a.data(), 4);
        // A second call appends: four samples and then two give the six counted here and read back
        // below.
        w.Write(a.data(), 2);
        EXPECT_EQ(w.samplesWritten(), 6u);
    }
    engine::audio::WavData data;
    std::string error;
    ASSERT_TRUE(engine::audio::ReadWav(path, data, error)) << error;
    EXPECT_EQ(data.sampleRate, 48000);
    EXPECT_EQ(data.channels, 1);
    ASSERT_EQ(data.samples.size(), 6u);
    EXPECT_NEAR(data.samples[1], 0.5f, 1e-4f);
    EXPECT_NEAR(data.samples[2], -0.5f, 1e-4f);
    EXPECT_NEAR(data.samples[3], 1.0f, 1e-4f) << "clipped, not wrapped";
    std::filesystem::remove(path);

    engine::audio::WavWriter bad;
    EXPECT_FALSE(bad.Open("/nonexistent-dir/x.wav", 48000, error));
    EXPECT_FALSE(error.empty());
}

using AudioTest = EngineTest;

TEST_F(AudioTest, PumpFeedsOutputsTheFramesLengthAndFollowsThePause) {
    using engine::audio::Audio;
    Audio::RegisterClip("test_tone", Clip(48000, 0.5f));
    std::vector<float> heard;
    // The callback writes into a local vector through a reference, so it is removed again at the
    // end of the test; the same goes for the subscription below.
    const int token =
        Audio::AddOutput([&](const float* s, int n) { heard.insert(heard.end(), s, s + n); });
    std::vector<std::string> started;
    const auto sub =
        Audio::onSoundStarted.Subscribe([&](const std::string& n) { started.push_back(n); });
    Audio::SetVolume(Bus::Effects, 1.0f);
    EXPECT_GT(Audio::PlayEffect("test_tone"), 0);
    EXPECT_EQ(Audio::PlayEffect("no_such_sound"), 0);
    EXPECT_EQ(started, std::vector<std::string>({"test_tone"}));

    engine::World::Get().Tick(1.0f / 60.0f);
    ASSERT_EQ(heard.size(), 800u) << "one 60 Hz frame at 48 kHz";
    EXPECT_NEAR(heard[200], 0.5f, 1e-4f);
    engine::World::Get().SetPaused(true);
    engine::World::Get().Tick(1.0f / 60.0f);
    ASSERT_EQ(heard.size(), 1600u) << "silence still takes its time";
    // The fade starts at sample 800, so with a release of 480 the output is silent from 1280 on.
    EXPECT_EQ(heard[800 + engine::audio::Mixer::kReleaseSamples], 0.0f) << "after a short fade";
    engine::World::Get().SetPaused(false);
    engine::World::Get().Tick(1.0f / 60.0f);
    // The third tick covers samples 1600 to 2399. Index 2200 is 600 into it, past the fade back
    // in, and the one-second clip is far from its end.
    EXPECT_NEAR(heard[2200], 0.5f, 1e-4f) << "the sound resumes where it paused";

    Audio::onSoundStarted.Unsubscribe(sub);
    Audio::RemoveOutput(token);
}

}  // namespace
