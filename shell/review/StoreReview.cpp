/*
 * Chains the two asynchronous steps of a review: request the flow, then launch it with the info
 * received. An error code from the request, missing info or a caught exception leads to the store
 * page instead. The service comes from one process-wide slot that UseService fills and Service
 * reads.
 */
#include "shell/review/StoreReview.h"

#include <cctype>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "sdk/common/ServiceSlot.h"
#include "sdk/review/SimulatedReviewService.h"
#include "shell/ad/ADMob.h"

namespace {
// The services log plain sentences, without a tag.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace shell {
namespace {

sdk::ServiceSlot<sdk::ReviewService>& TheSlot() {
    static sdk::ServiceSlot<sdk::ReviewService> slot;
    return slot;
}

// Percent-encodes everything but the unreserved characters of a URL.
std::string QueryValue(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // Each byte becomes two hex digits: a slash, 0x2F, gives c >> 4 = 2 and c & 15 = 15,
            // hence "%2F". The unsigned type keeps both indexes within 0 to 15.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

engine::Event<const std::string&> StoreReview::onReview;

std::shared_ptr<sdk::ReviewService> StoreReview::Service() {
    return TheSlot().Get([] { return std::make_shared<sdk::SimulatedReviewService>(); });
}

void StoreReview::UseService(std::shared_ptr<sdk::ReviewService> service) {
    TheSlot().Set(std::move(service));
}

std::string StoreReview::StorePageURL() {
    return kStoreDetailsPage + QueryValue(engine::Application::identifier());
}

void StoreReview::OpenStorePage() {
    onReview.Invoke(std::string("store-page"));
    engine::Application::OpenURL(StorePageURL());
}

void StoreReview::LaunchReview() {
    onReview.Invoke(std::string("launch"));
    if (ADMob* ads = ADMob::Instance())
        ads->isADShowing = true;
    else
        kLog.Warning("No ad manager: the return from the review is not marked");
    try {
        std::shared_ptr<sdk::ReviewManager> manager = Service()->CreateManager();
        // The completion keeps the manager for the length of the request.
        manager->RequestReviewFlow(
            [manager](sdk::ReviewErrorCode error, std::shared_ptr<sdk::PlayReviewInfo> info) {
                if (error != sdk::ReviewErrorCode::NoError) {
                    OpenStorePage();
                    return;
                }
                if (!info) {
                    kLog.Info("playReviewInfo Null");
                    OpenStorePage();
                    return;
                }
                kLog.Info("playReviewInfo Not Null!");
                // The otherwise empty completion captures manager to keep it alive while the
                // launch runs.
                manager->LaunchReviewFlow(info, [manager](sdk::ReviewErrorCode) {});
            });
    } catch (const std::exception& e) {
        // Reached when getting the service, creating the manager or making the request throws on
        // this call stack; a completion that runs after LaunchReview has returned is outside this
        // try block.
        OpenStorePage();
        kLog.Error(e.what());
    }
}

}  // namespace shell
