#pragma once
// The --record file: every input the game receives, at the frame it applies
// to, and each frame's time step, as script lines that a headless --script
// run plays back exactly. Each line reaches the file as it is made (no
// buffer in the process), so a crash loses nothing written before it.
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "app/lib/Script.h"
#include "engine/core/Event.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"

namespace app {

class Recorder {
  public:
    // Creates (or empties) `path` and writes the `session` line first.
    bool Open(const std::string& path, const nlohmann::json& session, std::string& error);
    ~Recorder();
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Input as the game receives it, for the next frame to run. `screen` is
    // in engine screen pixels; `id` is the mouse button or the finger.
    void Pointer(PointerAction action, bool touch, int id, glm::vec2 screen);
    void Key(engine::Key key, bool down);
    // A plugged-in pad's buttons and stick (a script's own pad lines come
    // through Applied instead).
    void Pad(engine::PadControl control, bool down);
    void Stick(float lean);
    // Written only when the state changes.
    void Focus(bool focused);
    void Minimised(bool minimised);
    void CloseAd();
    // A script line applied now. With `fromWindow`, its pointer, touch, drag,
    // key and focus lines are left out: they reach the game, and this file,
    // through the window's events.
    void Applied(const std::string& kind, const nlohmann::json& line, bool fromWindow);
    // Just before a frame of `dt` seconds runs: its screen size when it
    // changed, and its time step.
    void BeforeTick(float dt);

    // Closes the file; false (with `error`) when a line could not be written.
    bool Close(std::string& error);
    // Closes the file and removes it (a clean end where nobody asked for it).
    void Discard();
    const std::string& path() const { return path_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

  private:
    // The frame the input arriving now applies to: the one about to run.
    static long NextFrame();
    void Write(const nlohmann::ordered_json& line);
    void CheckScreen(long frame);

    engine::Event<int, engine::PadControl, bool>::Token padToken_ = 0;
    engine::Event<int, float>::Token stickToken_ = 0;
    int fd_ = -1;
    std::string path_;
    std::string failure_;
    int screenW_ = 0, screenH_ = 0;
    float screenDpi_ = 0;
    bool focused_ = true, minimised_ = false;
    bool started_ = false;  // the first frame has run
};

}  // namespace app
