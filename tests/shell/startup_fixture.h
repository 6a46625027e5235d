/*
 * Gives each start-up test a private directory, a fresh log capture and known platform settings,
 * and undoes its service set-up afterwards. SetUp installs no service itself: a test calls Ads or
 * Consent, which hand a simulated service to the shell class and return the same object, so the
 * test can steer what the shell is using. RunUntil then advances frames until the awaited state
 * appears.
 */
#pragma once
// A clean world with the simulated services of the start-up flow: the ad
// network (app-open load latency and mode per test), consent, analytics and
// review, a captured log and a network forced on or off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Frames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "sdk/ad/SimulatedAdNetwork.h"
#include "sdk/analytics/SimulatedAnalyticsService.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"
#include "shell/ad/AdTemplates.h"
#include "shell/analytics/FirebaseManager.h"
#include "shell/consent/GDPR.h"
#include "shell/review/StoreReview.h"
#include "tests/EngineTest.h"

class StartupTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetQuiet(true);
        engine::Application::SetReachabilityOverride(true);
        engine::Application::SetCanLaunchProcesses(false);
        shell::RegisterAdTemplates();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep tests running at the same time out of each
        // other's directory; the removal below clears leftovers if an id comes round again.
        dir = std::filesystem::temp_directory_path() /
              ("beamrun_shell_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
               info->name());
        std::filesystem::remove_all(dir);
        log = std::make_unique<engine::LogCapture>();
        engine::MainThreadQueue::Instance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The capture is dropped after the base tear-down, so it is still in place while that
        // runs.
        log.reset();
        // All four services are cleared whether or not the test installed them, since they are
        // held statically and would otherwise carry over.
        shell::ADMob::UseService(nullptr);
        shell::GDPR::UseService(nullptr);
        shell::FirebaseManager::UseService(nullptr);
        shell::StoreReview::UseService(nullptr);
        std::filesystem::remove_all(dir);
    }

    // The ad network, with the app-open format answering after `appOpenLatency` seconds.
    std::shared_ptr<sdk::SimulatedAdNetwork> Ads(double appOpenLatency = 0.4,
                                                 sdk::AdMode appOpen = sdk::AdMode::Fill) {
        sdk::SimulatedAdNetworkSettings settings;
        // Start-up takes no simulated time, so `appOpenLatency` is the delay that a test has to
        // reckon with.
        settings.initLatency = 0.0;
        settings.For(sdk::AdFormat::AppOpen).loadLatency = appOpenLatency;
        auto net = std::make_shared<sdk::SimulatedAdNetwork>(settings);
        net->SetMode(sdk::AdFormat::AppOpen, appOpen);
        shell::ADMob::UseService(net);
        return net;
    }
    shell::ADMob* MakeAdManager() {
        return engine::GameObject::Create("ADMob")->AddComponent<shell::ADMob>();
    }
    std::shared_ptr<sdk::SimulatedConsentService> Consent(sdk::ConsentMode mode) {
        // Each call makes a new service on the same directory and replaces the one installed
        // before.
        auto s = std::make_shared<sdk::SimulatedConsentService>(dir, mode);
        shell::GDPR::UseService(s);
        return s;
    }

    // Frames until `done`, at most `maxFrames`; true when done.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is evaluated again for the return value, which means `done` must be harmless to call
        // twice in a row.
        for (int i = 0; i < maxFrames && !done(); ++i) engine::RunFrames(1);
        return done();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::LogCapture> log;
};
