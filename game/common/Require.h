#pragma once
// For a pointer that is never null where it is read unless something upstream
// is broken (a template built without a part, a wiring step missed): the guard
// names the expression, file and line in the log and leaves the function. A
// null that only means "nothing to do" keeps a plain `if (!x) return;`.
//   BEAMRUN_REQUIRE(woman);            // in a void function
//   BEAMRUN_REQUIRE(store, false);     // returns false
#define BEAMRUN_REQUIRE(ptr, ...)                            \
    do {                                                     \
        if (!(ptr)) {                                        \
            ::beamrun::ReportNull(#ptr, __FILE__, __LINE__); \
            return __VA_ARGS__;                              \
        }                                                    \
    } while (0)

namespace beamrun {
// Logs "<what> is null at <file>:<line>" as an error.
void ReportNull(const char* what, const char* file, int line);
}  // namespace beamrun
