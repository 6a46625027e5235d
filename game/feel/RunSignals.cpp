/*
 * Defines the events once, for senders and listeners to share.
 */
#include "game/feel/RunSignals.h"

namespace RunSignals {

engine::Event<const std::string&, bool> onPanel;
engine::Event<const std::string&> onTutorial;
engine::Event<int, int> onStars;
engine::Event<int> onProgress;

}  // namespace RunSignals
