#pragma once
// Replaces the global allocator with one that counts what it is asked for, so a
// benchmark can report allocations and bytes per operation. Include it from the
// one source file of a benchmark program: the replacement must exist only once.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> gAllocations{0};
inline std::atomic<long long> gAllocatedBytes{0};

}  // namespace bench

// GCC pairs the malloc below with the global delete and warns; the pair is ours and matched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++bench::gAllocations;
    bench::gAllocatedBytes += static_cast<long long>(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
