/*
 * Reads resident memory from the Linux proc filesystem and has glibc trim its heap.
 */
#include "engine/platform/Memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace engine::platform
