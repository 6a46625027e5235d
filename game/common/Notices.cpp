#include "game/common/Notices.h"

#include <set>

#include "engine/core/EngineReset.h"
#include "engine/core/Log.h"

namespace {
// A notice is logged as the player reads it.
constexpr engine::Logger kLog = engine::Logger::Untagged();
}  // namespace

namespace Notices {

engine::Event<const std::string&> onNotice;

namespace {
std::set<std::string>& PostedKeys() {
    static std::set<std::string> keys;
    // A test starts as a new process does: every key may be posted again.
    static const bool resets = (engine::AddEngineReset(ResetOnce), true);
    (void)resets;
    return keys;
}
}  // namespace

void Post(const std::string& text) {
    kLog.Info("Notice: " + text);
    onNotice.Invoke(text);
}

void PostOnce(const std::string& key, const std::string& text) {
    // Recorded before posting, so a listener posting the same key stops here.
    if (!PostedKeys().insert(key).second) return;
    Post(text);
}

void ResetOnce() {
    PostedKeys().clear();
}

}  // namespace Notices
