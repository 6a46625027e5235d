#pragma once
// The on-screen form of the game's notices: a dark pill with white text in
// the middle of the screen, on a canvas of its own above every other one.
namespace content {

inline constexpr const char* kNoticeCanvasName = "NoticeCanvas";
inline constexpr const char* kNoticePanelName = "NoticeToast";
// Above the interface and any panel a later screen adds.
inline constexpr int kNoticeSortingOrder = 1000;

// Builds the notice canvas with its NoticeToast. Call once per game scene.
void BuildNoticeView();
// Posts what the analytics and consent services found wrong with their files
// (once per process); call once the notice view is up.
void PostStoredDataNotices();

}  // namespace content
