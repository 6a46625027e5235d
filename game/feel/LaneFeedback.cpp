/*
 * Gives visible answers to what happens on the lane: rising numbers, a gate flash, a level label
 * punch, a camera shake and the runner's fall. Handlers subscribed in OnEnable start these
 * effects; tweens carry most of them on, while the shake is advanced by LateUpdate. Settle undoes
 * the shake and the fall and runs on entering Main or InGame and on disable, so neither carries
 * over into the next run. Gold events feed goldDelta_, which the money contact handler reads, so
 * the gold change has to be announced before its contact.
 */
#include "game/feel/LaneFeedback.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "game/feel/MotionSettings.h"
#include "game/feel/WhooshTrail.h"
#include "game/gate/Gate.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Player_Hit.h"
#include "game/woman/Woman.h"

namespace {
constexpr engine::Color kGood = engine::Color::FromHex(0x7CFF8A);
constexpr engine::Color kBad = engine::Color::FromHex(0xFF5C7A);
constexpr engine::Color kGoldInk = engine::Color::FromHex(0xFFD34D);
constexpr engine::Color kItemInk = engine::Color::FromHex(0x9FE6FF);
}  // namespace

engine::GameObject* LaneFeedback::FloatText(const std::string& text, glm::vec3 where,
                                            engine::Color color, float size) {
    engine::GameObject* o = engine::GameObject::Create("FloatingText");
    o->transform().SetPosition(where);
    auto* label = o->AddComponent<engine::TextMesh>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(true);
    label->SetColor(color);
    label->SetOutlineColor(engine::Color(0.1f, 0.05f, 0.2f, 1.0f));
    // The tween callbacks hold this handle instead of the raw pointer, so they do nothing if the
    // label is destroyed before they end.
    engine::Ref<engine::TextMesh> ref(label);
    engine::Tweens::MoveY(&o->transform(), 1.8f, 0.9f)
        .SetRelative()
        .SetEase(engine::Ease::OutCubic);
    // Fades text and outline together, otherwise the outline would stay visible around vanished
    // letters. The fade waits 0.55 s and takes 0.35 s, ending at 0.9 s together with the rise.
    engine::Tweens::ToFloat([ref] { return ref ? ref->color().a : 0.0f; },
                            [ref](float a) {
                                if (engine::TextMesh* t = ref.get()) {
                                    engine::Color c = t->color();
                                    c.a = a;
                                    t->SetColor(c);
                                    engine::Color outline = t->outlineColor();
                                    outline.a = a;
                                    t->SetOutlineColor(outline);
                                }
                            },
                            0.0f, 0.35f)
        .SetDelay(0.55f)
        .SetTarget(label);
    // Slightly later than the 0.9 s both tweens need; keep it above their end when changing the
    // timings. A caller must not hold the returned object beyond this time.
    engine::Destroy(o, 0.95f);
    return o;
}

void LaneFeedback::OnEnable() {
    // Takes the present gold as the baseline, so the first change shows what was gained and not
    // the whole balance.
    if (DataManager* store = DataManager::Instance()) lastGold_ = store->Gold();
    tokens_[0] = Gate::onGateTaken.Subscribe(
        [this](Gate& g, int before, int after) { OnGateTaken(g, before, after); });
    tokens_[1] = Player_Hit::onContact.Subscribe(
        [this](const std::string& tag, glm::vec3 where) { OnContact(tag, where); });
    tokens_[2] = Woman::onRunToPlayer.Subscribe([this](Woman& w) { OnRunToPlayer(w); });
    tokens_[3] = GameManager::onCurrentGameLevelChanged.Subscribe(
        [this](int level) { OnLevelChanged(level); });
    tokens_[4] = DataManager::onGoldChanged.Subscribe([this](int gold) { OnGoldChanged(gold); });
    tokens_[5] =
        GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
}

void LaneFeedback::OnDisable() {
    Gate::onGateTaken.Unsubscribe(tokens_[0]);
    Player_Hit::onContact.Unsubscribe(tokens_[1]);
    Woman::onRunToPlayer.Unsubscribe(tokens_[2]);
    GameManager::onCurrentGameLevelChanged.Unsubscribe(tokens_[3]);
    DataManager::onGoldChanged.Unsubscribe(tokens_[4]);
    GameManager::onGameStateChanged.Unsubscribe(tokens_[5]);
    // Ends a shake or fall in progress, since LateUpdate will not run to take the camera offset
    // off.
    Settle();
}

void LaneFeedback::OnGateTaken(Gate& gate, int before, int after) {
    std::string text;
    if (const engine::TextMesh* label = gate.Gate_Number_TMP.get()) text = label->text();
    // Used when the gate has no label or an empty one. 5 to 8 gives "+3"; 8 to 5 gives "-3", where
    // the minus comes from to_string.
    if (text.empty()) text = (after >= before ? "+" : "") + std::to_string(after - before);
    const bool good = after >= before;
    // The player meets the gate at the bottom of the screen: the number rises
    // a little ahead of it, where the eye already is.
    const glm::vec3 at = gate.transform().position();
    // The x is drawn towards the lane's middle, so a gate at 2.5 shows its number at 1.5.
    FloatText(text, {at.x * 0.6f, 2.2f, at.z + 3.0f}, good ? kGood : kBad, 0.75f);

    // The gate's panel lights up and settles back to its colour.
    engine::Transform* panel = gate.transform().Find("Panel");
    auto* mesh = panel ? panel->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    if (!mesh) return;
    engine::Ref<engine::MeshRenderer> ref(mesh);
    // The colour is copied before the panel is turned white, because it is the value the tween
    // returns to.
    const engine::Color rest = mesh->material().color;
    mesh->material().color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    engine::Tweens::ToColor([ref] { return ref ? ref->material().color : engine::Color(); },
                            [ref](engine::Color c) {
                                if (engine::MeshRenderer* m = ref.get()) m->material().color = c;
                            },
                            rest, 0.35f)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(mesh);
}

