/*
 * Brings up analytics and push messaging from the Awake of the one surviving instance. The main
 * thread only starts the dependency check; the completion then stores the default application,
 * logs the test event and subscribes the two push handlers, in that order. The application lives
 * in a mutex-guarded block that the completion holds weakly, so if the component goes first only
 * the storing is skipped, while a vanished service or a failed check ends everything. A service
 * injected after Awake is not the one initialised there.
 */
#include "shell/analytics/FirebaseManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "sdk/analytics/SimulatedAnalyticsService.h"
#include "sdk/common/ServiceSlot.h"

namespace {
// The services log plain sentences, without a tag.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace shell {
namespace {

constexpr const char* kTag = "[Messaging] ";

sdk::ServiceSlot<sdk::AnalyticsService>& TheSlot() {
    static sdk::ServiceSlot<sdk::AnalyticsService> slot;
    return slot;
}

}  // namespace

std::shared_ptr<sdk::AnalyticsService> FirebaseManager::Service() {
    return TheSlot().Get([] {
        return std::make_shared<sdk::SimulatedAnalyticsService>(
            engine::SaveStore::DefaultDirectory());
    });
}

void FirebaseManager::UseService(std::shared_ptr<sdk::AnalyticsService> service) {
    TheSlot().Set(std::move(service));
}

void FirebaseManager::Awake() {
    SingletonPersistent::Awake();
    // A duplicate gets past the base Awake too; without this test it would start a second check,
    // and the handlers would be subscribed once more when that passed.
    if (Instance() == this) InitializeFirebase();
}

std::shared_ptr<sdk::AnalyticsApp> FirebaseManager::App() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->_app;
}

void FirebaseManager::InitializeFirebase() {
    std::weak_ptr<sdk::AnalyticsService> weak = Service();
    std::weak_ptr<Shared> shared = shared_;
    // The completion runs on the service's worker: it touches no scene object.
    // It keeps the service only weakly, since the service keeps it.
    weak.lock()->CheckAndFixDependenciesAsync([weak, shared](sdk::DependencyStatus status) {
        auto service = weak.lock();
        if (!service) return;
        if (status != sdk::DependencyStatus::Available) {
            kLog.Error(std::string("Could not resolve all analytics dependencies: ") +
                       sdk::DependencyStatusName(status));
            return;
        }
        if (auto s = shared.lock()) {
            // The lock ends with this block, so App() never waits on the event logging or the
            // subscriptions below.
            std::lock_guard lock(s->mutex);
            s->_app = service->DefaultInstance();
        }
        service->LogEvent("Analytics test");
        service->TokenReceived.Subscribe(&FirebaseManager::OnTokenReceived);
        service->MessageReceived.Subscribe(&FirebaseManager::OnMessageReceived);
        kLog.Info("Analytics and push messaging are initialised.");
    });
}

void FirebaseManager::OnTokenReceived(const void*, const sdk::TokenReceivedEventArgs* token) {
    // The token is a credential for the push service: say that it came, not what it is.
    if (token) kLog.Info(std::string(kTag) + "Received a registration token.");
}

void FirebaseManager::OnMessageReceived(const void*, const sdk::MessageReceivedEventArgs* e) {
    // A message without a notification part is dropped without a log line; past this point both
    // pointers can be dereferenced.
    if (!e || !e->Message || !e->Message->notification) return;
    const sdk::PushMessage& m = *e->Message;
    kLog.Info(std::string(kTag) + "Received a new message. From: " + m.From +
              ", Title: " + m.notification->Title + ", Text: " + m.notification->Body);
}

}  // namespace shell
