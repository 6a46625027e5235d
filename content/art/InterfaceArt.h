#pragma once
// Interface icons, buttons, panels and the lane's textures, each a recipe
// with its own size so the cache can draw it on first use.
#include <string>
#include <vector>

#include "content/art/Canvas.h"

namespace content {

struct PieceRecipe {
    const char* name;
    int width;
    int height;
    void (*draw)(Canvas&);
    engine::TextureWrap wrap;
};

// Every fixed interface and lane piece, in a stable order.
const std::vector<PieceRecipe>& PieceRecipes();

// A padlock `size` pixels tall centred on `centre`.
void DrawLock(Canvas& canvas, glm::vec2 centre, float size);
// The roulette scale: one zone per multiplier, labelled "x<m>".
void DrawRouletteScale(Canvas& canvas, const std::vector<float>& multipliers);
// "x2", "x2.5": the multiplier with at most one decimal.
std::string MultiplierLabel(float multiplier);

}  // namespace content
