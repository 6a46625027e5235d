#pragma once
// The application icon: the runner's lane seen from behind, the twin beam
// locked on a target ahead, on the game's purple. Drawn in 256 units, so one
// routine gives every size the desktop asks for.
#include "content/art/Canvas.h"

namespace content {

// Fills a square canvas of any size with the icon.
void DrawAppIcon(Canvas& canvas);

}  // namespace content
