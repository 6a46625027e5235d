#include "engine/platform/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine::platform {

ResidentMemory ReadResidentMemory() {
    ResidentMemory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:    133676 kB"
        const auto value = [&line] { return std::atol(line.c_str() + line.find(':') + 1); };
        // atol skips the padding and stops at the unit, so the sample line gives 133676. Without
        // the file, both fields stay 0.
        if (line.rfind("VmRSS:", 0) == 0) m.nowKiB = value();
        if (line.rfind("VmHWM:", 0) == 0) m.peakKiB = value();
    }
    return m;
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// True when the mapping that starts at `start` holds no page of its own
// (a library loaded with relocations in its code would): then dropping its
// pages loses nothing, since each is a copy of the file.
bool OnlyFilePages(unsigned long start) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > 20) {
            inside = from == start;
        } else if (inside && line.rfind("Private_Dirty:", 0) == 0) {
            return std::atol(line.c_str() + 14) == 0;
        }
    }
    return false;
}
}  // namespace
#endif

void ReleaseCompilerCode() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static std::mutex lock;
    static std::vector<unsigned long> clean;  // mappings checked once
    const std::lock_guard<std::mutex> held(lock);
    // "7f..-7f.. r-xp 00000000 fe:00 332525   /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1"
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos || line.compare(slash + 1, 7, "libLLVM") != 0) continue;
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) != 3) continue;
        // Only code: a private mapping that is never written.
        if (std::string_view(perms) != "r-xp" || end <= start) continue;
        if (std::find(clean.begin(), clean.end(), start) == clean.end()) {
            if (!OnlyFilePages(start)) continue;
            clean.push_back(start);
        }
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
#endif
}

}  // namespace engine::platform
