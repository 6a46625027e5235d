#pragma once
// The GL entry points GlRenderer draws with: OpenGL 3.3 core on the desktop
// (Mesa's libOpenGL exports every core function, so they are called directly
// instead of through a loader), OpenGL ES 3.0 as WebGL 2 in a browser. The
// renderer keeps to what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <string_view>

namespace engine::gl {

// The first line of every shader: the one GLSL dialect the context takes.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// Logs and clears pending GL errors; `where` names the step. True when none.
bool CheckGlErrors(std::string_view where);

}  // namespace engine::gl
