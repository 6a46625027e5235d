// The browser window's recording. A script's input is not sent in through
// the page's events: it reaches the game directly, as headless, and the
// recorder takes it from the script.
#include "app/lib/record/WindowRecording.h"

#include "engine/platform/web/gl/Window.h"

namespace app {

void RecordWindowInput(engine::gl::Window& window, Recorder& recorder) {
    window.SetInputObserver(RecordInput(recorder));
}

bool RouteScriptThroughWindow(engine::gl::Window&, ScriptHooks& hooks, bool) {
    // The page sizes the canvas; the window follows it every frame.
    hooks.window = [](int, int) {};
    hooks.screen = [](int, int, float) {};
    return false;
}

}  // namespace app
