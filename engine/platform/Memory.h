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

// A software GL compiles its shaders with a compiler library (LLVM, for
// llvmpipe) whose code stays resident long after the compiles are over:
// tens of megabytes read once, to load and relocate it and to compile.
// Tells the system those pages are not needed now. They are unchanged
// copies of the library file, so a later compile reads them back from the
// page cache (no disk, a fraction of a millisecond a megabyte). Call it once
// a burst of compiles is over. Does nothing where the system offers no way.
void ReleaseCompilerCode();

}  // namespace engine::platform
