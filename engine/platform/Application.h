#pragma once
// Application services: version and identifier, frame-rate target, opening a
// URL, network reachability, quitting.
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Application {
  public:
    static std::string version();
    static std::string identifier();

    static int targetFrameRate();
    // -1 means the platform default (60 here).
    static void SetTargetFrameRate(int fps);

    // Opens the URL with the desktop's opener, passed as one argument (no shell
    // sees it). Only http and https URLs are opened; others are refused and
    // logged. Headless runs only record it. Returns whether it was handed on.
    static bool OpenURL(const std::string& url);
    static const std::string& lastOpenedURL();
    // Raised with every URL OpenURL accepts, launched or not.
    static Event<const std::string&>& onURLOpened();
    // When false (headless, tests), OpenURL records but launches nothing.
    static void SetCanLaunchProcesses(bool allowed);

    // From the operating system's network interfaces, unless overridden.
    static NetworkReachability internetReachability();
    // Forces reachability (the --offline option, scripted network faults); nullopt = real.
    static void SetReachabilityOverride(std::optional<bool> online);

    static bool isFocused();
    static void SetFocused(bool focused);

    // Asks the driver to end the frame loop.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
};

}  // namespace engine
