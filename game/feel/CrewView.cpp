/*
 * Turns the run level into a crowd around the runner: crew size is the level minus one. Level
 * events reach Resize, which adds or drops plain followers, and LateUpdate then places everybody
 * through Layout, so a new follower waits at its start position until that pass. The stack
 * counter's own figures take the first slots and followers fill the rest, which is why both Resize
 * and Layout start from the same capped crew count. Leavers move to a list of their own and keep
 * flying after the run stops. The cheer runs after Layout has ceased, so nothing overwrites its
 * hops.
 */
#include "game/feel/CrewView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"

namespace {

constexpr float kDropSeconds = 0.25f;
constexpr float kLeaveSeconds = 0.45f;
constexpr float kCheerSeconds = 0.9f;
// The stack counter's holder stands this far below and behind the runner.
constexpr glm::vec3 kStackHolderAt{0.0f, -0.8f, -0.8f};

}  // namespace

glm::vec3 CrewView::Slot(int n) {
    // Close rows beside and just behind the runner: near the camera is low on
    // the screen, where the banner is, so nobody stands far back.
    static constexpr float kSlots[kMaxSlots][2] = {
        {-0.75f, -0.55f}, {0.75f, -0.55f}, {-1.5f, -0.6f}, {1.5f, -0.6f},
        {0.0f, -1.0f},    {-1.1f, -1.05f}, {1.1f, -1.05f}, {-1.9f, -0.95f},
        {1.9f, -0.95f},   {-0.55f, -1.4f}, {0.55f, -1.4f}, {0.0f, -1.75f}};
    // Out-of-range numbers share an end slot: with 12 slots, n = 14 gives slot 11, so a larger
    // maxBodies piles the extra bodies on the last place instead of reading past the table.
    n = std::clamp(n, 0, kMaxSlots - 1);
    return {kSlots[n][0], 0.0f, kSlots[n][1]};
}

engine::Transform* CrewView::holder() {
    if (engine::GameObject* h = holder_.get()) return &h->transform();
    engine::GameObject* h = engine::GameObject::Create("Crew", &transform());
    // Kept in holder_ so later calls return early; the badge is built in the same pass, so it
    // exists as soon as the holder does.
    holder_ = h;
    engine::GameObject* b = engine::GameObject::Create("CrewBadge", &transform());
    b->transform().SetLocalPosition({-1.45f, 2.0f, -0.3f});
    auto* text = b->AddComponent<engine::TextMesh>();
    text->SetFontSize(0.34f);
    text->SetBold(true);
    text->SetColor(engine::Color::FromHex(0xFFD34D));
    text->SetOutlineColor(engine::Color::FromHex(0x2B2450));
    text->SetSortingOrder(99);
    badge_ = text;
    // Hidden until Resize finds someone beyond the drawn ones.
    b->SetActive(false);
    return &h->transform();
}

void CrewView::OnEnable() {
    tokens_[0] = GameManager::onCurrentGameLevelChanged.Subscribe([this](int l) { OnLevel(l); });
    tokens_[1] = GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnState(s); });
}

void CrewView::OnDisable() {
    GameManager::onCurrentGameLevelChanged.Unsubscribe(tokens_[0]);
    GameManager::onGameStateChanged.Unsubscribe(tokens_[1]);
}

void CrewView::OnState(GameState state) {
    if (state == GameState::InGame) {
        // Must be set before OnLevel, which ignores levels while no run is on. The call picks up
        // the level the run starts with, and without a manager level 1 gives an empty crew.
        running_ = true;
        cheer_ = 0;
        const GameManager* gm = GameManager::Existing();
        OnLevel(gm ? gm->CurrentGameLevel() : 1);
        return;
    }
    running_ = false;
    // At the end of a run the bodies stay where they stand, and a win starts the cheer. States
    // other than InGame and GameEnd fall through to the full clean-up below.
    if (state == GameState::GameEnd) {
        const GameManager* gm = GameManager::Existing();
        if (gm && !gm->IsGameOver()) cheer_ = kCheerSeconds;
        return;
    }
    ClearBodies();
    crew_ = 0;
    if (engine::GameObject* b = badge_ ? &badge_->gameObject() : nullptr) b->SetActive(false);
}

void CrewView::OnLevel(int level) {
    if (!running_) return;
    crew_ = std::max(0, level - 1);
    Resize();
}

void CrewView::ClearBodies() {
    for (Body& b : bodies_)
        if (engine::Transform* t = b.t.get()) engine::Destroy(&t->gameObject());
    bodies_.clear();
    for (Leaver& l : leavers_)
        if (engine::Transform* t = l.t.get()) engine::Destroy(&t->gameObject());
    leavers_.clear();
}

