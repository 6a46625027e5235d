#pragma once
// The window's side of recording: the window's input into the recorder, and
// a script's input into the window's own event queue, so that scripted input
// reaches the game (and the recording) the way a mouse or a keyboard does.
#include "app/lib/Script.h"

namespace engine::gl {
class Window;
}

namespace app {

class Recorder;

// Records every input the window hands to the game.
void RecordWindowInput(engine::gl::Window& window, Recorder& recorder);
// Makes the script's `window` lines resize the window and, with `input`, its
// pointer, touch, key and focus lines arrive as the window's events (they
// reach the game one frame later, as real ones pumped at the start of the
// next frame).
void RouteScriptThroughWindow(engine::gl::Window& window, ScriptHooks& hooks, bool input);

}  // namespace app
