#pragma once
// Short texts for large numbers and for durations.
#include <chrono>
#include <string>

class NumberFormatter {
  public:
    NumberFormatter() = delete;

    // 999 -> "999", 1550 -> "1.6K", 2.5e6 -> "2.5M", up to "Q" (1e15); one
    // decimal with a suffix, none without; halves round away from zero; the
    // locale's decimal separator, no grouping. Negative numbers get no suffix.
    static std::string FormatNumber(double number);

    // "45s" under a minute, "2m5s" under an hour, else "26h5m" (whole hours).
    static std::string FormatTimeSpan(std::chrono::nanoseconds timeSpan);
};
