/*
 * Keeps named clips and plays them through one process-wide mixer, handing each mixed block to the
 * registered outputs. Calls that start, configure or render sound go through Hooked, which on
 * first use ties the service to the world: each end of frame sets the mixer's pause and then pumps
 * the frame's real time. A world reset silences the voices and forgets the track, while clips,
 * volumes and outputs stay. Lookups and stops use the bare state and install no hook.
 */
#include "engine/audio/Audio.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine::audio {

Event<const std::string&> Audio::onSoundStarted;

namespace {

// A quarter of a second: long enough to hear as a crossfade, short enough to follow the game.
constexpr int kMusicFadeSamples = kSampleRate / 4;

struct State {
    Mixer mixer;
    std::map<std::string, ClipPtr, std::less<>> clips;
    std::set<std::string, std::less<>> reportedMissing;
    std::vector<std::pair<int, std::function<void(const float*, int)>>> outputs;
    std::vector<float> block;
    std::string music;
    int musicVoice = 0;
    int nextToken = 1;
    double carry = 0;  // fraction of a sample owed to the next pump
    bool hooked = false;
};

State& S() {
    static State state;
    return state;
}

// Hooks the frame once: the mix follows the world's pause and its frames.
State& Hooked() {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        World::Get().AddSystem(SystemPhase::EndOfFrame, [] {
            // Frozen for any reason (away, an ad in front, the pause panel): silent,
            // yet the silence still takes the frame's real time.
            S().mixer.SetPaused(World::Get().frozen());
            Audio::Pump(Time::realDeltaTime());
        });
        World::Get().onReset.Subscribe([] {
            State& st = S();
            st.mixer.StopAll();
            st.music.clear();
            st.musicVoice = 0;
        });
    }
    return s;
}

}  // namespace

Mixer& Audio::mixer() {
    return Hooked().mixer;
}

void Audio::RegisterClip(const std::string& name, Clip samples) {
    // Voices share ownership of their clip, so replacing a name leaves a sounding voice on the old
    // samples.
    Hooked().clips[name] = std::make_shared<const Clip>(std::move(samples));
}

bool Audio::HasClip(const std::string& name) {
    return S().clips.count(name) != 0;
}

ClipPtr Audio::FindClip(const std::string& name) {
    State& s = S();
    auto it = s.clips.find(name);
    return it == s.clips.end() ? nullptr : it->second;
}

int Audio::PlayEffect(const std::string& name, float gain, bool loop) {
    State& s = Hooked();
    ClipPtr clip = FindClip(name);
    if (!clip) {
        if (s.reportedMissing.insert(name).second)
            Log::Warning("Audio: no sound named '" + name + "'");
        return 0;
    }
    const int voice = s.mixer.Play(std::move(clip), Bus::Effects, gain, loop);
    onSoundStarted.Invoke(name);
    return voice;
}

void Audio::Stop(int voice) {
    S().mixer.Stop(voice);
}

bool Audio::IsPlaying(int voice) {
    return S().mixer.IsPlaying(voice);
}

void Audio::PlayMusic(const std::string& name) {
    State& s = Hooked();
    // The voice is checked too, since the name alone would block a restart after the voice has
    // gone.
    if (name == s.music && s.mixer.IsPlaying(s.musicVoice)) return;
    // The old track fades under the new one rather than stopping dead.
    s.mixer.Stop(s.musicVoice, kMusicFadeSamples);
    // Must follow the long stop: StopBus skips voices already falling, so the current track keeps
    // its 12000-sample fade. In the other order the mixer's 480-sample release would win.
    s.mixer.StopBus(Bus::Music);
    s.musicVoice = 0;
    // Cleared before the lookup, so a missing name leaves no current track.
    s.music.clear();
    ClipPtr clip = FindClip(name);
    if (!clip) {
        if (s.reportedMissing.insert(name).second)
            Log::Warning("Audio: no music named '" + name + "'");
        return;
    }
    s.musicVoice = s.mixer.Play(std::move(clip), Bus::Music, 1.0f, true);
    s.music = name;
}

void Audio::StopMusic() {
    State& s = S();
    s.mixer.Stop(s.musicVoice, kMusicFadeSamples);
    s.mixer.StopBus(Bus::Music);
    s.musicVoice = 0;
    s.music.clear();
}

const std::string& Audio::currentMusic() {
    return S().music;
}

void Audio::SetVolume(Bus bus, float volume) {
    Hooked().mixer.SetVolume(bus, volume);
}

float Audio::volume(Bus bus) {
    return S().mixer.volume(bus);
}

int Audio::AddOutput(std::function<void(const float*, int)> output) {
    State& s = Hooked();
    const int token = s.nextToken++;
    s.outputs.emplace_back(token, std::move(output));
    return token;
}

void Audio::RemoveOutput(int token) {
    auto& outs = S().outputs;
    std::erase_if(outs, [token](const auto& o) { return o.first == token; });
}

void Audio::Pump(double seconds) {
    State& s = Hooked();
    // Put this way round, the test turns away NaN as well as zero and negative time.
    if (!(seconds > 0)) return;
    // 0.0101 s is 484.8 samples: 484 are rendered and 0.8 is carried, so the next equal call
    // renders 485. Without the carry the sound would fall behind the frames.
    const double want = seconds * kSampleRate + s.carry;
    const int count = int(want);
    s.carry = want - count;
    if (count <= 0) return;
    // The block only grows, so old samples may lie past count.
    if (s.block.size() < std::size_t(count)) s.block.resize(std::size_t(count));
    s.mixer.Render(s.block.data(), count);
    // An output must not add or remove outputs during its call, as that changes the list being
    // walked.
    for (auto& [token, output] : s.outputs) output(s.block.data(), count);
}

}  // namespace engine::audio
