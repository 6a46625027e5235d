/*
 * Writes the DataManager's stage number into a text label on enable, on start and on each stage
 * event until disabled.
 */
#include "game/ui/StageLabel.h"

#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"

void StageLabel::OnEnable() {
    DataManager::onCurrentStageChanged.Subscribe(this, &StageLabel::OnStageChanged);
    Refresh();
}

void StageLabel::Start() {
    Refresh();
}

void StageLabel::OnDisable() {
    DataManager::onCurrentStageChanged.UnsubscribeAll(this);
}

void StageLabel::OnStageChanged(int) {
    Refresh();
}

void StageLabel::Refresh() {
    DataManager* store = DataManager::Instance();
    engine::ui::Text* text = label.get();
    if (!store || !text) return;
    std::string out = format;
    const std::string stage = std::to_string(store->CurrentStage());
    // Only the first placeholder is replaced; a format without one is shown unchanged.
    if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, stage);
    text->SetText(std::move(out));
}
