#pragma once
// The --events report: one JSON object per line with frame, t (scaled
// seconds) and kind, then fields by kind.
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class EventReport {
  public:
    using Fields = nlohmann::ordered_json;

    // Opens the file (truncating it) and starts recording log lines.
    bool Open(const std::string& path, std::string& error);
    ~EventReport();

    // Writes one event now, stamped with the current frame and time. Lines
    // logged on other threads are held and written at the end of the frame.
    void Write(const std::string& kind, Fields fields = Fields::object());
    // Writes the held lines and flushes the file; runs at the end of every frame.
    void FlushOtherThreads();
    // True once a write to the file failed (a full disk); nothing is written after.
    bool Failed() const;
    // Why it failed, naming the file.
    std::string Failure() const;
    // Writes what is held and closes the file; false (with `error`) when
    // anything could not be written.
    bool Close(std::string& error);

    // The open report, if any (game-side subscribers write through it).
    static EventReport* Current();

  private:
    void WriteLine(const std::string& kind, Fields fields);
    // Notes the first failed write; the caller holds the mutex.
    void CheckStream();

    std::ofstream out_;
    std::string path_;
    std::string failure_;
    bool closed_ = false;
    mutable std::mutex mutex_;
    std::thread::id mainThread_;
    std::vector<std::pair<std::string, Fields>> held_;
    int logToken_ = 0;
    int systemToken_ = 0;
};

}  // namespace app
