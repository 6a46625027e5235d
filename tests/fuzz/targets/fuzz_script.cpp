// Script files (--script): JSON Lines parsed as the runner parses them, then
// every action applied as the frame loop applies it. Promises: nothing throws
// or crashes; a refused script says which line and why; an accepted one
// plays to its last frame.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/lib/Script.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "tests/fuzz/targets/FuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<app::Script> script;
    try {
        script = app::Script::Parse(text, error);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the script parser threw: ") + e.what());
    }
    if (!script) {
        FUZZ_CHECK(StartsWith(error, "script line "), "a refusal that names no line: " + error);
        const long line = std::strtol(error.c_str() + 12, nullptr, 10);
        long lines = 1;
        for (char c : text) lines += c == '\n';
        FUZZ_CHECK(line >= 1 && line <= lines,
                   "a refusal that names a line not in the file: " + error);
        return 0;
    }
    FUZZ_CHECK(error.empty(), "an accepted script with an error: " + error);

    app::ScriptHooks hooks;
    hooks.click = [](const std::string& name) { return !name.empty(); };
    hooks.ads = [](const std::string&, const std::string&, std::string&) { return true; };
    try {
        const long last = script->lastFrame();
        FUZZ_CHECK(last >= 0, "a last frame before the first");
        // The loop applies every frame; the first, the last and the one after
        // cover every action and every drag's end without running them all.
        for (long frame : {0L, last, last == LONG_MAX ? last : last + 1})
            FUZZ_CHECK(script->Apply(frame, hooks, error), "an accepted action failed: " + error);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("playing the script threw: ") + e.what());
    }
    engine::Input::Reset();
    engine::Application::SetReachabilityOverride(std::nullopt);
    engine::Application::SetFocused(true);
    return 0;
}
