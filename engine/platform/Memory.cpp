#include "engine/platform/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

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

void ReleaseCompilerCode() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // "7f..-7f.. r-xp 00000000 fe:00 332525   /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1"
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos || line.compare(slash + 1, 7, "libLLVM") != 0) continue;
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) != 3) continue;
        // Only code: a private mapping that cannot be written holds nothing
        // but the file's own bytes, so dropping its pages loses nothing.
        if (std::string_view(perms) != "r-xp" || end <= start) continue;
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
#endif
}

}  // namespace engine::platform
