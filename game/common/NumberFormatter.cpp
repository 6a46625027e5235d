/*
 * Turns numbers and durations into short display text. FormatNumber picks a scale and leaves
 * rounding to Fixed, which works on decimal digits held in a string; FormatTimeSpan truncates to
 * whole units.
 */
#include "game/common/NumberFormatter.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string DecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    return (conv && conv->decimal_point && *conv->decimal_point) ? conv->decimal_point : ".";
}

// Fixed-point text of `value` with `decimals` digits. The value is first taken
// to 15 significant digits and the last digit is then rounded half away from
// zero on the decimal digits, so 1.55 gives 1.6 although its binary value is a
// little below 1.55.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    // Fourteen decimals plus the leading digit make 15 significant digits. The sign is dropped
    // here and put back at the end.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Digits before the decimal point: exponent + 1.
    int intDigits = exponent + 1;
    if (intDigits < 1) {
        // Pads small values so one integer digit exists: 0.05 has exponent -2, so two zeros give
        // "005...".
        digits.insert(0, std::string(1 - intDigits, '0'));
        intDigits = 1;
    }
    const int keep = intDigits + decimals;
    // Guarantees that digits[keep], the rounding digit, exists for very large values.
    if (static_cast<int>(digits.size()) < keep + 1) digits.append(keep + 1 - digits.size(), '0');
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            // A nine passes the carry left: 9.95 keeps "99", which becomes "00", then "100" with
            // two integer digits, giving "10.0".
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            digits.insert(0, "1");
            ++intDigits;
        }
    }
    std::string out;
    if (value < 0) out.push_back('-');
    std::string whole = digits.substr(0, intDigits);
    const auto firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    out += whole;
    if (decimals > 0) out += DecimalSeparator() + digits.substr(intDigits);
    return out;
}

}  // namespace

std::string NumberFormatter::FormatNumber(double number) {
    struct Band {
        double scale;
        const char* suffix;
    };
    static constexpr Band kBands[] = {{1e15, "Q"}, {1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    // Largest scale first, so the first match wins. Negative numbers and NaN match none and fall
    // through.
    for (const Band& band : kBands)
        if (number >= band.scale) return Fixed(number / band.scale, 1) + band.suffix;
    return Fixed(number, 0);
}

std::string NumberFormatter::FormatTimeSpan(std::chrono::nanoseconds timeSpan) {
    // Remainders within the next larger unit: 125 seconds gives 5 here and 2 minutes. Hours have
    // no remainder taken, so they can exceed 24.
    const long long seconds = duration_cast<std::chrono::seconds>(timeSpan).count() % 60;
    const long long minutes = duration_cast<std::chrono::minutes>(timeSpan).count() % 60;
    const long long totalHours = duration_cast<std::chrono::hours>(timeSpan).count();
    if (timeSpan < std::chrono::minutes(1)) return std::to_string(seconds) + "s";
    if (timeSpan < std::chrono::hours(1))
        return std::to_string(minutes) + "m" + std::to_string(seconds) + "s";
    return std::to_string(totalHours) + "h" + std::to_string(minutes) + "m";
}
