#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/internal/CoreAccess.h"

namespace engine {

std::vector<std::vector<std::ptrdiff_t>> CastCache::table_;

TypeId detail::NextTypeId() {
    // Ids start at 1 because ComponentCast takes 0 to mean that the class is unknown.
    static TypeId next = 1;
    return next++;
}

void CastCache::Set(TypeId from, TypeId to, std::ptrdiff_t offset) {
    if (from >= table_.size()) table_.resize(from + 1);
    auto& row = table_[from];
    // Gaps in a row are filled with kUnknown, so a pair not stored yet takes the dynamic_cast path
    // instead of reading as offset 0.
    if (to >= row.size()) row.resize(to + 1, kUnknown);
    row[to] = offset;
}

// A subclass's fields start here: keep them in the vtable pointer's line.
static_assert(sizeof(Component) <= 48,
              "Component grew: its subclasses' fields leave the first line");

Component::~Component() = default;

namespace {
// Under AddressSanitizer every component is its own allocation, so a use
// after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kSizeClasses = 8;  // slots of 64 to 512 bytes
constexpr std::size_t kSlabBytes = std::size_t{64} * 1024;
// Free slots by size class, each holding the next; components are made and
// freed on the main thread only (as their registry entries are).
void* freeSlots[kSizeClasses] = {};

std::size_t SizeClass(std::size_t size) {
    return (size + Component::kAlignment - 1) / Component::kAlignment;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t lines = SizeClass(size);
    if (!kPooled || lines > kSizeClasses)
        return ::operator new (size, std::align_val_t{kAlignment});
    void*& head = freeSlots[lines - 1];
    if (!head) {
        // A new slab, its slots listed in address order.
        const std::size_t slot = lines * kAlignment;
        auto* slab = static_cast<char*>(::operator new (kSlabBytes, std::align_val_t{kAlignment}));
        for (std::size_t at = (kSlabBytes / slot) * slot; at >= slot; at -= slot) {
            void* p = slab + at - slot;
            *static_cast<void**>(p) = head;
            head = p;
        }
    }
    void* p = head;
    head = *static_cast<void**>(p);
    return p;
}

void Component::operator delete(void* p, std::size_t size) {
    if (!p) return;
    const std::size_t lines = SizeClass(size);
    if (!kPooled || lines > kSizeClasses) {
        ::operator delete (p, std::align_val_t{kAlignment});
        return;
    }
    void*& head = freeSlots[lines - 1];
    *static_cast<void**>(p) = head;
    head = p;
}

void Component::Update() {
    internal::CoreAccess::DropHook(0, *this);
}
void Component::LateUpdate() {
    internal::CoreAccess::DropHook(1, *this);
}
void Component::FixedUpdate() {
    internal::CoreAccess::DropHook(2, *this);
}

void Component::SyncHookLive() {
    internal::CoreAccess::SyncHookLive(*this);
}

const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    internal::CoreAccess::SetComponentEnabled(*this, value);
}

}  // namespace engine