void LaneFeedback::OnGoldChanged(int gold) {
    // A negative lastGold_ means no baseline yet and gives no gain. Going from 120 to 135 gives
    // 15.
    goldDelta_ = lastGold_ >= 0 ? gold - lastGold_ : 0;
    lastGold_ = gold;
}

void LaneFeedback::OnContact(const std::string& tag, glm::vec3 where) {
    if (tag == "Money") {
        // A spend leaves goldDelta_ negative; it is shown as "+0" rather than as "+-5".
        FloatText("+" + std::to_string(std::max(goldDelta_, 0)), {where.x, 2.0f, where.z + 2.0f},
                  kGoldInk, 0.5f);
    } else if (tag == "Item") {
        FloatText("+1", {where.x, 2.0f, where.z + 2.0f}, kItemInk, 0.5f);
    } else if (!MotionSettings::ReducedMotion()) {
        // A new hit restarts the shake at full length instead of adding to what is left.
        shakeLeft_ = shakeSeconds;
    }
}

void LaneFeedback::OnRunToPlayer(Woman& woman) {
    // Checked first so a woman who triggers the event again does not collect a second trail.
    if (!woman.GetComponent<WhooshTrail>()) woman.gameObject().AddComponent<WhooshTrail>();
}

void LaneFeedback::OnLevelChanged(int) {
    engine::Transform* label = levelLabel.get();
    if (!label) return;
    // The resting scale is read once, before the first punch; read later, it could catch the label
    // in mid-punch.
    if (!hasLabelScale_) {
        labelScale_ = label->localScale();
        hasLabelScale_ = true;
    }
    // The running punch is stopped and the scale reset before the next begins, so quick level
    // changes do not make the label grow step by step.
    labelPunch_.Kill();
    label->SetLocalScale(labelScale_);
    labelPunch_ = engine::Tweens::PunchScale(label, labelScale_ * 0.45f, 0.35f, 2, 0.5f);
}

void LaneFeedback::OnStateChanged(GameState state) {
    if (state == GameState::Main || state == GameState::InGame) {
        Settle();
        return;
    }
    // The crew's cheer on a win is the crew view's (game/feel/CrewView).
    const GameManager* gm = GameManager::Existing();
    if (gm && gm->IsGameOver()) KnockBack();
}

// The runner tips back slowly, as if the world slowed on impact.
void LaneFeedback::KnockBack() {
    engine::Transform* model = playerModel.get();
    // Once knocked, a second call must not store the tipped pose as the one Settle restores.
    if (!model || knocked_) return;
    knocked_ = true;
    modelAngles_ = model->localEulerAngles();
    engine::Tweens::LocalRotate(model, modelAngles_ + glm::vec3(-35.0f, 0.0f, 12.0f), 0.9f)
        .SetEase(engine::Ease::OutCubic);
}

void LaneFeedback::Settle() {
    if (engine::Camera* cam = shakeCamera ? shakeCamera.get() : engine::Camera::main())
        cam->transform().SetPosition(cam->transform().position() - shakeOffset_);
    shakeOffset_ = glm::vec3(0.0f);
    shakeLeft_ = 0;
    if (knocked_) {
        if (engine::Transform* model = playerModel.get()) {
            // The tween has to go first, or it would keep turning the model after the angles are
            // restored.
            engine::Tweens::Kill(model, false);
            model->SetLocalEulerAngles(modelAngles_);
        }
        knocked_ = false;
    }
}

void LaneFeedback::LateUpdate() {
    // A remaining offset keeps this running after the time is up, giving one last pass that puts
    // the camera back.
    if (shakeLeft_ <= 0 && shakeOffset_ == glm::vec3(0.0f)) return;
    engine::Camera* cam = shakeCamera ? shakeCamera.get() : engine::Camera::main();
    if (!cam) return;
    engine::Transform& ct = cam->transform();
    // Relies on the camera's position still holding last frame's offset; removing it before adding
    // a new one keeps the shake from drifting.
    glm::vec3 p = ct.position() - shakeOffset_;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - engine::Time::deltaTime());
    shakeOffset_ = glm::vec3(0.0f);
    if (shakeLeft_ > 0) {
        auto next = [this] {
            // A linear congruential step that relies on unsigned wrap-around. The low 8 bits, the
            // least random ones, are dropped; with 32-bit state the remaining 24 bits divided by
            // 2^23 give 0 up to just under 2, so the result lies from -1 to just under 1.
            noise_ = noise_ * 1664525u + 1013904223u;
            return float(noise_ >> 8) / float(1u << 23) - 1.0f;
        };
        // Squared, so the shake dies off quickly: with half the time left it has a quarter of its
        // amplitude. Division is by a positive shakeSeconds, since shakeLeft_ starts from it and
        // is above 0 here.
        const float k = shakeLeft_ / shakeSeconds;
        shakeOffset_ = glm::vec3(next(), next(), 0.0f) * shakeAmplitude * k * k;
    }
    ct.SetPosition(p + shakeOffset_);
}
