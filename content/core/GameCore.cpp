/*
 * Assembles the game scene's managers in order: a progress store if none is live, the flow
 * manager, then the stack counter.
 */
#include "content/core/GameCore.h"

#include "content/art/Art.h"
#include "engine/core/GameObject.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/StackManager.h"

namespace content {

void BuildGameCore() {
    // The store loads the save when it is created, before anything reads it.
    if (!DataManager::Instance())
        engine::GameObject::Create("DataManager")->AddComponent<DataManager>();

    engine::BuildScope scope;
    // Bands are added in table order, by rising minLevel, each with the sprite for its look; level
    // 12 belongs to the band starting at 10.
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    for (const PlayerLookBand& band : kPlayerLookBands)
        game->levelImageSettings.push_back({band.minLevel, Art::PlayerSprite(band.look)});
    game->punchScaleDuration = 0.3f;
    game->punchScaleAmount = 0.05f;

    auto* stack = engine::GameObject::Create("StackManager")->AddComponent<StackManager>();
    stack->stack_distance_z = 0.75f;
    stack->stack_distance_x = 0.5f;
}

}  // namespace content
