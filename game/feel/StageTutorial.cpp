/*
 * Teaches a stage 1 run by showing a short callout when something new comes up ahead of the
 * player. A state change to InGame resets the run and decides whether to teach; each update then
 * retires the current callout and asks NextOnLane for the nearest thing not yet explained. Show
 * and Hide are the two ends of a callout and signal its panel opening and closing. Whether the
 * tutorial is done, and how many runs were steered, live in the save, so they outlast the run.
 */
#include "game/feel/StageTutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/save/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/feel/RunSignals.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/woman/Woman.h"

namespace {
constexpr engine::Logger kLog{"Tutorial"};
}  // namespace

namespace {

bool IsStage1() {
    const DataManager* data = DataManager::Instance();
    return data && data->CurrentStage() == 1;
}

}  // namespace

const char* StageTutorial::StepName(Step step) {
    switch (step) {
        case Step::Steer:
            return "steer";
        case Step::Gate:
            return "gate";
        case Step::Drain:
            return "drain";
        case Step::Strong:
            return "strong";
        case Step::Obstacle:
            return "obstacle";
        case Step::Money:
            return "money";
        case Step::kCount:
            break;
    }
    return "";
}

const char* StageTutorial::StepText(Step step) {
    switch (step) {
        case Step::Steer:
            return "Drag left and right to steer";
        case Step::Gate:
            return "Run through the better gate";
        case Step::Drain:
            return "Green level: your beam drains them\nand they join your crew";
        case Step::Strong:
            return "Red level is too strong to drain:\nsteer away!";
        case Step::Obstacle:
            return "Obstacles end the run:\nsteer around them";
        case Step::Money:
            return "Money adds gold";
        case Step::kCount:
            break;
    }
    return "";
}

bool StageTutorial::Done() {
    return engine::SaveStore::Shared().GetBool(kDoneKey).value_or(false);
}

int StageTutorial::SteeredRuns() {
    return std::max(0, int(engine::SaveStore::Shared().GetInt(kSteeredRunsKey).value_or(0)));
}

bool StageTutorial::WillTeach() {
    return IsStage1() && !Done();
}

// Never true together with WillTeach, so the plain hint doesn't compete with the tutorial's own
// steer step.
bool StageTutorial::ShowSteerHint() {
    return !WillTeach() && SteeredRuns() < kSteerHintRuns;
}

void StageTutorial::OnEnable() {
    token_ = GameManager::onGameStateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
}

void StageTutorial::OnDisable() {
    GameManager::onGameStateChanged.Unsubscribe(token_);
    Hide();
    running_ = false;
    teaching_ = false;
}

void StageTutorial::OnStateChanged(GameState state) {
    if (state == GameState::InGame) {
        engine::GameObject* p = engine::GameObject::FindWithTag("Player");
        player_ = p ? &p->transform() : nullptr;
        startX_ = p ? p->transform().position().x : 0.0f;
        running_ = true;
        steered_ = false;
        teaching_ = WillTeach();
        // Steps are remembered for one run only; if the tutorial isn't finished by the end, the
        // next taught run shows them again.
        shown_.fill(false);
        if (teaching_) Show(Step::Steer);
        return;
    }
    if (state == GameState::GameEnd && running_) {
        if (steered_) {
            engine::SaveStore::Shared().SetInt(kSteeredRunsKey,
                                               std::min(SteeredRuns() + 1, 1000000));
        }
        const GameManager* gm = GameManager::Existing();
        const bool everyStep = std::all_of(shown_.begin(), shown_.end(), [](bool b) { return b; });
        // A win finishes the tutorial even if some steps never came up; a lost run finishes it
        // only when all of them were shown.
        if (teaching_ && ((gm && !gm->IsGameOver()) || everyStep)) Finish();
    }
    Hide();
    running_ = false;
    teaching_ = false;
}

