/*
 * Plays a timed beat between a run's end and its end panel, then the panel's entrance. Begin picks
 * the length and starts the left_ countdown; Update moves the flash, level count and scattered
 * figures along it until Finish calls showEndPanel and starts the entranceLeft_ countdown. A key
 * skip waits one frame in pendingShow_ first. Cancel clears all three and undoes what is still
 * recorded as moved; it runs on disable, on leaving GameEnd and at the start of Begin.
 */
#include "game/feel/RunEndBeat.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/MotionSettings.h"
#include "game/manager/GameManager.h"

namespace {

// The flash: a sharp rise, then it drains over the rest of the beat.
float FlashAlpha(float t, float length) {
    const float rise = 0.06f;
    if (t < rise) return 0.7f * t / rise;
    // For a 0.8 s beat the alpha peaks at 0.7 after 0.06 s, then drains over 0.8 * 0.6 = 0.48 s,
    // so the flash is gone at 0.54 s, before the beat ends.
    return 0.7f * std::max(0.0f, 1.0f - (t - rise) / std::max(0.01f, length * 0.6f));
}

// Runs from 0 at k = 0 to 1 at k = 1, but passes 1 on the way, peaking near 1.1 at about k = 0.58.
// Callers must accept values above 1.
float EaseOutBack(float k) {
    const float c = 1.70158f;
    const float x = k - 1.0f;
    return 1.0f + (c + 1.0f) * x * x * x + c * x * x;
}

bool TappedThisFrame() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

bool KeySkipThisFrame() {
    using engine::Input;
    using engine::Key;
    return Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter);
}

}  // namespace

void RunEndBeat::OnEnable() {
    stateToken_ =
        GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
}

void RunEndBeat::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(stateToken_);
    Cancel();
}

void RunEndBeat::OnStateChanged(GameState state) {
    if (state != GameState::GameEnd) Cancel();
}

void RunEndBeat::Begin(bool lost, int startLevel, int endLevel) {
    // Puts back the figures of an interrupted beat before Scatter records their positions as the
    // ones to return to.
    Cancel();
    lost_ = lost;
    startLevel_ = startLevel;
    endLevel_ = endLevel;
    const bool reduced = MotionSettings::ReducedMotion();
    length_ = lost ? (reduced ? reducedLossSeconds : lossSeconds)
                   : (reduced ? reducedWinSeconds : winSeconds);
    // The floor keeps left_ positive even for a length of 0, so Update still counts down to Finish
    // and the panel is shown.
    left_ = std::max(length_, 0.001f);
    if (lost) {
        if (!reduced) Scatter();
    } else if (engine::ui::Text* label = countLabel.get()) {
        label->SetText("Lv. " + std::to_string(startLevel));
        label->gameObject().SetActive(true);
    }
}

void RunEndBeat::Skip() {
    // Does nothing in the frame a key skip is waiting, because left_ is already 0 then; Update
    // calls Finish itself.
    if (left_ <= 0) return;
    left_ = 0;
    Finish();
}

void RunEndBeat::Cancel() {
    left_ = 0;
    pendingShow_ = false;
    entranceLeft_ = 0;
    Restore();
}

