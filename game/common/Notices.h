#pragma once
// Short messages for the player ("No ad available right now", "Progress
// cannot be saved here"). Any part of the game posts one; the interface shows
// it on screen for a moment and the event report records it. Posting never
// fails and needs no screen: headless runs only report it.
#include <string>

#include "engine/core/Event.h"

namespace Notices {

// Raised synchronously for every posted notice, with its text.
extern engine::Event<const std::string&> onNotice;

// Posts `text` for the player to read. Also logged as information.
void Post(const std::string& text);

// Posts `text` only the first time `key` is posted this process, so a problem
// that repeats every frame or every write tells the player once.
void PostOnce(const std::string& key, const std::string& text);

// Forgets which keys were posted (a fresh session; engine::ResetEngine
// calls it too).
void ResetOnce();

}  // namespace Notices
