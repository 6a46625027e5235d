#pragma once
// Object templates that belong to the ad manager.

namespace shell {

// The resource path of the panel shown when a rewarded ad is asked for and none is ready.
inline constexpr const char* kAdLoadFailedTemplate = "AD_LoadFailed";

// Registers "AD_LoadFailed" in the template registry; the content layer calls
// it once at start-up. Calling it again replaces the builder with the same one.
void RegisterAdTemplates();

}  // namespace shell
