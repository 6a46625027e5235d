/*
 * Holds the fixed table of characters and turns its rows into the objects and sprites the game
 * uses. The stack id is the key throughout: it is the row's index, the number in the template path
 * and the position in each list handed out. RosterEntryFor is the checked way in, and the profile
 * functions go through it before they write anything. RegisterRoster registers the figure builders
 * first and then loads them again by path to fill the StackManager.
 */
#include "content/roster/Roster.h"

#include "content/art/Art.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/data/GirlInfo.h"
#include "game/manager/Player_Stack.h"
#include "game/manager/StackManager.h"

namespace {
constexpr engine::Logger kLog{"Roster"};
}  // namespace

namespace content {
namespace {

// Later characters join the stages later and ask for more copies. A won run
// brings home about fifteen copies, so the whole album (about 2,700 copies)
// takes a player who wins every run some five hours.
const std::vector<RosterEntry> kRoster = {
    {0, "Mia", 23, "March 14", 165, "Baking lemon tarts", {8, 20, 40}},
    {1, "Zoe", 25, "July 2", 170, "Street dance", {9, 22, 44}},
    {2, "Lena", 22, "September 21", 162, "Sketching in cafes", {10, 24, 48}},
    {3, "Amara", 27, "January 30", 174, "Marathon running", {11, 26, 52}},
    {4, "Clara", 24, "October 8", 160, "Collecting vinyl records", {12, 28, 56}},
    {5, "Hana", 21, "May 5", 158, "Growing tomatoes", {13, 30, 60}},
    {6, "Nadia", 29, "December 12", 172, "Rock climbing", {14, 32, 64}},
    {7, "Sakura", 23, "April 1", 163, "Karaoke nights", {15, 34, 68}},
    {8, "Elena", 31, "August 17", 168, "Chess tournaments", {16, 36, 72}},
    {9, "Ivy", 26, "February 9", 166, "Painting murals", {17, 38, 76}},
    {10, "Rosa", 28, "June 24", 164, "Salsa classes", {18, 40, 80}},
    {11, "Imani", 24, "November 3", 171, "Playing the cello", {19, 42, 84}},
    {12, "Yuna", 22, "March 28", 159, "Photography walks", {20, 44, 88}},
    {13, "Priya", 30, "September 5", 167, "Board game evenings", {21, 46, 92}},
    {14, "Freya", 25, "January 11", 175, "Snowboarding", {22, 48, 96}},
    {15, "Luna", 21, "July 19", 161, "Stargazing", {23, 50, 100}},
    {16, "Sofia", 33, "May 22", 169, "Cooking pasta from scratch", {24, 52, 104}},
    {17, "Aiko", 27, "October 30", 157, "Origami", {25, 54, 108}},
    {18, "Grace", 26, "December 25", 173, "Volunteering at the shelter", {26, 56, 112}},
    {19, "Maya", 34, "August 2", 166, "Surfing at sunrise", {27, 58, 116}},
};

}  // namespace

const std::vector<RosterEntry>& Roster() {
    return kRoster;
}

// Uses the id directly as an index, which holds only while the table's rows stay in id order
// without gaps. With twenty rows, 0 to 19 pass, while -1 and 20 are logged and give nullptr.
const RosterEntry* RosterEntryFor(int stackId) {
    if (stackId < 0 || stackId >= int(kRoster.size())) {
        kLog.Warning("no character with stack id " + std::to_string(stackId));
        return nullptr;
    }
    return &kRoster[std::size_t(stackId)];
}

// For the first row this gives "165 cm / Baking lemon tarts".
std::string ProfileLine(const RosterEntry& entry) {
    return std::to_string(entry.heightCm) + " cm / " + entry.hobby;
}

void FillAlbumSprites(GirlInfo& info, int stackId) {
    if (!RosterEntryFor(stackId)) return;
    for (int s = 0; s < GirlInfo::kAlbumPictureCount; ++s)
        info.albumSprites[std::size_t(s)] = Art::AlbumSprite(stackId, s);
}

// The lookup comes first, so a bad id returns before any field is written. Stages 1 to 3 take
// counts 0 to 2: id 0 gets 8, 20 and 40.
bool FillGirlInfo(GirlInfo& info, int stackId, bool withAlbum) {
    const RosterEntry* entry = RosterEntryFor(stackId);
    if (!entry) return false;
    info.representativeSprite = Art::RepresentativeSprite(stackId);
    info.profileSprite = Art::ProfileSprite(stackId);
    if (withAlbum) FillAlbumSprites(info, stackId);
    info.unlockCountStage1 = entry->unlockCounts[0];
    info.unlockCountStage2 = entry->unlockCounts[1];
    info.unlockCountStage3 = entry->unlockCounts[2];
    info.girlName = entry->name;
    info.girlAge = std::to_string(entry->age);
    info.girlBirthday = entry->birthday;
    // This field carries the height and hobby line.
    info.girlbwh = ProfileLine(*entry);
    return true;
}

GirlInfo* AddGirlInfo(engine::GameObject* object, int stackId, bool withAlbum) {
    if (!object) {
        kLog.Warning("no object to carry the profile of stack id " + std::to_string(stackId));
        return nullptr;
    }
    // Checked before the component is added, so a bad id leaves no empty record on the object and
    // the result of FillGirlInfo needs no check.
    if (!RosterEntryFor(stackId)) return nullptr;
    GirlInfo* info = object->AddComponent<GirlInfo>();
    FillGirlInfo(*info, stackId, withAlbum);
    return info;
}

// Registration, loading and each figure's sourceTemplate all take the path from here, so they
// agree on it; id 7 gives Resources/Prefab/Stack/Stack_7.
std::string StackTemplatePath(int stackId) {
    return "Resources/Prefab/Stack/Stack_" + std::to_string(stackId);
}

namespace {

// A trailing figure is a little smaller than the runner, so six fit behind her.
constexpr float kFigureScale = 0.7f;

engine::GameObject* BuildFigure(int stackId, engine::Transform* parent) {
    engine::BuildScope scope;
    engine::GameObject* root =
        engine::GameObject::Create("Stack_" + std::to_string(stackId), parent);
    root->AddComponent<Player_Stack>()->sourceTemplate = engine::Prefab(StackTemplatePath(stackId));
    // The trailing figure's record serves the end-of-run portrait only.
    AddGirlInfo(root, stackId, false);
    engine::GameObject* model = engine::GameObject::Create("Model", &root->transform());
    // The scale sits on the child, so the root keeps its own scale and anything else placed under
    // it is not shrunk.
    model->transform().SetLocalScale(glm::vec3(kFigureScale));
    model->AddComponent<engine::SpriteRenderer>()->SetSprite(Art::CharacterSprite(stackId, false));
    return root;
}

}  // namespace

void RegisterRoster() {
    for (const auto& e : kRoster) {
        const int id = e.stackId;
        engine::Resources::RegisterTemplate(StackTemplatePath(id), [id](engine::Transform* parent) {
            return BuildFigure(id, parent);
        });
    }
    StackManager* stacks = StackManager::Existing();
    if (!stacks) {
        kLog.Warning(
            "no StackManager in the scene; the figure templates are "
            "registered but not handed over");
        return;
    }
    // The references live under an inactive holder: never drawn, never updated.
    engine::GameObject* holder = engine::GameObject::Create("RosterTemplates");
    // Switched off before the copies are made, so none of them is active under it even for a
    // moment.
    holder->SetActive(false);
    // Emptied first: the list is indexed by stack id, and appending to old entries would shift the
    // new indices by their number.
    stacks->player_stacks.clear();
    for (const auto& e : kRoster) {
        engine::GameObject* figure = engine::Instantiate(
            engine::Resources::LoadTemplate(StackTemplatePath(e.stackId)), &holder->transform());
        // A copy that fails still takes its slot as nullptr; otherwise a missing id 3 would move
        // id 4 to index 3.
        stacks->player_stacks.push_back(figure ? figure->GetComponent<Player_Stack>() : nullptr);
    }
}

std::vector<engine::SpritePtr> RepresentativeSprites() {
    std::vector<engine::SpritePtr> out;
    for (const auto& e : kRoster) out.push_back(Art::RepresentativeSprite(e.stackId));
    return out;
}

// The flag selects the hit look; rows are visited in table order, so index and stack id match.
std::vector<engine::SpritePtr> HitSprites() {
    std::vector<engine::SpritePtr> out;
    for (const auto& e : kRoster) out.push_back(Art::CharacterSprite(e.stackId, true));
    return out;
}

std::vector<engine::SpritePtr> NonHitSprites() {
    std::vector<engine::SpritePtr> out;
    for (const auto& e : kRoster) out.push_back(Art::CharacterSprite(e.stackId, false));
    return out;
}

}  // namespace content
