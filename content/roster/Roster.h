#pragma once
// The twenty collectable characters (stack ids 0..19): profile texts, the
// copies each album picture needs, and the procedural sprites that show them.
#include <array>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

class GirlInfo;
namespace engine {
class GameObject;
}

namespace content {

struct RosterEntry {
    int stackId;
    const char* name;
    int age;  // every character is an adult
    const char* birthday;
    int heightCm;
    const char* hobby;
    // Copies needed for album pictures 0, 1 and 2.
    std::array<int, 3> unlockCounts;
};

constexpr int kRosterSize = 20;

// All twenty, by stack id.
const std::vector<RosterEntry>& Roster();
// The entry for a stack id, or nullptr (logged) outside 0..19.
const RosterEntry* RosterEntryFor(int stackId);

// The text shown as the profile's last line: height and hobby.
std::string ProfileLine(const RosterEntry& entry);

// Copies the roster's texts, counts and sprites into `info`; false (logged)
// for an unknown stack id, leaving `info` as it was. The album pictures are
// the costly part of the art: without `withAlbum` they are left empty, for
// FillAlbumSprites to draw when they are first shown.
bool FillGirlInfo(GirlInfo& info, int stackId, bool withAlbum = true);
// Draws (or takes from the art cache) the three album pictures of `info`.
void FillAlbumSprites(GirlInfo& info, int stackId);
// Adds a filled GirlInfo to `object` (nullptr when the id or object is bad).
GirlInfo* AddGirlInfo(engine::GameObject* object, int stackId, bool withAlbum = true);

// Where the stack figure template of a character is registered.
std::string StackTemplatePath(int stackId);

// Registers one stack figure template per character (the figure that trails
// the player, carrying Player_Stack and the character's GirlInfo), builds an
// inactive reference copy of each under "RosterTemplates" and hands them, by
// stack id, to the scene's StackManager. Logged and skipped without one.
void RegisterRoster();

// The sprite lists the interface holds, indexed by stack id.
std::vector<engine::SpritePtr> RepresentativeSprites();
std::vector<engine::SpritePtr> HitSprites();
std::vector<engine::SpritePtr> NonHitSprites();

}  // namespace content
