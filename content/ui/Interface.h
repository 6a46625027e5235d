#pragma once
// The game scene's screen interface, laid out for a portrait phone (reference
// 1080 x 1920, inside the screen's safe area): the top bar with gold and
// stage, the home panel with Start, the two upgrades and the gallery button,
// the run HUD, the end panel with the cleared and failed panels, the earned
// characters and the reward roulette, the tutorial callout and the review
// prompt; plus the run level label that floats above the player.
namespace content {

// Object names the interface uses; scripts and the autoplay bot click the
// buttons by these.
inline constexpr const char* kInterfaceRootName = "Interface";
inline constexpr const char* kStartButtonName = "StartButton";
inline constexpr const char* kClaimButtonName = "ClaimButton";
inline constexpr const char* kNoThanksButtonName = "NoThanksButton";
inline constexpr const char* kUpgradeStartLevelButtonName = "UpgradeStartLevelButton";
inline constexpr const char* kUpgradeIncomeButtonName = "UpgradeIncomeButton";
inline constexpr const char* kGalleryButtonName = "GalleryButton";

// The sorting order of the player's level label among the scene's labels.
inline constexpr int kPlayerLabelSortingOrder = 100;

// How many characters the end panel can show at once: the whole roster.
inline constexpr int kEarnedGirlSlots = 20;

// Builds the interface with its UI_Manager and RouletteController wired to
// the scene's flow controller and stack counter (found by type), and installs
// the ad manager adapter the interface shows ads through. Call once per game
// scene, after the core, the lane, the player and the roster.
void BuildInterface();

}  // namespace content
