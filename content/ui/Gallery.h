#pragma once
// The home screen's navigation: the tab bar (Home and Gallery) and the
// gallery panel with its twenty pages, album slots, the full-size picture
// panel and the flying heart template.
namespace engine {
class GameObject;
}
class UI_Manager;

namespace content {

// Object names; scripts, tests and the autoplay bot click by these.
inline constexpr const char* kGalleryPanelName = "GalleryPanel";
inline constexpr const char* kGalleryNextButtonName = "GalleryNextButton";
inline constexpr const char* kGalleryPreviousButtonName = "GalleryPreviousButton";
inline constexpr const char* kAlbumCloseButtonName = "AlbumCloseButton";
inline constexpr const char* kHomeTabButtonName = "HomeTabButton";
inline constexpr const char* kGalleryTabButtonName = "GalleryTabButton";
// Followed by the picture index 0..2.
inline constexpr const char* kAlbumLockButtonPrefix = "AlbumLockButton";
inline constexpr const char* kAlbumSlotButtonPrefix = "AlbumSlotButton";
// Where the flying heart's template is registered.
inline constexpr const char* kFlyingHeartTemplate = "UI/FlyingHeart";

// Builds the navigation under `safe` (the interface's safe area): the gallery
// panel, hidden, and the tab bar shown on the home screen only, with the home
// panel (`manager->Main_Panel`) as the Home tab; the home screen's gallery
// button opens the Gallery tab. Hooks interstitials onto the navigation's
// buttons. Call after the home panel is built.
void BuildNavigation(engine::GameObject* safe, UI_Manager* manager);

}  // namespace content
