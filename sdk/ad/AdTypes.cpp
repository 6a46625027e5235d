/*
 * Maps the ad format and mode enums to names and back, and renders an error as text. Each enum has
 * one table that serves both directions, so a name that prints also parses.
 */
#include "sdk/ad/AdTypes.h"

#include <array>

namespace sdk {
namespace {

// Indexed by enum value, so the order must follow AdFormat.
constexpr std::array<const char*, kAdFormatCount> kFormatNames = {
    "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open"};
constexpr std::array<const char*, 5> kModeNames = {"fill", "no-fill", "error", "fail-open",
                                                   "close-early"};

}  // namespace

const char* AdFormatName(AdFormat format) {
    int i = static_cast<int>(format);
    return i >= 0 && i < kAdFormatCount ? kFormatNames[i] : "unknown";
}

std::optional<AdFormat> ParseAdFormat(std::string_view name) {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (name == kFormatNames[i]) return static_cast<AdFormat>(i);
    return std::nullopt;
}

const char* AdModeName(AdMode mode) {
    // A negative value wraps to a huge index here, so the upper bound check is enough.
    auto i = static_cast<std::size_t>(mode);
    return i < kModeNames.size() ? kModeNames[i] : "unknown";
}

std::optional<AdMode> ParseAdMode(std::string_view name) {
    for (std::size_t i = 0; i < kModeNames.size(); ++i)
        if (name == kModeNames[i]) return static_cast<AdMode>(i);
    return std::nullopt;
}

std::string AdError::ToString() const {
    return "Code " + std::to_string(static_cast<int>(code)) + ": " + message;
}

}  // namespace sdk
