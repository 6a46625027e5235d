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

namespace content {
namespace {

constexpr int kFigureWidth = 256;
constexpr int kFigureHeight = 512;
// A figure is one world unit wide and two tall.
constexpr float kFigurePixelsPerUnit = 256.0f;

std::unordered_map<std::string, engine::SpritePtr>& Cache() {
    static std::unordered_map<std::string, engine::SpritePtr> cache;
    return cache;
}

// Returns the cached sprite or draws, wraps and caches it.
engine::SpritePtr Cached(const std::string& name, int width, int height, glm::vec2 pivot,
                         float pixelsPerUnit, engine::TextureWrap wrap,
                         const std::function<void(Canvas&)>& draw) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Canvas canvas(width, height);
    draw(canvas);
    engine::TexturePtr texture = canvas.ToTexture(name);
    texture->SetWrap(wrap);
    auto sprite = std::make_shared<engine::Sprite>(
        texture, engine::PixelRect{0, 0, float(width), float(height)}, pivot, pixelsPerUnit, name);
    cache.emplace(name, sprite);
    return sprite;
}

int CheckedId(int stackId, const char* what) {
    if (stackId >= 0 && stackId < Art::kCharacterCount) return stackId;
    int wrapped = ((stackId % Art::kCharacterCount) + Art::kCharacterCount) % Art::kCharacterCount;
    engine::Log::Warning(std::string("Art: ") + what + " for stack id " + std::to_string(stackId) +
                         " is out of range 0-19; using " + std::to_string(wrapped));
    return wrapped;
}

// True when `name` matches `format` (ending in %n) exactly, digits and all.
bool ParseIndexed(const std::string& name, const char* format, int* a, int* b = nullptr) {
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
    std::string name = "character_" + std::to_string(id);
    std::string hitName = name + "_hit";
    auto& cache = Cache();
    if (auto it = cache.find(hit ? hitName : name); it != cache.end()) return it->second;
    // The hit look is built on the plain one, so both are drawn together.
    Canvas base(kFigureWidth, kFigureHeight);
    DrawCharacter(base, LookFor(id), {});
    auto make = [&](const std::string& spriteName, bool hitLook) {
        return Cached(spriteName, kFigureWidth, kFigureHeight, {0.5f, 0.0f}, kFigurePixelsPerUnit,
                      engine::TextureWrap::Clamp, [&](Canvas& c) {
                          if (hitLook)
                              DrawCharacterHit(c, LookFor(id), base);
                          else
                              c.Draw(base, 0, 0);
                      });
    };
    engine::SpritePtr plain = make(name, false);
    engine::SpritePtr lit = make(hitName, true);
    return hit ? lit : plain;
}

engine::SpritePtr Art::PlayerSprite(int look) {
    int clamped = std::clamp(look, 0, kPlayerLookCount - 1);
    if (clamped != look)
        engine::Log::Warning("Art: player look " + std::to_string(look) +
                             " is out of range; using " + std::to_string(clamped));
    return Cached("player_" + std::to_string(clamped), kFigureWidth, kFigureHeight, {0.5f, 0.0f},
                  kFigurePixelsPerUnit, engine::TextureWrap::Clamp,
                  [clamped](Canvas& c) { DrawPlayer(c, clamped); });
}

// Both portraits come from one bust, so they are drawn together.
engine::SpritePtr Portrait(int id, bool representative) {
    std::string repName = "representative_" + std::to_string(id);
    std::string profileName = "profile_" + std::to_string(id);
    auto& cache = Cache();
    const std::string& wanted = representative ? repName : profileName;
    if (auto it = cache.find(wanted); it != cache.end()) return it->second;
    Canvas bust(kPortraitSize, kPortraitSize);
    DrawBust(bust, id);
    auto make = [&](const std::string& name, bool rep) {
        return Cached(name, kPortraitSize, kPortraitSize, {0.5f, 0.5f}, 100.0f,
                      engine::TextureWrap::Clamp, [&](Canvas& c) {
                          if (rep)
                              DrawRepresentative(c, id, bust);
                          else
                              DrawProfile(c, id, bust);
                      });
    };
    engine::SpritePtr rep = make(repName, true);
    engine::SpritePtr profile = make(profileName, false);
    return representative ? rep : profile;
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
        engine::Log::Warning("Art: album picture " + std::to_string(index) +
                             " is out of range 0-2; using " + std::to_string(picture));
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
    if (multipliers != defaults) {
        name += ":";
        for (float m : multipliers) name += MultiplierLabel(m);
    }
    return Cached(name, 720, 128, {0.5f, 0.5f}, 100.0f, engine::TextureWrap::Clamp,
                  [multipliers](Canvas& c) { DrawRouletteScale(c, multipliers); });
}

engine::SpritePtr Art::Sprite(const std::string& name) {
    if (auto it = Cache().find(name); it != Cache().end()) return it->second;
    int a = 0, b = 0;
    if (ParseIndexed(name, "character_%d_hit%n", &a)) return CharacterSprite(a, true);
    if (ParseIndexed(name, "character_%d%n", &a)) return CharacterSprite(a, false);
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
    engine::Log::Warning("Art: no sprite is named '" + name + "'");
    return nullptr;
}

std::vector<std::string> Art::Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kCharacterCount; ++i) {
        std::string id = std::to_string(i);
        names.push_back("character_" + id);
        names.push_back("character_" + id + "_hit");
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

void Art::ClearCache() {
    Cache().clear();
}

}  // namespace content
