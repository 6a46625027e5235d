#pragma once
// The analytics and push-messaging service as the game sees it. The
// start-up dependency check completes on the service's worker thread, and so
// do the push events, as on the real service; callers hand anything that
// touches the scene over to the main thread themselves.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace sdk {

enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };

// "Available", "UnavailableMissing", "UnavailableOther".
const char* DependencyStatusName(DependencyStatus status);

// The service's default application, handed out once the check passed.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

struct TokenReceivedEventArgs {
    std::string Token;
};

struct Notification {
    std::string Title;
    std::string Body;
};

struct PushMessage {
    std::string From;
    std::optional<Notification> notification;  // none for a data-only message
    std::map<std::string, std::string> Data;
};

struct MessageReceivedEventArgs {
    std::optional<PushMessage> Message;
};

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    // Checks (and fixes what it can of) the service's dependencies; the
    // completion runs on the service's worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // The default application; none before a check has passed.
    virtual std::shared_ptr<AnalyticsApp> DefaultInstance() = 0;
    // Records an analytics event. Any thread.
    virtual void LogEvent(const std::string& name,
                          const std::map<std::string, std::string>& parameters = {}) = 0;
    // What the player should be told about the service's file on this
    // machine (a damaged or foreign one kept aside); empty when nothing.
    virtual std::string StoredDataNotice() const { return {}; }

    // Push messaging. Raised on the service's worker thread. The token is a
    // credential: it is for the push service, never for a log.
    engine::Event<const void*, const TokenReceivedEventArgs*> TokenReceived;
    engine::Event<const void*, const MessageReceivedEventArgs*> MessageReceived;
};

}  // namespace sdk
