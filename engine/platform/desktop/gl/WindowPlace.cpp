/*
 * Settles the place first, then the size: the first display showing at least 64 by 64 pixels of
 * the wanted rectangle keeps the asked-for position and supplies the usable area the size must
 * fit.
 */
#include "engine/platform/desktop/gl/WindowPlace.h"

#include <SDL.h>

#include <algorithm>

namespace engine::gl {

WindowPlace PlaceWindow(const WindowOptions& o) {
    WindowPlace p;
    p.x = p.y = SDL_WINDOWPOS_CENTERED;
    p.width = std::max(o.width, 1);
    p.height = std::max(o.height, 1);
    int display = -1;
    if (o.position) {
        for (int i = 0; i < SDL_GetNumVideoDisplays() && display < 0; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) != 0) continue;
            const SDL_Rect want{o.position->x, o.position->y, p.width, p.height};
            SDL_Rect seen;
            if (SDL_IntersectRect(&r, &want, &seen) && seen.w >= 64 && seen.h >= 64) display = i;
        }
        if (display >= 0) {
            p.x = o.position->x;
            p.y = o.position->y;
        }
    }
    SDL_Rect usable;
    // Without a chosen display, display 0 sets the limit; if the query fails, the size stays as
    // asked.
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) == 0 && usable.w > 0 &&
        usable.h > 0 && (p.width > usable.w || p.height > usable.h)) {
        // Shrunk to fit, keeping the window's shape.
        const double k = std::min(double(usable.w) / p.width, double(usable.h) / p.height);
        // With 720 usable rows, 540x960 gets k = 0.75 and becomes 405x720.
        p.width = std::max(1, int(p.width * k));
        p.height = std::max(1, int(p.height * k));
    }
    return p;
}

}  // namespace engine::gl
