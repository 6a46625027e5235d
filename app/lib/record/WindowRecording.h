#pragma once
// The window's side of recording: the window's input into the recorder, and
// a script's input into the window's own event queue, so that scripted input
// reaches the game (and the recording) the way a mouse or a keyboard does.
// The SDL and browser halves live in desktop/ and web/.
#include <functional>

#include "app/lib/Script.h"
#include "engine/gl/Letterbox.h"

namespace engine::gl {
class Window;
}

namespace app {

class Recorder;

// An input observer for a window that records what it is told of.
std::function<void(const engine::gl::WindowInput&)> RecordInput(Recorder& recorder);
// Records every input the window hands to the game.
void RecordWindowInput(engine::gl::Window& window, Recorder& recorder);
// Makes the script's `window` lines resize the window and, with `input`, its
// pointer, touch, key and focus lines arrive as the window's events (they
// reach the game one frame later, as real ones pumped at the start of the
// next frame). True when the input goes through the window; false leaves
// the input hooks as they were.
bool RouteScriptThroughWindow(engine::gl::Window& window, ScriptHooks& hooks, bool input);

}  // namespace app
