#pragma once
// What the player is shown during and around a run, announced for the event
// report and tests: interface panels coming and going, tutorial steps, the
// stars of a finished run and how far the run has come.
#include <string>

#include "engine/core/Event.h"

namespace RunSignals {

// A panel by name, shown (true) or hidden (false).
extern engine::Event<const std::string&, bool> onPanel;
// A tutorial step as it is shown.
extern engine::Event<const std::string&> onTutorial;
// The stars of the run just ended and the best of its stage so far.
extern engine::Event<int, int> onStars;
// The share of the run done, in percent, at each tenth (10 .. 100).
extern engine::Event<int> onProgress;

}  // namespace RunSignals