void RunEndBeat::Update() {
    if (pendingShow_) {
        pendingShow_ = false;
        Finish();
        return;
    }
    if (left_ > 0) {
        // Nothing reaches the game while it is away or covered.
        const bool inFront = !engine::World::Get().paused();
        if (inFront && TappedThisFrame()) {
            Skip();
            return;
        }
        if (inFront && KeySkipThisFrame()) {
            // A frame later, so the same key press cannot also press the panel's main button.
            left_ = 0;
            pendingShow_ = true;
            return;
        }
        left_ = std::max(0.0f, left_ - engine::Time::deltaTime());
        const float t = length_ - left_;
        const float k = std::clamp(t / std::max(length_, 0.001f), 0.0f, 1.0f);
        if (engine::ui::Image* f = flash.get(); f && lost_) {
            f->gameObject().SetActive(true);
            engine::Color c = f->color();
            c.a = MotionSettings::ReducedMotion() ? 0.35f * (1.0f - k) : FlashAlpha(t, length_);
            f->SetColor(c);
        }
        if (engine::ui::Text* label = countLabel.get(); label && !lost_) {
            // The count is complete at 80% of the beat and the final level holds for the rest.
            // From level 3 to 8 at k = 0.48, count is 0.6 and the label reads 3 + 3 = "Lv. 6".
            const float count = std::min(1.0f, k / 0.8f);
            const int shown =
                startLevel_ + int(std::lround(float(endLevel_ - startLevel_) * count));
            label->SetText("Lv. " + std::to_string(shown));
        }
        for (Scattered& s : scattered_) {
            engine::Transform* figure = s.figure.get();
            if (!figure) continue;
            // Fast at first, then slowing: halfway through the beat a figure has covered 0.75 of
            // its way. The hop below uses k itself and lands at about k = 0.77, so the figure
            // slides the last stretch.
            const float e = 1.0f - (1.0f - k) * (1.0f - k);
            glm::vec3 p = s.from + (s.to - s.from) * e;
            p.y += 1.2f * std::sin(3.14159f * std::min(1.0f, k * 1.3f));  // a hop as they flee
            figure->SetLocalPosition(p);
        }
        if (left_ <= 0) Finish();
        return;
    }
    if (entranceLeft_ > 0) {
        entranceLeft_ = std::max(0.0f, entranceLeft_ - engine::Time::deltaTime());
        const float k = 1.0f - entranceLeft_ / std::max(entranceSeconds, 0.001f);
        const bool reduced = MotionSettings::ReducedMotion();
        // The fade is full at k = 0.625, while the card is still settling.
        if (engine::ui::CanvasGroup* g = panelFade.get()) g->SetAlpha(std::min(1.0f, k * 1.6f));
        if (engine::ui::RectTransform* c = card.get(); c && hasCardRest_) {
            // Starts at 1, which puts the card 420 units below its rest, and turns negative during
            // the overshoot, which lifts it up to about 42 units above.
            const float rise = reduced ? 0.0f : 1.0f - EaseOutBack(k);
            c->SetAnchoredPosition({c->anchoredPosition().x, cardRestY_ - 420.0f * rise});
        }
    }
}

void RunEndBeat::Finish() {
    if (engine::ui::Image* f = flash.get()) f->gameObject().SetActive(false);
    if (engine::ui::Text* label = countLabel.get()) label->gameObject().SetActive(false);
    scattered_.clear();
    if (engine::ui::RectTransform* c = card.get()) {
        // The rest height is read once, before the card is first moved. Reading it again later
        // could take a lowered or half-risen position for the rest.
        if (!hasCardRest_) {
            cardRestY_ = c->anchoredPosition().y;
            hasCardRest_ = true;
        }
        if (!MotionSettings::ReducedMotion())
            c->SetAnchoredPosition({c->anchoredPosition().x, cardRestY_ - 420.0f});
    }
    if (engine::ui::CanvasGroup* g = panelFade.get()) g->SetAlpha(0.0f);
    entranceLeft_ = std::max(entranceSeconds, 0.001f);
    // Called last, so the panel is already transparent and its card lowered when it is shown.
    if (showEndPanel) showEndPanel();
}

// The crew breaks formation and runs off to both sides.
void RunEndBeat::Scatter() {
    int i = 0;
    for (const engine::Ref<engine::Transform>& crew : crews) {
        engine::Transform* holder = crew.get();
        if (!holder) continue;
        for (int c = 0; c < holder->childCount(); ++c) {
            engine::Transform* figure = holder->GetChild(c);
            if (!figure || !figure->gameObject().activeInHierarchy()) continue;
            const glm::vec3 from = figure->localPosition();
            // A figure runs to the side it stands on; those in the middle alternate by i. With x =
            // 0 and i = 1 the figure goes right by 1.6 + 0.5 = 2.1 and back by 1.2 + 0.3 = 1.5.
            // Skipped children do not advance i.
            const float away =
                from.x != 0.0f ? (from.x > 0 ? 1.0f : -1.0f) : (i % 2 ? 1.0f : -1.0f);
            const float side = away * (1.6f + 0.5f * float(i % 3));
            scattered_.push_back(
                {figure, from, from + glm::vec3(side, 0.0f, -1.2f - 0.3f * float(i % 4))});
            ++i;
        }
    }
}

void RunEndBeat::Restore() {
    if (engine::ui::Image* f = flash.get()) f->gameObject().SetActive(false);
    if (engine::ui::Text* label = countLabel.get()) label->gameObject().SetActive(false);
    // Finds figures only when the beat was cut off before Finish, which empties the list.
    for (Scattered& s : scattered_)
        if (engine::Transform* figure = s.figure.get()) figure->SetLocalPosition(s.from);
    scattered_.clear();
    if (engine::ui::RectTransform* c = card.get(); c && hasCardRest_)
        c->SetAnchoredPosition({c->anchoredPosition().x, cardRestY_});
    if (engine::ui::CanvasGroup* g = panelFade.get()) g->SetAlpha(1.0f);
}
