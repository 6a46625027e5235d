/*
 * Turns log lines and game events into JSON lines in one file. Events raised on the thread that
 * opened the report go to the stream at once; those from other threads wait in held_ until
 * FlushOtherThreads runs at the end of the frame. mutex_ guards both paths, and the first stream
 * failure stops all later writing.
 */
#include "app/lib/EventReport.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace app {
namespace {
EventReport* gCurrent = nullptr;
}

EventReport* EventReport::Current() {
    return gCurrent;
}

bool EventReport::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the events file " + path;
        return false;
    }
    path_ = path;
    // Set before the sink is added, since a line logged on another thread may reach Write straight
    // away.
    mainThread_ = std::this_thread::get_id();
    gCurrent = this;
    logToken_ = engine::Log::AddSink([this](const engine::LogLine& line) {
        Fields f;
        f["level"] = engine::LogLevelName(line.level);
        f["text"] = line.text;
        Write("log", std::move(f));
    });
    systemToken_ = engine::World::Get().AddSystem(engine::SystemPhase::EndOfFrame,
                                                  [this] { FlushOtherThreads(); });
    return true;
}

EventReport::~EventReport() {
    // A zero token means Open never got as far as registering, so there is nothing to remove.
    if (logToken_) engine::Log::RemoveSink(logToken_);
    if (systemToken_) engine::World::Get().RemoveSystem(systemToken_);
    FlushOtherThreads();
    if (gCurrent == this) gCurrent = nullptr;
}

void EventReport::Write(const std::string& kind, Fields fields) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() != mainThread_) {
        held_.emplace_back(kind, std::move(fields));
        return;
    }
    WriteLine(kind, std::move(fields));
}

void EventReport::FlushOtherThreads() {
    std::lock_guard lock(mutex_);
    // Held lines take the frame and time of this flush, not of the log call, and follow the lines
    // the main thread has already written.
    for (auto& [kind, fields] : held_) WriteLine(kind, std::move(fields));
    held_.clear();
    if (closed_ || !failure_.empty()) return;
    out_.flush();
    CheckStream();
}

bool EventReport::Failed() const {
    std::lock_guard lock(mutex_);
    return !failure_.empty();
}

std::string EventReport::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool EventReport::Close(std::string& error) {
    // Called before the lock is taken, because it locks the same non-recursive mutex.
    FlushOtherThreads();
    std::lock_guard lock(mutex_);
    if (!closed_ && failure_.empty()) {
        out_.close();
        CheckStream();
    }
    closed_ = true;
    if (failure_.empty()) return true;
    error = failure_;
    return false;
}

void EventReport::CheckStream() {
    if (out_ || !failure_.empty()) return;
    const int code = errno;
    failure_ = "cannot write the events file " + path_ +
               (code ? std::string(": ") + std::strerror(code) : std::string());
}

void EventReport::WriteLine(const std::string& kind, Fields fields) {
    if (closed_ || !failure_.empty()) return;
    Fields line;
    line["frame"] = engine::Time::frameCount();
    line["t"] = engine::Time::timeD();
    line["kind"] = kind;
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    CheckStream();
}

}  // namespace app
