/*
 * Hands out the game's pictures by name, drawing each one in code. The public methods bring an id
 * into range, build a canonical name from it and pass that to Cached with a draw function, which
 * runs only once the texture's pixels are wanted. Art::Sprite works the other way, parsing a name
 * back to the method that makes it. The name table holds weak pointers, so a sprite lives as long
 * as its callers keep it, or until ReleaseHeld if it was given to Hold. The table and the held
 * list are shared statics without a lock, so calls belong on one thread.
 */
#include "content/art/Art.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "content/art/Canvas.h"
#include "content/art/InterfaceArt.h"
#include "content/art/PeopleArt.h"
#include "content/art/SceneArt.h"
#include "engine/core/Log.h"

namespace {
constexpr engine::Logger kLog{"Art"};
}  // namespace

namespace content {
namespace {

constexpr int kFigureWidth = 256;
constexpr int kFigureHeight = 512;
// A figure is one world unit wide and two tall.
constexpr float kFigurePixelsPerUnit = 256.0f;

// What is on show, by name. The cache holds no picture alive: a sprite lives
// while a screen holds it, and its pixels only once something reads them.
std::unordered_map<std::string, std::weak_ptr<engine::Sprite>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<engine::Sprite>> cache;
    return cache;
}

// Null means either an unknown name or one whose sprite has died; a dead entry is erased on the
// way. lock() tests and takes ownership in one step, so the sprite cannot expire between the check
// and the return.
engine::SpritePtr Find(const std::string& name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it == cache.end()) return nullptr;
    if (engine::SpritePtr sprite = it->second.lock()) return sprite;
    cache.erase(it);
    return nullptr;
}

// Returns the live sprite of that name, or makes one whose texture draws
// itself with `draw` when first read.
engine::SpritePtr Cached(const std::string& name, int width, int height, glm::vec2 pivot,
                         float pixelsPerUnit, engine::TextureWrap wrap,
                         std::function<void(Canvas&)> draw) {
    // A hit ignores the other arguments, so a name must encode everything its picture depends on.
    if (engine::SpritePtr found = Find(name)) return found;
    auto texture = std::make_shared<engine::Texture>(width, height, name);
    texture->SetWrap(wrap);
    // This closure runs after Cached has returned, so it owns its copies of the size and the draw
    // function. Draw functions passed in must likewise capture by value, as the ones below do.
    texture->SetSource([width, height, draw = std::move(draw)](engine::Texture& t) {
        Canvas canvas(width, height);
        draw(canvas);
        canvas.WriteTo(t);
    });
    auto sprite = std::make_shared<engine::Sprite>(
        texture, engine::PixelRect{0, 0, float(width), float(height)}, pivot, pixelsPerUnit, name);
    auto& cache = Cache();
    // Each miss sweeps out the dead entries, so the table does not keep growing with names no
    // longer shown.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    // Only a weak reference is stored; the returned pointer is the sprite's sole owner, and
    // dropping it destroys the sprite.
    cache[name] = sprite;
    return sprite;
}

int CheckedId(int stackId, const char* what) {
    if (stackId >= 0 && stackId < Art::kCharacterCount) return stackId;
    // The remainder of a negative number is negative in C++, hence the added count and second
    // remainder. With 20 characters, -1 gives -1, then 19, and stays 19; 23 gives 3, then 23, then
    // 3.
    int wrapped = ((stackId % Art::kCharacterCount) + Art::kCharacterCount) % Art::kCharacterCount;
    kLog.Warning(std::string(what) + " for stack id " + std::to_string(stackId) +
                 " is out of range 0-19; using " + std::to_string(wrapped));
    return wrapped;
}

// True when `name` matches `format` (ending in %n) exactly, digits and all.
bool ParseIndexed(const std::string& name, const char* format, int* a, int* b = nullptr) {
    // %n stores how many characters were read, and only if all before it matched, so a mismatch
    // leaves -1. "character_3_hit" against "character_%d%n" stores 11 while the name has 15, so it
    // is refused, although `a` has already been written.
    int used = -1;
    if (b)
        std::sscanf(name.c_str(), format, a, b, &used);
    else
        std::sscanf(name.c_str(), format, a, &used);
    return used == int(name.size());
}

}  // namespace

