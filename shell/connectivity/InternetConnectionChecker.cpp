/*
 * Compares reachability with the last applied state on each Update and acts only when they differ
 * or the alert has just been built. Acting means setting the time scale, raising onTimeScale,
 * switching the alert and raising onAlert, in that order. The alert is created hidden on the first
 * check and built again if it is ever destroyed.
 */
#include "shell/connectivity/InternetConnectionChecker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"

namespace {
constexpr engine::Logger kLog{"InternetConnectionChecker"};
}  // namespace

namespace shell {

engine::Event<bool> InternetConnectionChecker::onAlert;
engine::Event<float> InternetConnectionChecker::onTimeScale;

void InternetConnectionChecker::Update() {
    // A later copy runs no check in the frame before it goes.
    if (Instance() == this) CheckInternetConnection();
}

bool InternetConnectionChecker::CheckNow() {
    CheckInternetConnection();
    // The check leaves this field equal to the state it just read: either it already matched or it
    // was written last.
    return previousConnectionStatus;
}

void InternetConnectionChecker::CheckInternetConnection() {
    bool justCreated = false;
    if (!ConnectionAlert) {
        if (engine::Resources::HasTemplate(kAlertTemplate)) {
            engine::GameObject* alert =
                engine::Instantiate(engine::Resources::LoadTemplate(kAlertTemplate));
            if (alert) {
                engine::DontDestroyOnLoad(alert);
                alert->SetActive(false);
                ConnectionAlert = alert;
                // Forces one pass although the status may be unchanged: an alert rebuilt while
                // offline starts inactive and must be shown at once.
                justCreated = true;
            }
        } else if (!warnedNoTemplate_) {
            // Without the alert the time scale still follows the connection.
            warnedNoTemplate_ = true;
            // Happens once, because warnedNoTemplate_ blocks this branch afterwards; later frames
            // act on changes alone.
            justCreated = true;
            kLog.Warning(std::string("No connection alert template at ") + kAlertTemplate);
        }
    }
    const bool connected =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    if (connected == previousConnectionStatus && !justCreated) return;

    const float scale = connected ? TimeScaleWhenInternet : TimeScaleWhenNoInternet;
    engine::Time::SetTimeScale(scale);
    onTimeScale.Invoke(scale);
    if (engine::GameObject* alert = ConnectionAlert.get()) alert->SetActive(!connected);
    onAlert.Invoke(!connected);
    previousConnectionStatus = connected;
}

}  // namespace shell
