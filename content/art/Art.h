#pragma once
// The game's procedural sprites, cached by name while something holds them:
// asking again for a sprite that is still held returns the same pointer, and
// a sprite nobody holds any more is freed. A sprite's texture draws its
// pixels when they are first read (the renderer's upload, usually), not when
// the sprite is made. Main thread only (the cache is not locked).
//
// Names known to Art::Sprite(name):
//   characters  "character_<id>", "character_<id>_hit"   id 0..19, 256x512, pivot bottom centre
//   player      "player_<look>"                            look 0..4, 256x512, pivot bottom centre
//   portraits   "representative_<id>", "profile_<id>"      256x256
//   album       "album_<id>_<index>" (index 0..2), "album_locked"   270x360
//   interface   "coin", "gold_icon", "heart", "heart_empty", "item", "star", "check", "lock",
//               "ad_icon", "badge", "close", "gallery_icon", "home_icon",
//               "tutorial_hand",
//               "button_green", "button_orange", "button_blue", "button_grey",
//               "panel", "panel_dark", "progress_back", "progress_fill",
//               "roulette_scale", "roulette_pointer", "sparkle",
//               "gallery_pattern" (repeats)
//   lane        "lane_floor", "finish_checker", "gate_good", "gate_bad", "obstacle",
//               "money_stack", "item_pickup", "sky"
#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace content {

class Art {
  public:
    static constexpr int kCharacterCount = 20;
    static constexpr int kPlayerLookCount = 5;
    static constexpr int kAlbumPictures = 3;

    // A target character standing, facing the camera; `hit` is the look while
    // the laser drains her. Out-of-range ids are logged and wrap into 0..19.
    static engine::SpritePtr CharacterSprite(int stackId, bool hit);
    // The standing character's shape in plain white, to be tinted: how the
    // gallery shows someone not met yet.
    static engine::SpritePtr SilhouetteSprite(int stackId);
    // The player's runner seen from behind; looks grow bolder with the index.
    // Out-of-range looks are clamped.
    static engine::SpritePtr PlayerSprite(int look);
    // Bust portrait for the end-of-run slots and the gallery cards.
    static engine::SpritePtr RepresentativeSprite(int stackId);
    // Round avatar for the profile view.
    static engine::SpritePtr ProfileSprite(int stackId);
    // One of the character's three album pictures (index 0..2).
    static engine::SpritePtr AlbumSprite(int stackId, int index);
    // The card shown for an album picture that is not unlocked yet.
    static engine::SpritePtr LockedAlbumSprite();
    // The roulette scale with one coloured zone per multiplier, left to right.
    // The default scale uses the roulette's default multipliers.
    static engine::SpritePtr RouletteScaleSprite(const std::vector<float>& multipliers);

    // Any sprite by its registry name (see the list above); empty and logged
    // when the name is unknown.
    static engine::SpritePtr Sprite(const std::string& name);
    // Every fixed name the registry answers (characters and albums included).
    static std::vector<std::string> Names();
    // Forgets every sprite (tests); later calls make new ones, while sprites
    // still held elsewhere live on.
    static void ClearCache();
    // Sprites of the cache that something still holds.
    static std::size_t LiveCount();

    // Art the home screen shows on its first frame: its interface pieces, the
    // lane's and the runner's first look.
    static std::vector<std::string> HomeScreenNames();
    // Keeps a sprite alive until ReleaseHeld (art drawn ahead of the screen
    // that will show it).
    static void Hold(engine::SpritePtr sprite);
    // Lets go of every held sprite: those no screen took are freed.
    static void ReleaseHeld();
};

}  // namespace content
