#pragma once
// OpenGL 3.3 core entry points. Mesa's libOpenGL exports every core function,
// so they are called directly instead of through a loader.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string_view>

namespace engine::gl {

// Logs and clears pending GL errors; `where` names the step. True when none.
bool CheckGlErrors(std::string_view where);

}  // namespace engine::gl
