#pragma once
// The run's moments on screen: the end-of-run beat before the end panel, the
// stars and their rule, the stage progress bar, the stage-1 lesson, and the
// panel announcements the event report records.
namespace content {

// Object names scripts can click.
inline constexpr const char* kTutorialSkipButtonName = "TutorialSkipButton";

// Call once per game scene, after the interface.
void BuildRunFeel();

}  // namespace content
