/*
 * Keeps the table that turns ids into live pointers. Construction claims a slot, destruction
 * empties it and moves its generation on, and Resolve compares generations to tell a current id
 * from a stale one. Nothing here locks, so these calls must not overlap across threads.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so {0,0} is "none"
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    // An id {5, 1} stops matching once slot 5 moves to generation 2. Wraparound skips 0, which
    // Resolve reads as no object.
    if (++s.generation == 0) s.generation = 1;
    r.free.push_back(id_.index);
    --r.live;
}

Object* Object::Resolve(ObjectId id) {
    const Registry& r = Reg();
    if (id.generation == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

void Object::PrefetchEntry(ObjectId id) {
    const Registry& r = Reg();
    if (id.generation != 0 && id.index < r.slots.size()) __builtin_prefetch(&r.slots[id.index]);
}

void Object::PrefetchObject(ObjectId id, std::size_t bytes) {
    if (const Object* o = Resolve(id)) {
        const char* p = reinterpret_cast<const char*>(o);
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
        // Steps of 64 from an unaligned start can stop short of the cache line holding the last
        // byte, so that one is fetched separately.
        __builtin_prefetch(p + bytes - 1);
    }
}

std::size_t Object::LiveCount() {
    return Reg().live;
}

}  // namespace engine