engine::SpritePtr Art::CharacterSprite(int stackId, bool hit) {
    int id = CheckedId(stackId, "character sprite");
    // Named after the wrapped id, so with 20 characters ids 3 and 23 share one sprite.
    std::string name = "character_" + std::to_string(id) + (hit ? "_hit" : "");
    return Cached(name, kFigureWidth, kFigureHeight, {0.5f, 0.0f}, kFigurePixelsPerUnit,
                  engine::TextureWrap::Clamp, [id, hit](Canvas& c) {
                      if (!hit) {
                          DrawCharacter(c, LookFor(id), {});
                          return;
                      }
                      // The hit look is built on the plain one.
                      Canvas base(kFigureWidth, kFigureHeight);
                      DrawCharacter(base, LookFor(id), {});
                      DrawCharacterHit(c, LookFor(id), base);
                  });
}

engine::SpritePtr Art::PlayerSprite(int look) {
    // Looks are clamped to the nearest end, whereas stack ids wrap round.
    int clamped = std::clamp(look, 0, kPlayerLookCount - 1);
    if (clamped != look)
        kLog.Warning("player look " + std::to_string(look) + " is out of range; using " +
                     std::to_string(clamped));
    return Cached("player_" + std::to_string(clamped), kFigureWidth, kFigureHeight, {0.5f, 0.0f},
                  kFigurePixelsPerUnit, engine::TextureWrap::Clamp,
                  [clamped](Canvas& c) { DrawPlayer(c, clamped); });
}

// Both portraits are cut from one bust.
engine::SpritePtr Portrait(int id, bool representative) {
    // Expects an id already checked. The two kinds have separate names, so each is cached by
    // itself and draws its own bust.
    std::string name = (representative ? "representative_" : "profile_") + std::to_string(id);
    return Cached(name, kPortraitSize, kPortraitSize, {0.5f, 0.5f}, 100.0f,
                  engine::TextureWrap::Clamp, [id, representative](Canvas& c) {
                      Canvas bust(kPortraitSize, kPortraitSize);
                      DrawBust(bust, id);
                      if (representative)
                          DrawRepresentative(c, id, bust);
                      else
                          DrawProfile(c, id, bust);
                  });
}

engine::SpritePtr Art::SilhouetteSprite(int stackId) {
    int id = CheckedId(stackId, "silhouette sprite");
    return Cached("silhouette_" + std::to_string(id), kFigureWidth, kFigureHeight, {0.5f, 0.0f},
                  kFigurePixelsPerUnit, engine::TextureWrap::Clamp, [id](Canvas& c) {
                      // Same drawing, size and pivot as the plain character, so the two line up
                      // when one replaces the other.
                      DrawCharacter(c, LookFor(id), {});
                      c.Flatten(engine::Color::White());
                  });
}

engine::SpritePtr Art::RepresentativeSprite(int stackId) {
    return Portrait(CheckedId(stackId, "representative sprite"), true);
}

engine::SpritePtr Art::ProfileSprite(int stackId) {
    return Portrait(CheckedId(stackId, "profile sprite"), false);
}

engine::SpritePtr Art::AlbumSprite(int stackId, int index) {
    int id = CheckedId(stackId, "album sprite");
    int picture = std::clamp(index, 0, kAlbumPictures - 1);
    if (picture != index)
        kLog.Warning("album picture " + std::to_string(index) + " is out of range 0-2; using " +
                     std::to_string(picture));
    return Cached("album_" + std::to_string(id) + "_" + std::to_string(picture), kAlbumWidth,
                  kAlbumHeight, {0.5f, 0.5f}, 100.0f, engine::TextureWrap::Clamp,
                  [id, picture](Canvas& c) { DrawAlbum(c, id, picture); });
}

engine::SpritePtr Art::LockedAlbumSprite() {
    return Cached("album_locked", kAlbumWidth, kAlbumHeight, {0.5f, 0.5f}, 100.0f,
                  engine::TextureWrap::Clamp, [](Canvas& c) { DrawLockedAlbum(c); });
}