void CrewView::Resize() {
    engine::Transform* h = holder();
    if (!h) return;
    // Followers fill what the stack figures leave of the drawn crew. At level 8 with 3 figures and
    // maxBodies 10: crew 7, drawn 7, plain 4. With 9 figures plain would be -2 and is held at 0,
    // and Layout hides the figures past the seventh.
    const int stackFigures = stackHolder ? stackHolder->childCount() : 0;
    const int drawn = std::min(crew_, maxBodies);
    const int plain = std::max(0, drawn - stackFigures);
    while (int(bodies_.size()) > plain) {
        // The last to come is the first to go: it runs off to its side.
        Body b = bodies_.back();
        bodies_.pop_back();
        if (engine::Transform* t = b.t.get()) {
            const float side = t->localPosition().x >= 0 ? 1.0f : -1.0f;
            // The body stays alive and changes lists: from here the leaver loop in LateUpdate owns
            // its movement and destroys it. A body at x = 0 counts as right-hand and leaves that
            // way.
            leavers_.push_back({b.t, glm::vec3(side * 6.0f, 3.0f, -2.0f), kLeaveSeconds});
        }
    }
    // An empty looks list has to stop the loop, since nothing would be added and the modulo below
    // would divide by zero.
    while (int(bodies_.size()) < plain && !looks.empty()) {
        engine::GameObject* body = engine::GameObject::Create("CrewBody", &h->transform());
        engine::GameObject* model = engine::GameObject::Create("Model", &body->transform());
        model->transform().SetLocalScale(glm::vec3(figureScale));
        auto* sprite = model->AddComponent<engine::SpriteRenderer>();
        // nextLook_ runs on between calls, so successive joiners take successive pictures,
        // wrapping at the end of the list.
        sprite->SetSprite(looks[std::size_t(nextLook_++) % looks.size()]);
        sprite->SetSortingOrder(4);
        // Followers are numbered after the stack figures. They start 1.2 above the slot, the same
        // height Layout begins its drop from, so the first frame does not jump.
        body->transform().SetLocalPosition(Slot(stackFigures + int(bodies_.size())) +
                                           glm::vec3(0, 1.2f, 0));
        bodies_.push_back({&body->transform(), 0.0f});
    }
    if (engine::TextMesh* badge = badge_.get()) {
        badge->gameObject().SetActive(beyond() > 0);
        if (beyond() > 0) badge->SetText("+" + std::to_string(beyond()));
    }
}

void CrewView::Layout(float dt) {
    // The mirror test needs the runner's world x, because slots are relative to the runner. With
    // the runner at 4.0 and a lane half width of 4.4, the slot at +0.75 would reach 4.75, so it
    // becomes -0.75 and the body stands at 3.25.
    const float x = transform().position().x;
    auto place = [&](int slot) {
        glm::vec3 p = Slot(slot);
        // Kept on the lane: a slot past its edge is mirrored to the other side.
        if (std::fabs(x + p.x) > laneHalfWidth) p.x = -p.x;
        return p;
    };
    // The stack counter's characters first: shown as long as the crew has room for them.
    stackShown_ = 0;
    if (engine::Transform* stack = stackHolder.get()) {
        const int drawn = std::min(crew_, maxBodies);
        for (int i = 0; i < stack->childCount(); ++i) {
            engine::Transform* figure = stack->GetChild(i);
            if (!figure) continue;
            const bool show = i < drawn;
            if (figure->gameObject().activeSelf() != show) figure->gameObject().SetActive(show);
            if (!show) continue;
            ++stackShown_;
            // Slots are relative to the runner but the figure's local position is relative to the
            // stack holder, so the holder's place is taken off: a slot height of 0 becomes 0.8.
            // kStackHolderAt has to match where that holder really stands.
            figure->SetLocalPosition(place(i) - kStackHolderAt);
        }
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        engine::Transform* t = b.t.get();
        if (!t) continue;
        b.age += dt;
        // Progress of the drop, held at 1 afterwards. Halfway, at 0.125 s, k is 0.5: the body is
        // 0.3 above its slot and at 0.65 of full size.
        const float k = std::min(1.0f, b.age / kDropSeconds);
        glm::vec3 p = place(stackShown_ + int(i));
        p.y += 1.2f * (1.0f - k) * (1.0f - k);  // drops in from above
        t->SetLocalPosition(p);
        t->SetLocalScale(glm::vec3(0.3f + 0.7f * k));
    }
}

void CrewView::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Frozen outside a run, so the formation holds still at the end and the cheer can set heights
    // itself.
    if (running_) Layout(dt);
    for (auto it = leavers_.begin(); it != leavers_.end();) {
        engine::Transform* t = it->t.get();
        it->left -= dt;
        // Drops the entry when its time is up or when the body has already been destroyed
        // elsewhere; erase returns the next entry, so the loop must not advance as well.
        if (!t || it->left <= 0) {
            if (t) engine::Destroy(&t->gameObject());
            it = leavers_.erase(it);
            continue;
        }
        t->SetLocalPosition(t->localPosition() + it->velocity * dt);
        it->velocity.y -= 12.0f * dt;
        t->SetLocalScale(glm::vec3(std::max(0.05f, it->left / kLeaveSeconds)));
        ++it;
    }
    // A won run: everyone hops for joy, in a ripple.
    if (cheer_ > 0) {
        cheer_ = std::max(0.0f, cheer_ - dt);
        const float t = kCheerSeconds - cheer_;
        int n = 0;
        auto hop = [&](engine::Transform* body, float baseY) {
            // Each body starts 0.6 of phase after the one before it. The third has n = 2 and
            // leaves the ground once t * 9 passes 1.2, about 0.13 s in; until then the phase is
            // held at 0 and it stands still.
            const float phase = std::max(0.0f, t * 9.0f - 0.6f * float(n++));
            glm::vec3 p = body->localPosition();
            // On the frame the cheer runs out the height is exactly baseY, so nobody is left
            // hanging in mid-hop.
            p.y = baseY + (cheer_ > 0 ? 0.45f * std::fabs(std::sin(phase)) : 0.0f);
            body->SetLocalPosition(p);
        };
        for (Body& b : bodies_)
            if (engine::Transform* body = b.t.get()) hop(body, 0.0f);
        if (engine::Transform* stack = stackHolder.get())
            for (int i = 0; i < stack->childCount(); ++i)
                if (engine::Transform* f = stack->GetChild(i);
                    f && f->gameObject().activeInHierarchy())
                    hop(f, -kStackHolderAt.y);
    }
}