void StageTutorial::Skip() {
    // Before the tutorial is done, a skip counts even outside a taught run and is kept in the
    // save.
    if (Done() && !teaching_) return;
    RunSignals::onTutorial.Invoke("skipped");
    Finish();
    Hide();
    teaching_ = false;
}

void StageTutorial::Finish() {
    if (!Done()) {
        engine::SaveStore::Shared().SetBool(kDoneKey, true);
        kLog.Info("done, kept in the save");
    }
}

void StageTutorial::Show(Step step) {
    // Closes the previous callout first, so listeners get its panel's close before the new one's
    // open.
    Hide();
    current_ = step;
    shownFor_ = 0;
    shown_[std::size_t(step)] = true;
    if (engine::ui::Text* text = calloutText.get()) text->SetText(StepText(step));
    if (engine::GameObject* c = callout.get()) c->SetActive(true);
    RunSignals::onTutorial.Invoke(StepName(step));
    RunSignals::onPanel.Invoke(std::string("tutorial_") + StepName(step), true);
}

void StageTutorial::Hide() {
    if (current_ == Step::kCount) return;
    const Step was = current_;
    // Cleared before the signal goes out, so a listener that leads back here returns at once
    // instead of closing the panel twice.
    current_ = Step::kCount;
    if (engine::GameObject* c = callout.get()) c->SetActive(false);
    RunSignals::onPanel.Invoke(std::string("tutorial_") + StepName(was), false);
}

// Picks the unseen step whose object is nearest in front of the player, or kCount when there is
// none within lookAhead. bestAhead shrinks with each match: with a gate 12 ahead and an obstacle 8
// ahead, the obstacle wins. On equal distances the tag considered first stays.
StageTutorial::Step StageTutorial::NextOnLane(float playerZ, int level) const {
    Step best = Step::kCount;
    float bestAhead = lookAhead;
    auto consider = [&](const char* tag, auto stepOf) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
            const float ahead = o->transform().position().z - playerZ;
            if (ahead <= 0.0f || ahead >= bestAhead) continue;
            const Step s = stepOf(*o);
            // An object whose step was already shown is passed over without narrowing the search,
            // so something new farther off can still be chosen.
            if (s == Step::kCount || shown_[std::size_t(s)]) continue;
            best = s;
            bestAhead = ahead;
        }
    };
    auto fixed = [](Step s) { return [s](engine::GameObject&) { return s; }; };
    consider("Gate", fixed(Step::Gate));
    consider("MovingGate", fixed(Step::Gate));
    consider("Obstacle", fixed(Step::Obstacle));
    consider("Money", fixed(Step::Money));
    consider("Woman", [level](engine::GameObject& o) {
        const Woman* w = o.GetComponent<Woman>();
        if (!w) return Step::kCount;
        // An equal level still counts as drainable: at level 3, a 3 gives Drain and a 4 gives
        // Strong.
        return w->Girl_Level <= level ? Step::Drain : Step::Strong;
    });
    return best;
}

void StageTutorial::Update() {
    if (!running_) return;
    const engine::Transform* p = player_.get();
    // Stays set for the rest of the run, even if the player moves back to the start x. It is
    // checked before the teaching test because untaught runs count towards SteeredRuns too.
    if (p && std::fabs(p->position().x - startX_) > 0.3f) steered_ = true;
    if (!teaching_ || !p) return;
    shownFor_ += engine::Time::deltaTime();
    // The steer step goes once the player has steered; any step after its time.
    if (current_ == Step::Steer && steered_ && shownFor_ >= minimumSeconds) Hide();
    if (current_ != Step::kCount && shownFor_ >= stepSeconds) Hide();
    // A callout holds its place for minimumSeconds; after that a new step may replace it before
    // stepSeconds is up. One hidden just above leaves the way free in the same frame.
    if (current_ != Step::kCount && shownFor_ < minimumSeconds) return;
    const GameManager* gm = GameManager::Existing();
    const Step next = NextOnLane(p->position().z, gm ? gm->CurrentGameLevel() : 1);
    if (next != Step::kCount) Show(next);
}
