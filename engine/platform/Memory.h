#pragma once
// Hands memory the allocator holds free back to the system.

namespace engine::platform {

// The process's resident memory in KiB, now and at its peak; zeros where the
// system does not say.
struct ResidentMemory {
    long nowKiB = 0;
    long peakKiB = 0;
};
ResidentMemory ReadResidentMemory();

// The allocator keeps freed memory for reuse; after a burst of short-lived
// allocations (a software GL driver compiling shaders, art drawn and
// uploaded) that is megabytes the process never touches again. Costs a few
// milliseconds, so call it once a burst is over, not every frame. Does
// nothing where the C library offers no way.
void ReturnFreeMemory();

}  // namespace engine::platform
