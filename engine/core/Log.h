#pragma once
// Three-level logging with pluggable sinks. Every line also goes to stderr
// unless quiet mode is set (tests and headless runs keep stdout clean).
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
    // "file:line" of the call in debug builds; empty otherwise.
    std::string where{};
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    // Safe from any thread; sinks are called under a lock, in order of adding.
    static void Write(LogLevel level, std::string_view text);
    // As above, remembering the call's place (`file`:`line`) in debug builds.
    static void Write(LogLevel level, std::string_view text, const char* file, int line);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    // When quiet, nothing is echoed to stderr (sinks still see every line).
    static void SetQuiet(bool quiet);
    // Only lines at or above this level are echoed to stderr (default: Info).
    static void SetEchoLevel(LogLevel level);
};

// One component's log: its name, given once, opens every line as
// "[Name] text", and debug builds note where each line was written.
class Logger {
  public:
    explicit constexpr Logger(std::string_view name) : name_(name) {}
    // For lines whose wording is fixed whole (the services' plain sentences,
    // texts other tools read): no "[Name] " in front.
    static constexpr Logger Untagged() { return Logger(std::string_view{}); }

    // The builtins rather than std::source_location, which clang 14 cannot build.
    void Info(std::string_view text, const char* file = __builtin_FILE(),
              int line = __builtin_LINE()) const {
        Write(LogLevel::Info, text, file, line);
    }
    void Warning(std::string_view text, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) const {
        Write(LogLevel::Warning, text, file, line);
    }
    void Error(std::string_view text, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) const {
        Write(LogLevel::Error, text, file, line);
    }

  private:
    void Write(LogLevel level, std::string_view text, const char* file, int line) const;

    std::string_view name_;
};

// Collects every line logged while it lives; tests assert on it.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Number of lines at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle) const;
    bool Contains(std::string_view needle) const;
    void Clear();

  private:
    int token_;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
