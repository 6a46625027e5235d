// The loudspeaker opens on a thread of its own: the mix before it is there
// is dropped, a missing device is said once from the frame that notices,
// and closing waits for an opening under way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/desktop/gl/AudioDevice.h"

using namespace engine;

namespace {

struct DriverScope {  // SDL reads the driver's name when the audio starts
    explicit DriverScope(const char* name) { SDL_setenv("SDL_AUDIODRIVER", name, 1); }
    ~DriverScope() { SDL_setenv("SDL_AUDIODRIVER", "", 1); }
};

std::vector<std::string> SoundLines(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines)
        if (l.text.find("sound device") != std::string::npos) out.push_back(l.text);
    return out;
}

TEST(AudioDeviceTest, OpensBesideTheFramesAndSaysOnceWhenThereIsNone) {
    std::vector<LogLine> lines;
    const int sink = Log::AddSink([&](const LogLine& l) { lines.push_back(l); });
    {
        const DriverScope driver("dummy");
        gl::AudioDevice speaker;
        speaker.Open();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!speaker.isOpen() && std::chrono::steady_clock::now() < until) {
            audio::Audio::Pump(1.0 / 60.0);  // dropped until the device is there
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(speaker.isOpen());
        audio::Audio::Pump(1.0 / 60.0);
        speaker.Close();
        EXPECT_FALSE(speaker.isOpen());
    }
    EXPECT_TRUE(SoundLines(lines).empty());
    {
        const DriverScope driver("no-such-driver");
        gl::AudioDevice speaker;
        speaker.Open();
        speaker.Close();  // waits for the opener
        speaker.Open();   // and opens again
        for (int frame = 0; frame < 200 && SoundLines(lines).empty(); ++frame) {
            audio::Audio::Pump(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int frame = 0; frame < 5; ++frame) audio::Audio::Pump(1.0 / 60.0);
        EXPECT_FALSE(speaker.isOpen());
    }
    Log::RemoveSink(sink);
    const auto said = SoundLines(lines);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("playing silently"), std::string::npos) << said[0];
}

}  // namespace
