#pragma once
// Drawing routines for people: the twenty target characters and the player's
// runner. They draw in a 256 x 512 "figure space" (feet on y = 500, centred on
// x = 128); callers place the figure with Canvas::SetTransform.
#include "content/art/Canvas.h"

namespace content {

enum class HairStyle { Long, Ponytail, Bob, Bun, Curly, Pixie, Braid, Wavy };
enum class Outfit { TeeJeans, Hoodie, Dress, Blazer, SweaterSkirt, Overalls, Jacket, SunDress };
enum class Accessory { None, Glasses, Scarf, Headband, Earrings, Beret };

struct CharacterLook {
    engine::Color skin;
    engine::Color hair;
    HairStyle hairStyle;
    Outfit outfit;
    engine::Color top;
    engine::Color bottom;
    engine::Color shoes;
    Accessory accessory;
    engine::Color accent;  // accessory colour, portrait backgrounds
};

// The roster's looks; the id wraps into 0..19.
const CharacterLook& LookFor(int stackId);

struct FigureOptions {
    bool hit = false;     // being drained: glow, tint, sparkles, delighted face
    bool summer = false;  // beach clothes: sundress and sun hat
    bool shadow = true;   // ground shadow under the feet
};

// A standing character facing the viewer.
void DrawCharacter(Canvas& canvas, const CharacterLook& look, const FigureOptions& options);
// The hit look built on an already drawn not-hit figure (`base`, same size and
// transform): far cheaper than drawing the figure again.
void DrawCharacterHit(Canvas& canvas, const CharacterLook& look, const Canvas& base);
// The player's runner from behind; `look` 0..4 grows bolder.
void DrawPlayer(Canvas& canvas, int look);

}  // namespace content
