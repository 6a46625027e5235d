#pragma once
// Plain value types shared by the ad network interface and its users.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class AdFormat { Banner = 0, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kAdFormatCount = 5;

// How the simulated network answers requests for one format.
enum class AdMode {
    Fill,        // loads succeed, shows play through
    NoFill,      // loads complete with "no fill"
    Error,       // loads complete with a network error
    FailOpen,    // loads succeed, showing fails to open
    CloseEarly,  // loads succeed, the user closes a shown ad before its reward
};

// "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open".
const char* AdFormatName(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view name);

// "fill", "no-fill", "error", "fail-open", "close-early".
const char* AdModeName(AdMode mode);
std::optional<AdMode> ParseAdMode(std::string_view name);

// Error codes follow the usual ad network meaning.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    AlreadyUsed = 4
};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
    // "Code 3: No fill." — what the game prints after its own log prefix.
    std::string ToString() const;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

// The network's standard banner is 320 x 50 density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {}; }
};

enum class AdPosition { Top, Bottom };

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct AdReward {
    std::string type;
    int amount = 0;
};

}  // namespace sdk
