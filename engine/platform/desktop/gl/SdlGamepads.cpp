/*
 * Tracks SDL game controllers by instance id and forwards their connections, buttons and left
 * stick to Gamepads. Open starts the SDL subsystem, after which Handle opens and closes pads as
 * device events arrive. Close releases whatever is left and is also run by the destructor.
 */
#include "engine/platform/desktop/gl/SdlGamepads.h"

#include <SDL.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Gamepads.h"

namespace engine::gl {
namespace {
// Buttons without a game control give nullopt; Handle still consumes their events.
std::optional<PadControl> ControlOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadControl::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadControl::B;
        case SDL_CONTROLLER_BUTTON_START:
            return PadControl::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadControl::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadControl::DpadRight;
        default:
            return std::nullopt;
    }
}
}  // namespace

SdlGamepads::~SdlGamepads() {
    Close();
}

bool SdlGamepads::Open() {
    if (started_) return true;
    // Without focus the game is frozen and ignores the pads anyway; hearing
    // them still keeps what is held right (a release while away would
    // otherwise be lost, leaving a button stuck down on return).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Gamepads are not available: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void SdlGamepads::Close() {
    // Pads are reported gone and closed before the subsystem that owns them shuts down. A second
    // Close finds an empty map and does nothing.
    for (auto& [id, pad] : open_) {
        Gamepads::Disconnected(id);
        SDL_GameControllerClose(pad);
    }
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

bool SdlGamepads::Handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added event, which is a device index, valid only for opening. The later
            // events carry the instance id, so that id is the map's key.
            SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
            if (!pad) {
                Log::Warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
                return true;
            }
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts opens of the same controller, so a repeated added event must give its
            // extra reference back.
            if (!open_.emplace(id, pad).second) {
                SDL_GameControllerClose(pad);  // already open: the count stays right
                return true;
            }
            const char* name = SDL_GameControllerName(pad);
            Gamepads::Connected(id, name ? name : "gamepad");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(ev.cdevice.which);
            // Removal of a pad that never opened, or is already gone, is consumed without telling
            // Gamepads.
            if (it == open_.end()) return true;
            Gamepads::Disconnected(it->first);
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadControl> c = ControlOf(ev.cbutton.button))
                Gamepads::Control(ev.cbutton.which, *c, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick's horizontal axis is used. SDL's 16-bit value is scaled so that
            // 32767 becomes 1.0 and 16384 about 0.5.
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                Gamepads::StickX(ev.caxis.which, float(ev.caxis.value) / 32767.0f);
            return true;
        default:
            return false;
    }
}

}  // namespace engine::gl
