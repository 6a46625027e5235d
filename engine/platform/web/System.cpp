// The browser's side: connectivity from navigator.onLine as the online and
// offline events keep it, store pages in a new tab, and the save folder
// copied to IndexedDB after each commit. Under node (the test build) there is
// no page: the machine counts as online and files are already real.
#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/platform/System.h"

// clang-format off
EM_JS(int, beamrun_online, (), {
    if (typeof navigator === 'undefined' || typeof window === 'undefined') return 1;
    if (Module.beamrunOnline === undefined) {
        Module.beamrunOnline = navigator.onLine;
        window.addEventListener('online', function() { Module.beamrunOnline = true; });
        window.addEventListener('offline', function() { Module.beamrunOnline = false; });
    }
    return Module.beamrunOnline ? 1 : 0;
});

EM_JS(int, beamrun_open_tab, (const char* url), {
    if (typeof window === 'undefined') return 0;
    // noopener: the store page gets no handle back to the game.
    var address = UTF8ToString(url);
    window.open(address, '_blank', 'noopener');
    (Module.beamrunStorePages = Module.beamrunStorePages || []).push(address);
    return 1;
});

EM_JS(void, beamrun_persist, (), {
    if (Module.beamrunPersist) Module.beamrunPersist();
});
// clang-format on

namespace engine::platform {

bool NetworkReachable() {
    return beamrun_online() != 0;
}

bool OpenInBrowser(const std::string& url) {
    if (beamrun_open_tab(url.c_str()) == 0) {
        Log::Warning("No browser page to open the URL in");
        return false;
    }
    return true;
}

void PersistFiles() {
    beamrun_persist();
}

}  // namespace engine::platform
