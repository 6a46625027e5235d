/*
 * Queues textures for an early draw at two moments: once per stay in the GameEnd state, and in the
 * Main state when the set of stack ids on the lane changes. Both paths end in Request, which drops
 * textures that need no early draw. The Main path also hands the crew view its looks.
 */
#include "game/feel/RunArtAhead.h"

#include "engine/core/GameObject.h"
#include "game/feel/CrewView.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/stage/StageData.h"
#include "game/stage/StageDataManager.h"
#include "game/woman/Woman.h"

void RunArtAhead::Request(const engine::SpritePtr& sprite) {
    const engine::TexturePtr& texture = sprite ? sprite->texture() : nullptr;
    // Only what was never drawn: a picture already on the GPU needs nothing.
    if (!texture || texture->drawCount() > 0 || texture->drawn()) return;
    engine::EarlyDraws::Request(texture);
    ++requested_;
}

void RunArtAhead::RequestStage(int stage) {
    auto* stages = engine::GameObject::FindObjectOfType<StageDataManager>();
    const auto data = stages && stage > 0 ? stages->LoadStageData(stage) : nullptr;
    if (!data) return;
    for (const StageObjectData& o : data->objects) {
        // A negative id has to go before the cast below, which would turn it into a huge index.
        // The two lists may differ in length, so each is checked by itself.
        if (o.objectType != "Woman" || o.stackId < 0) continue;
        const auto i = std::size_t(o.stackId);
        if (i < standing.size()) Request(standing[i]);
        if (i < drained.size()) Request(drained[i]);
    }
}

void RunArtAhead::Update() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // The home screen that follows the end panel shows the next stage's lane
    // on its first frame: its characters are drawn while the panel is up.
    const bool ended = gm->currentGameState() == GameState::GameEnd;
    if (ended && !lookedAtNextStage_) {
        lookedAtNextStage_ = true;
        if (const DataManager* store = DataManager::Instance()) {
            RequestStage(store->CurrentStage());
            RequestStage(store->CurrentStage() + 1);
        }
    }
    // Leaving GameEnd rearms the look-ahead for the next run's end.
    if (!ended) lookedAtNextStage_ = false;
    if (gm->currentGameState() != GameState::Main) return;
    if (!lookedAtPlayer_) {
        lookedAtPlayer_ = true;
        for (const LevelImageData& row : gm->levelImageSettings) Request(row.image);
        for (const engine::SpritePtr& sprite : endOfRun) Request(sprite);
    }
    std::set<int> ids;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Woman"))
        if (const Woman* w = o->GetComponent<Woman>()) ids.insert(w->stack_id);
    // Sets ignore order and repeats: targets with ids 7, 2, 2 give {2, 7}, so a lane rebuilt with
    // the same characters stops here. An empty lane also stops here at first, as ids_ starts
    // empty.
    if (ids == ids_) return;
    ids_ = ids;
    std::vector<engine::SpritePtr> looks;
    for (int id : ids) {
        if (id < 0) continue;
        const auto i = std::size_t(id);
        if (i < drained.size()) Request(drained[i]);
        if (i < portraits.size()) Request(portraits[i]);
        if (i < standing.size() && standing[i]) looks.push_back(standing[i]);
    }
    // With no standing picture found, the crew keeps the looks it has.
    if (CrewView* c = crew.get(); c && !looks.empty()) c->looks = looks;
}
