/*
 * Keeps the application's process-wide settings and requests in one lazily created State, which
 * the static methods read and write through S(). OpenURL filters a URL, records it, announces it
 * to listeners and only then may pass it to the platform layer. Reachability comes from the
 * platform unless an override is set. Quit only raises a flag, which stays up until ResetQuit or
 * an engine reset lowers it.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <mutex>

#include "engine/core/EngineReset.h"
#include "engine/core/Log.h"
#include "engine/platform/System.h"

namespace engine {
namespace {
struct State {
    int targetFrameRate = -1;
    std::string lastUrl;
    bool canLaunch = false;
    std::optional<bool> online;
    bool focused = true;
    std::atomic<bool> quit{false};
};
void ResetApplication();
State& S() {
    static State s;
    // Registers the reset once, on the first S() call, so state that was never touched registers
    // none.
    static const bool resets = (AddEngineReset(ResetApplication), true);
    (void)resets;
    return s;
}
// The atomic member makes State unassignable, so each field is restored by hand; a field added to
// State needs a line here too.
void ResetApplication() {
    State& s = S();
    s.targetFrameRate = -1;
    s.lastUrl.clear();
    s.canLaunch = false;
    s.online.reset();
    s.focused = true;
    s.quit = false;
}
}  // namespace

// The one version number: CMake's project version, which the package and the
// desktop metadata are made from too.
#ifndef BEAMRUN_VERSION
#error "BEAMRUN_VERSION comes from the project's version in CMakeLists.txt"
#endif
std::string Application::version() {
    return BEAMRUN_VERSION;
}
std::string Application::identifier() {
    return "com.beamrun.game";
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}

bool Application::OpenURL(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        Log::Warning("Refused to open a URL that is not http or https: " + url);
        return false;
    }
    S().lastUrl = url;
    Log::Info("Opening URL: " + url);
    onURLOpened().Invoke(url);
    // With launching off, an accepted URL still counts as a success; false then means only a
    // refused scheme.
    if (!S().canLaunch) return true;
    return platform::OpenInBrowser(url);
}

Event<const std::string&>& Application::onURLOpened() {
    static Event<const std::string&> opened;
    return opened;
}

const std::string& Application::lastOpenedURL() {
    return S().lastUrl;
}
void Application::SetCanLaunchProcesses(bool allowed) {
    S().canLaunch = allowed;
}

NetworkReachability Application::internetReachability() {
    // An override of false differs from no override, hence has_value() before the value is read.
    const bool online = S().online.has_value() ? *S().online : platform::NetworkReachable();
    return online ? NetworkReachability::ReachableViaLocalAreaNetwork
                  : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(std::optional<bool> online) {
    S().online = online;
}

bool Application::isFocused() {
    return S().focused;
}
void Application::SetFocused(bool focused) {
    S().focused = focused;
}

void Application::Quit() {
    S().quit = true;
}
bool Application::quitRequested() {
    return S().quit;
}
void Application::ResetQuit() {
    S().quit = false;
}

}  // namespace engine
