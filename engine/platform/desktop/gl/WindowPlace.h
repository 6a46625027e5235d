#pragma once
// Where a new window goes on the desktop: the asked-for place when a display
// still shows enough of the window there (a screen may have been unplugged
// since), else centred; the size no larger than the display's usable area,
// so the title bar and the bottom of the picture stay on screen.
#include "engine/platform/desktop/gl/Window.h"

namespace engine::gl {

struct WindowPlace {
    int x = 0, y = 0, width = 1, height = 1;
};
// x and y may be SDL's "centred" position.
WindowPlace PlaceWindow(const WindowOptions& options);

}  // namespace engine::gl
