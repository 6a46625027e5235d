/*
 * Answers gold changes, money contacts, a cleared run and button clicks with moving interface
 * pieces. OnEnable hooks four static events to one handler each, and OnDisable unhooks them.
 * FlyCoins serves both contacts on the lane and payouts on the end screen. Coins and confetti are
 * left to a timed Destroy, while the label's count stays in count_ so that a newer amount or a
 * disable can stop it.
 */
#include "game/feel/ScreenFeedback.h"

#include <algorithm>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feel/MotionSettings.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Hit.h"
#include "game/ui/roulette/RouletteController.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

// Both anchors sit on the parent's corner, so the size delta is the piece's whole size and the
// parent's size adds nothing.
GameObject* Piece(const char* name, ui::RectTransform* parent, glm::vec2 size) {
    GameObject* o = GameObject::CreateWith<ui::RectTransform>(name, parent);
    auto& r = static_cast<ui::RectTransform&>(o->transform());
    r.SetAnchors({0, 0}, {0, 0});
    r.SetSizeDelta(size);
    return o;
}

// Screen pixels per canvas unit: a canvas 1080 wide on a 540-pixel screen gives 0.5. A root with
// no width yet gives 1 rather than a division by zero.
float CanvasScale(const ui::RectTransform& root) {
    const float w = root.rect().width;
    return w > 0 ? float(engine::Screen::width()) / w : 1.0f;
}

}  // namespace

void ScreenFeedback::OnEnable() {
    // Starting from the stored gold lets the first change count up from it. Without a store,
    // hasShown_ stays as it was, and a first OnGoldChanged takes its amount as the starting point.
    if (DataManager* store = DataManager::Instance()) {
        shown_ = float(store->Gold());
        target_ = store->Gold();
        hasShown_ = true;
    }
    tokens_[0] = DataManager::onGoldChanged.Subscribe([this](int g) { OnGoldChanged(g); });
    tokens_[1] = Player_Hit::onContact.Subscribe(
        [this](const std::string& tag, glm::vec3 where) { OnContact(tag, where); });
    tokens_[2] =
        GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
    tokens_[3] =
        ui::EventSystem::onClick.Subscribe([this](const std::string& target) { OnClick(target); });
}

void ScreenFeedback::OnDisable() {
    DataManager::onGoldChanged.Unsubscribe(tokens_[0]);
    Player_Hit::onContact.Unsubscribe(tokens_[1]);
    GameManager::onGameStateChanged.Unsubscribe(tokens_[2]);
    ui::EventSystem::onClick.Unsubscribe(tokens_[3]);
    // The count is driven by the tween, not by this component's own callbacks, so it has to be
    // stopped here.
    count_.Kill();
}

// Steps a linear congruential generator that wraps at 32 bits. The lowest 8 bits, the least random
// ones, are dropped; the 24 left fit a float exactly, so the result is at least 0 and stays below
// 1.
float ScreenFeedback::Random01() {
    noise_ = noise_ * 1664525u + 1013904223u;
    return float(noise_ >> 8) / float(1u << 24);
}

void ScreenFeedback::OnGoldChanged(int gold) {
    // Compares with the last amount received, not the number on the label, which may still be
    // counting. On the first change without a known amount, before equals gold and no coins fly.
    const int before = hasShown_ ? target_ : gold;
    if (!hasShown_) shown_ = float(gold);
    hasShown_ = true;
    target_ = gold;
    // A payout granted from the end screen sends its coins from the roulette.
    const GameManager* gm = GameManager::Existing();
    // Spending, or a gain outside GameEnd, sends no coins from here; the label still counts.
    if (gold > before && gm && gm->currentGameState() == GameState::GameEnd)
        if (const RouletteController* r = GameObject::FindObjectOfType<RouletteController>())
            if (const ui::Text* amount = r->resultAmountText.get())
                if (const auto* rt = amount->rectTransform())
                    FlyCoins(rt->worldRect().center(), coinsPerPickup * 2);

    // The label counts from what it shows to the new amount; its own writer
    // set the final text already, each step of the count overwrites it.
    count_.Kill();
    // Both callbacks test this handle at each step, so a step after the component is gone does
    // nothing. Because shown_ holds the running value, a count from 100 to 150 interrupted at 130
    // goes on from 130 to the new amount.
    engine::Ref<ScreenFeedback> self(this);
    count_ = engine::Tweens::ToFloat([self] { return self ? self->shown_ : 0.0f; },
                                     [self](float v) {
                                         ScreenFeedback* s = self.get();
                                         if (!s) return;
                                         s->shown_ = v;
                                         if (ui::Text* label = s->goldLabel.get())
                                             label->SetText(std::to_string(s->shownGold()));
                                     },
                                     float(gold), countSeconds)
                 .SetEase(engine::Ease::OutQuad)
                 .SetUpdate(true)
                 .SetTarget(this);
}

void ScreenFeedback::OnContact(const std::string& tag, glm::vec3 where) {
    if (tag != "Money") return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::vec3 p = cam->WorldToScreenPoint(where);
    // A point at or behind the camera has no usable screen position.
    if (p.z <= 0) return;
    FlyCoins({p.x, p.y}, coinsPerPickup);
}

