/*
 * Turns the player's z position during a run into a fraction of the way from start to finish, and
 * draws it as a bar fill and a moving marker. Entering InGame fixes both ends of the track and
 * zeroes the tenths; each update then measures against them, and GameEnd takes one last reading.
 * Tenths go out through RunSignals as percentages, in order, with 100 kept for a run that was won.
 */
#include "game/feel/StageProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/RunSignals.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"

void StageProgress::OnEnable() {
    token_ = GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
    // Enabled in the middle of a run, the state change has already passed, so the run is started
    // here; a run already being followed keeps its start point.
    if (const GameManager* gm = GameManager::Existing();
        gm && gm->currentGameState() == GameState::InGame && !running_)
        OnStateChanged(GameState::InGame);
}

void StageProgress::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(token_);
}

void StageProgress::OnStateChanged(GameState state) {
    if (state == GameState::InGame) {
        if (!player)
            if (engine::GameObject* p = engine::GameObject::FindWithTag("Player"))
                player = &p->transform();
        engine::GameObject* finish = engine::GameObject::FindWithTag("FinishLine");
        engine::Transform* p = player.get();
        running_ = p && finish;
        startZ_ = p ? p->position().z : 0.0f;
        finishZ_ = finish ? finish->transform().position().z : startZ_;
        tenths_ = 0;
        if (const DataManager* data = DataManager::Instance())
            if (engine::ui::Text* label = stageLabel.get())
                label->SetText(std::to_string(data->CurrentStage()));
        Show(0.0f);
        return;
    }
    if (state == GameState::GameEnd && running_) {
        const GameManager* gm = GameManager::Existing();
        Update();
        // The finish line is the whole way, wherever its trigger met the runner.
        if (gm && !gm->IsGameOver()) {
            Show(1.0f);
            AnnounceUpTo(10);
        }
    }
    running_ = false;
}

void StageProgress::Update() {
    if (!running_) return;
    const engine::Transform* p = player.get();
    if (!p || finishZ_ <= startZ_) return;
    Show(std::clamp((p->position().z - startZ_) / (finishZ_ - startZ_), 0.0f, 1.0f));
    // Stops at 9 because the last tenth belongs to a win. The small addition absorbs float
    // rounding: 2.99995 counts as 3.
    AnnounceUpTo(std::min(9, int(std::floor(fraction_ * 10.0f + 1e-4f))));
}

void StageProgress::Show(float fraction) {
    fraction_ = fraction;
    if (engine::ui::Image* f = fill.get()) f->SetFillAmount(fraction);
    if (engine::ui::Image* m = marker.get())
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&m->transform()))
            rect->SetAnchoredPosition({(fraction - 0.5f) * barWidth, rect->anchoredPosition().y});
}

void StageProgress::AnnounceUpTo(int tenths) {
    // A jump skips nothing: from 2 to 5 it sends 30, 40 and 50.
    while (tenths_ < tenths) {
        ++tenths_;
        RunSignals::onProgress.Invoke(tenths_ * 10);
    }
}
