#pragma once
// What emscripten 3.1.6's libc++ 14 lacks of C++20 and the game uses; included
// into every web translation unit and nowhere else. (<coroutine> is in
// compat/include.)
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace std {

// The shortest decimal that reads back as the same value, as C++17's plain
// floating-point to_chars gives.
template <typename F>
inline to_chars_result beamrun_shortest(char* first, char* last, F value) {
    char buffer[40];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (F(std::strtod(buffer, nullptr)) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, size_t(n));
    return {first + n, errc()};
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return beamrun_shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return beamrun_shortest(first, last, value);
}

// Fixed, scientific or general with a precision; the C library's formatting
// is the C locale's here, as to_chars promises.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                                                               : "%.*g";
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, precision, value);
    if (n <= 0 || n >= int(sizeof buffer) || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, size_t(n));
    return {first + n, errc()};
}

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) inline To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
