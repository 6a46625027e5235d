/*
 * Carries each line from Log or Logger through Emit, which echoes it to stderr and then hands it
 * to the sinks. Sinks, echo settings and the token counter share one lazily made state under one
 * mutex. LogCapture is a sink that stores lines under its own mutex, so tests can read them while
 * other threads log.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/EngineReset.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextToken = 1;
    bool quiet = false;
    LogLevel echoLevel = LogLevel::Info;
};

void ResetEcho();

// Registration only stores the pointer, so ResetEcho can call State() itself without re-entering
// this initialiser.
LogState& State() {
    static LogState state;
    // Sinks stay: each belongs to whoever added it and goes with its remover.
    static const bool resets = (AddEngineReset(ResetEcho), true);
    (void)resets;
    return state;
}

void ResetEcho() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = false;
    s.echoLevel = LogLevel::Info;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace {

// The mutex stays held while sinks run, which keeps lines whole and in the same order for each
// sink. It is not recursive, so a sink must not log or add or remove sinks.
void Emit(const LogLine& line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Levels compare in declaration order: with echoLevel at Warning, Info is not echoed but still
    // reaches the sinks.
    if (!s.quiet && line.level >= s.echoLevel) {
        if (line.where.empty())
            std::fprintf(stderr, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LogLevelName(line.level), line.text.c_str(),
                         line.where.c_str());
    }
    for (auto& [token, sink] : s.sinks) sink(line);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    Emit({.level = level, .text = std::string(text)});
}

void Log::Write(LogLevel level, std::string_view text, [[maybe_unused]] const char* file,
                [[maybe_unused]] int line) {
    LogLine entry{.level = level, .text = std::string(text)};
#ifndef NDEBUG
    entry.where = std::string(file) + ":" + std::to_string(line);
#endif
    Emit(entry);
}

void Logger::Write(LogLevel level, std::string_view text, const char* file, int line) const {
    if (name_.empty()) {
        Log::Write(level, text, file, line);
        return;
    }
    std::string out;
    // The 3 covers the brackets and the space: "Audio" and "ready" need 5 + 3 + 5 = 13 characters.
    out.reserve(name_.size() + 3 + text.size());
    out.append("[").append(name_).append("] ").append(text);
    Log::Write(level, out, file, line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

// Waits for the mutex Emit holds, so once this returns the sink is neither running nor called
// again. An unknown token removes nothing.
void Log::RemoveSink(int token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [token](const auto& p) { return p.first == token; });
}

void Log::SetEchoLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = level;
}

void Log::SetQuiet(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

LogCapture::LogCapture() {
    token_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// Must come before the members go, since the sink uses this object's mutex_ and lines_.
LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Counts lines, not occurrences: a line holding the needle twice adds one.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
