/*
 * Logs each notice, then calls listeners before returning; PostOnce filters repeats by key first.
 */
#include "game/common/Notices.h"

#include <set>

#include "engine/core/Log.h"

namespace Notices {

engine::Event<const std::string&> onNotice;

namespace {
std::set<std::string>& PostedKeys() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

void Post(const std::string& text) {
    engine::Log::Info("Notice: " + text);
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
