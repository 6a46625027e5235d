#include "engine/core/EngineReset.h"

#include <mutex>
#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {
struct Resets {
    std::mutex mutex;
    std::vector<void (*)()> list;
};
Resets& R() {
    static Resets r;
    return r;
}
}  // namespace

void AddEngineReset(void (*reset)()) {
    Resets& r = R();
    std::lock_guard lock(r.mutex);
    r.list.push_back(reset);
}

void ResetEngine() {
    World::Get().Reset();
    // A reset may make state that adds its own (closing the save store logs):
    // run a copy, and again for what was added meanwhile.
    std::size_t done = 0;
    for (;;) {
        std::vector<void (*)()> pending;
        {
            Resets& r = R();
            std::lock_guard lock(r.mutex);
            if (done == r.list.size()) break;
            pending.assign(r.list.begin() + static_cast<std::ptrdiff_t>(done), r.list.end());
            done = r.list.size();
        }
        for (auto* reset : pending) reset();
    }
}

}  // namespace engine