engine::SpritePtr Art::RouletteScaleSprite(const std::vector<float>& multipliers) {
    std::string name = "roulette_scale";
    const std::vector<float> defaults = {2.0f, 2.5f, 3.0f, 2.5f, 2.0f};
    // The default scale keeps the bare name, the one Art::Sprite can rebuild. Other scales add
    // their labels after a colon, and Art::Sprite finds those only while they are alive.
    if (multipliers != defaults) {
        name += ":";
        for (float m : multipliers) name += MultiplierLabel(m);
    }
    return Cached(name, 720, 128, {0.5f, 0.5f}, 100.0f, engine::TextureWrap::Clamp,
                  [multipliers](Canvas& c) { DrawRouletteScale(c, multipliers); });
}

engine::SpritePtr Art::Sprite(const std::string& name) {
    // Live sprites come first, which also covers names that no pattern below can rebuild.
    if (engine::SpritePtr found = Find(name)) return found;
    int a = 0, b = 0;
    // Each pattern must match the whole name, so their order does not change the result. Numbers
    // out of range are corrected by the method called: with 20 characters, "character_23" returns
    // the sprite cached as "character_3".
    if (ParseIndexed(name, "character_%d_hit%n", &a)) return CharacterSprite(a, true);
    if (ParseIndexed(name, "character_%d%n", &a)) return CharacterSprite(a, false);
    if (ParseIndexed(name, "silhouette_%d%n", &a)) return SilhouetteSprite(a);
    if (ParseIndexed(name, "player_%d%n", &a)) return PlayerSprite(a);
    if (ParseIndexed(name, "representative_%d%n", &a)) return RepresentativeSprite(a);
    if (ParseIndexed(name, "profile_%d%n", &a)) return ProfileSprite(a);
    if (name == "album_locked") return LockedAlbumSprite();
    if (ParseIndexed(name, "album_%d_%d%n", &a, &b)) return AlbumSprite(a, b);
    if (name == "roulette_scale") return RouletteScaleSprite({2.0f, 2.5f, 3.0f, 2.5f, 2.0f});
    for (const PieceRecipe& r : PieceRecipes()) {
        if (name == r.name)
            return Cached(name, r.width, r.height, {0.5f, 0.5f}, 100.0f, r.wrap, r.draw);
    }
    kLog.Warning("no sprite is named '" + name + "'");
    return nullptr;
}

// Lists names Art::Sprite can make, without making any of them.
std::vector<std::string> Art::Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kCharacterCount; ++i) {
        std::string id = std::to_string(i);
        names.push_back("character_" + id);
        names.push_back("character_" + id + "_hit");
        names.push_back("silhouette_" + id);
        names.push_back("representative_" + id);
        names.push_back("profile_" + id);
        for (int k = 0; k < kAlbumPictures; ++k)
            names.push_back("album_" + id + "_" + std::to_string(k));
    }
    names.push_back("album_locked");
    for (int i = 0; i < kPlayerLookCount; ++i) names.push_back("player_" + std::to_string(i));
    for (const PieceRecipe& r : PieceRecipes()) names.push_back(r.name);
    return names;
}

// Forgets the names only. Sprites still held elsewhere live on, but the next request for such a
// name makes a second sprite.
void Art::ClearCache() {
    Cache().clear();
}

std::vector<std::string> Art::HomeScreenNames() {
    // What the home screen and the lane behind it show before anything is
    // pressed; the rest waits for its own screen.
    return {"panel",        "panel_dark", "button_green", "button_orange",  "button_blue",
            "coin",         "gold_icon",  "star",         "ad_icon",        "home_icon",
            "gallery_icon", "sky",        "lane_floor",   "finish_checker", "gate_good",
            "gate_bad",     "obstacle",   "money_stack",  "item_pickup",    "player_0"};
}

namespace {
// The strong counterpart of the cache: sprites made ahead of use stay alive here until a screen
// takes them.
std::vector<engine::SpritePtr>& Held() {
    static std::vector<engine::SpritePtr> held;
    return held;
}
}  // namespace

// Null is ignored, so the result of a failed lookup can be passed straight in.
void Art::Hold(engine::SpritePtr sprite) {
    if (sprite) Held().push_back(std::move(sprite));
}

// Sprites that someone else also holds survive this; the rest are destroyed here, and their cache
// entries expire.
void Art::ReleaseHeld() {
    Held().clear();
}

// The table's size would count too many, since expired entries stay until a lookup or a miss
// removes them.
std::size_t Art::LiveCount() {
    std::size_t live = 0;
    for (const auto& [name, sprite] : Cache()) live += sprite.expired() ? 0 : 1;
    return live;
}

}  // namespace content