void ScreenFeedback::FlyCoins(glm::vec2 from, int count) {
    ui::RectTransform* root = canvasRoot.get();
    const ui::RectTransform* target = goldCounter.get();
    if (!root || !target || count <= 0) return;
    const glm::vec2 to = target->worldRect().center();
    const float scale = CanvasScale(*root);
    for (int i = 0; i < count; ++i) {
        GameObject* coin = Piece("FlyingCoin", root, {70, 70});
        auto* image = coin->AddComponent<ui::Image>();
        image->SetSprite(coinSprite);
        // Keeps the coins from catching taps meant for the buttons beneath them.
        image->SetRaycastTarget(false);
        if (!coinSprite) image->SetColor(engine::Color::FromHex(0xFFD34D));
        // Scatters the start by up to 70 canvas units sideways and 45 up or down, scaled to pixels
        // because the positions are in screen space.
        const glm::vec2 spread{(Random01() - 0.5f) * 140.0f * scale,
                               (Random01() - 0.5f) * 90.0f * scale};
        coin->transform().SetPosition({from.x + spread.x, from.y + spread.y, 0});
        const float delay = 0.05f * float(i);
        engine::Tweens::Move(&coin->transform(), {to.x, to.y, 0}, 0.55f)
            .SetEase(engine::Ease::InQuad)
            .SetDelay(delay)
            .SetUpdate(true);
        engine::Tweens::Scale(&coin->transform(), 0.6f, 0.55f).SetDelay(delay).SetUpdate(true);
        // Removed 0.05 s after landing: the third coin starts at 0.1 s, lands at 0.65 s and goes
        // at 0.7 s.
        engine::Destroy(coin, 0.6f + delay);
    }
}

void ScreenFeedback::OnStateChanged(GameState state) {
    if (state != GameState::GameEnd) return;
    // Cleared here as well as in Confetti, so a lost run or reduced motion leaves it at 0, not at
    // the last run's number.
    lastConfetti_ = 0;
    const GameManager* gm = GameManager::Existing();
    if (gm && !gm->IsGameOver() && !MotionSettings::ReducedMotion()) Confetti();
}

void ScreenFeedback::Confetti() {
    ui::RectTransform* root = canvasRoot.get();
    lastConfetti_ = 0;
    if (!root) return;
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    const float scale = CanvasScale(*root);
    static constexpr engine::Color kColours[] = {
        engine::Color::FromHex(0xFFD34D), engine::Color::FromHex(0xFF6B93),
        engine::Color::FromHex(0x7CFF8A), engine::Color::FromHex(0x6FC3FF),
        engine::Color::FromHex(0xC58CFF), engine::Color::White()};
    // One parent for the whole burst, so a single Destroy clears it; as last sibling it is drawn
    // over the rest of the canvas.
    GameObject* layer = Piece("Confetti", root, {0, 0});
    layer->transform().SetAsLastSibling();
    for (int i = 0; i < confettiPieces; ++i) {
        GameObject* piece =
            Piece("ConfettiPiece", static_cast<ui::RectTransform*>(&layer->transform()),
                  {16 + 14 * Random01(), 26 + 16 * Random01()});
        auto* image = piece->AddComponent<ui::Image>();
        image->SetSprite(confettiSprite);
        image->SetRaycastTarget(false);
        image->SetColor(kColours[i % 6]);
        const float x = w * Random01();
        // Pieces start above the top edge at mixed heights: on a 1000-pixel screen at scale 1,
        // between 1040 and 1390. They therefore enter at different times and end 60 units below
        // the bottom.
        const float y = h + 40 * scale + h * 0.35f * Random01();
        piece->transform().SetPosition({x, y, 0});
        const float fall = 1.8f + 1.2f * Random01();
        const float drift = (Random01() - 0.5f) * 260.0f * scale;
        engine::Tweens::Move(&piece->transform(), {x + drift, -60.0f * scale, 0}, fall)
            .SetEase(engine::Ease::Linear);
        // One to three full turns; Beyond360 keeps whole turns that a shortest-way rotation would
        // drop.
        engine::Tweens::LocalRotate(&piece->transform(), {0, 0, 360.0f * (1 + 2 * Random01())},
                                    fall, engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::Linear);
    }
    lastConfetti_ = confettiPieces;
    // Must outlast the slowest fall, which takes just under 1.8 + 1.2 = 3 s; raise it if the fall
    // times grow.
    engine::Destroy(layer, 3.1f);
}

// The event carries just a name, so the button is searched for. The first active one with that
// name answers; others sharing the name stay still.
void ScreenFeedback::OnClick(const std::string& target) {
    for (ui::Button* b : GameObject::FindObjectsOfType<ui::Button>()) {
        if (b->gameObject().name() != target || !b->IsActive()) continue;
        engine::Transform* t = &b->transform();
        // A button already in motion (a pulsing one) keeps its own rhythm.
        if (engine::Tweens::IsTweening(t)) return;
        // The punch is a share of the button's own scale: -0.12 at scale 1, -0.24 at scale 2, so
        // large and small buttons dip alike.
        engine::Tweens::PunchScale(t, t->localScale() * -0.12f, 0.22f, 1, 0.4f).SetUpdate(true);
        return;
    }
}
