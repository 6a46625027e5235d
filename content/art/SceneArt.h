#pragma once
// Pictures built around a character: portraits and the three album scenes.
#include "content/art/Canvas.h"

namespace content {

constexpr int kPortraitSize = 256;
constexpr int kAlbumWidth = 270;
constexpr int kAlbumHeight = 360;

// The character's head and shoulders on a transparent square, shared by the
// two portraits below.
void DrawBust(Canvas& canvas, int stackId);
// Head-and-shoulders bust (from DrawBust, same size) on a rounded card.
void DrawRepresentative(Canvas& canvas, int stackId, const Canvas& bust);
// Round avatar with a ring.
void DrawProfile(Canvas& canvas, int stackId, const Canvas& bust);
// Album picture `index`: 0 a park by day, 1 a café, 2 a beach at sunset.
void DrawAlbum(Canvas& canvas, int stackId, int index);
// The face-down card of a picture not unlocked yet.
void DrawLockedAlbum(Canvas& canvas);

}  // namespace content
