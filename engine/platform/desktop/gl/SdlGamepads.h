#pragma once
// SDL's game controllers, opened as they are plugged in and closed as they go,
// their buttons and left stick handed to engine::Gamepads.
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace engine::gl {

class SdlGamepads {
  public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller support; pads already plugged in arrive as
    // device-added events. False when SDL cannot (the game plays on without).
    bool Open();
    // Closes every pad (each let go of in engine::Gamepads).
    void Close();
    // True when the event was a controller's and has been handled.
    bool Handle(const SDL_Event& event);

  private:
    std::map<int, _SDL_GameController*> open_;  // by joystick instance id
    bool started_ = false;
};

}  // namespace engine::gl
