#pragma once
// What a fuzz target does when a reader breaks a promise: say which one and
// abort, so libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, detail)                                      \
    do {                                                                   \
        if (!(condition)) {                                                \
            std::fprintf(stderr, "broken promise: %s\n  %s\n", #condition, \
                         std::string(detail).c_str());                     \
            std::abort();                                                  \
        }                                                                  \
    } while (0)

inline bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
