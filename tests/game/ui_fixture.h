#pragma once
// The game-core world with a progress store and a fake ad manager, for the
// interface and roulette tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core_fixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "game/ui/AdService.h"

// Behaves as the ad manager does: a registration replaces the last one and a
// reward runs it once; without a ready ad nothing opens and the show's miss
// handler hears so at once.
class FakeAds : public AdService {
  public:
    bool present = true;
    bool rewardedReady = true;
    bool interstitialReady = true;
    bool showing = false;
    int rewardedShows = 0;
    int interstitialShows = 0;

    bool IsPresent() const override { return present; }
    void AddMethodOnRewardAdComplete(std::function<void()> method) override {
        handler_ = std::move(method);
    }
    void ShowRewardedAd(std::function<void(RewardMiss)> onMissed) override {
        ++rewardedShows;
        missed_ = std::move(onMissed);
        if (rewardedReady)
            showing = true;
        else
            Miss(RewardMiss::NotReady);
    }
    bool CanShowInterstitialAd() const override { return interstitialReady; }
    void ShowInterstitialAd(std::function<void()> onEnded) override {
        ++interstitialShows;
        showing = true;
        ended_ = std::move(onEnded);
    }
    bool IsADShowing() const override { return showing; }

    // The user earned the reward: the registered method runs once.
    void Reward() {
        missed_ = nullptr;
        auto h = std::move(handler_);
        handler_ = nullptr;
        if (h) h();
    }
    // The shown ad closed.
    void Close() {
        showing = false;
        auto e = std::move(ended_);
        ended_ = nullptr;
        if (e) e();
    }
    // Focus lost and regained while an ad is up: the resume clears the flag.
    void Resume() { showing = false; }
    // The rewarded show ended without the reward.
    void Miss(RewardMiss why) {
        showing = false;
        auto m = std::move(missed_);
        missed_ = nullptr;
        if (m) m(why);
    }

  private:
    std::function<void()> handler_;
    std::function<void(RewardMiss)> missed_;
    std::function<void()> ended_;
};

class UiWorld : public CoreWorld {
  protected:
    void SetUp() override {
        CoreWorld::SetUp();
        ads = std::make_shared<FakeAds>();
        AdService::Install(ads);
        store = MakeStore();
    }
    void TearDown() override {
        AdService::Install(nullptr);
        CoreWorld::TearDown();
    }

    static engine::ui::Text* MakeText(const std::string& name,
                                      engine::GameObject* parent = nullptr) {
        engine::GameObject* o =
            engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
        return o->AddComponent<engine::ui::Text>();
    }
    // A portrait slot: an image object with the count label as its child.
    static engine::ui::Text* MakeSlot(int index) {
        engine::GameObject* slot = engine::GameObject::Create("Slot" + std::to_string(index));
        slot->AddComponent<engine::ui::Image>();
        return MakeText("Count", slot);
    }
    static engine::SpritePtr MakeSprite(const std::string& name) {
        return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(4, 4, name),
                                                100.0f, name);
    }

    std::shared_ptr<FakeAds> ads;
    DataManager* store = nullptr;
};
