// The baseline of the web start-up figure: a page that makes a WebGL 2
// context and clears it once, built and loaded as the game is.
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {
void Draw(void*) {
    glClearColor(0.07f, 0.055f, 0.14f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM(if (Module.onFrame) Module.onFrame(1););
    emscripten_cancel_main_loop();
}
}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) return 1;
    emscripten_webgl_make_context_current(ctx);
    emscripten_set_main_loop_arg(&Draw, nullptr, 0, 1);
    return 0;
}
