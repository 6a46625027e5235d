#pragma once
// Our own analytics and push service. Nothing leaves the machine: recorded
// events go to an outbox table in "analytics.db" in the save directory (name,
// parameters as JSON, time), where a person can read what would have been
// sent. The dependency check and the push events run on the service's
// worker thread. A registration token is issued a moment after the first
// subscription to TokenReceived; messages are injected (InjectMessage, the
// script's "push" action) and delivered at the service's next step.
//
// Modes (`--analytics MODE`): "available" (the check passes) and "missing"
// (the check reports UnavailableMissing).
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsService.h"

namespace sdk {

enum class AnalyticsMode { Available, Missing };
std::optional<AnalyticsMode> AnalyticsModeFromName(std::string_view name);

struct OutboxEntry {
    std::string name;
    std::string parameters;  // JSON object
    double time = 0;         // seconds on the service's clock
};

class SimulatedAnalyticsService final : public AnalyticsService {
  public:
    // Keeps the outbox in `storeDirectory` ("" keeps it in memory only).
    explicit SimulatedAnalyticsService(std::filesystem::path storeDirectory,
                                       AnalyticsMode mode = AnalyticsMode::Available);
    ~SimulatedAnalyticsService() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    std::shared_ptr<AnalyticsApp> DefaultInstance() override;
    std::string StoredDataNotice() const override;
    void LogEvent(const std::string& name,
                  const std::map<std::string, std::string>& parameters = {}) override;

    void SetMode(AnalyticsMode mode);
    // Delivers a message on the worker at the service's next step.
    void InjectMessage(PushMessage message);
    // What the outbox holds, oldest first.
    std::vector<OutboxEntry> Outbox() const;
    void Advance(double seconds);
    bool OnWorkerThread() const;

    // Raised on the thread that recorded it, with the event's name.
    static engine::Event<const std::string&> onEventLogged;
    // Raised when the service delivers push traffic: "token" or "message".
    static engine::Event<const std::string&> onPush;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace sdk
