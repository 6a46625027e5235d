/*
 * Plays an analytics and push service locally: events go into an SQLite outbox, while the
 * dependency check, tokens and messages arrive as delayed callbacks on a service clock. LogEvent
 * hands an entry to Core, whose writer thread moves it to the file, or to a list in memory when
 * the database cannot be used. The constructor first sets aside an old file that is foreign or
 * damaged; the database itself is opened at the first write, or at the first read if the file
 * exists. Reading the outbox waits for the writer, so it includes what was recorded before it.
 */
#include "sdk/analytics/SimulatedAnalyticsService.h"

#include <sqlite3.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/System.h"
#include "sdk/common/ServiceClock.h"

namespace sdk {
namespace {

constexpr double kCheckLatency = 0.2;  // seconds
constexpr double kTokenLatency = 0.5;
constexpr double kDeliveryLatency = 0.05;

// Draws each of the 40 hex digits straight from the random device, 4 bits apiece and so 160 bits
// in all; there is no seed that could repeat a token.
std::string NewToken() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string token;
    for (int i = 0; i < 40; ++i) token += "0123456789abcdef"[digit(device)];
    return token;
}

// What an existing outbox file is, looked at without changing it.
enum class OutboxFile { Ours, Foreign, Damaged, Unknown };

// Works in steps, each run only if the one before succeeded: open, list the tables, list the
// outbox columns, then check the content. SQLite may open a file that is no database without
// complaint and report it at the first query, so the verdict is taken from whichever step failed.
// `why` is filled for every result but Ours.
OutboxFile Inspect(const std::filesystem::path& file, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto verdict = [&](int code) {
        // The low byte is the primary result code; extended codes carry details in the higher
        // bits, so masking lets all variants of a corruption error match.
        const int primary = code & 0xFF;
        if (primary == SQLITE_NOTADB) return OutboxFile::Foreign;
        if (primary == SQLITE_CORRUPT) return OutboxFile::Damaged;
        // Locked, busy, unreadable or a full disk: no sign of damage, so left alone.
        return OutboxFile::Unknown;
    };
    OutboxFile result = OutboxFile::Ours;
    std::set<std::string> tables, columns;
    auto collect = [](void* into, int, char** values, char**) {
        if (values[0]) static_cast<std::set<std::string>*>(into)->insert(values[0]);
        return 0;
    };
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 2000);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table'", collect,
                          &tables, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT name FROM pragma_table_info('outbox')", collect, &columns,
                          nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "no memory";
        result = verdict(rc);
    } else {
        // SQLite creates this table itself for AUTOINCREMENT, so it is no sign of a stranger. What
        // remains must be exactly the outbox with its four columns; a database without tables also
        // passes, as the schema can still be created in it.
        tables.erase("sqlite_sequence");
        const std::set<std::string> ours{"id", "name", "parameters", "time"};
        if (!(tables.empty() || (tables == std::set<std::string>{"outbox"} && columns == ours))) {
            why = "it holds other tables than the outbox";
            result = OutboxFile::Foreign;
        } else {
            std::string check;
            rc = sqlite3_exec(
                db, "PRAGMA quick_check",
                [](void* into, int, char** values, char**) {
                    // Keeps the first row only. A sound database gives the single row "ok";
                    // otherwise the rows describe the problems.
                    if (values[0] && static_cast<std::string*>(into)->empty())
                        *static_cast<std::string*>(into) = values[0];
                    return 0;
                },
                &check, nullptr);
            if (rc != SQLITE_OK) {
                why = sqlite3_errmsg(db);
                result = verdict(rc);
            } else if (check != "ok") {
                // The check's report runs over many lines; its first few say enough.
                for (char& c : check)
                    if (c == '\n') c = ' ';
                why = check.size() > 160 ? check.substr(0, 160) + "..." : check;
                result = OutboxFile::Damaged;
            }
        }
    }
    // Reached on every path, since SQLite usually hands out a handle even when opening fails, and
    // that handle must be closed too. Closing a null one does nothing.
    sqlite3_close(db);
    return result;
}

// Renames `file` and its journal files to "<file>.<kind>-<time>"; the new name, or empty.
std::filesystem::path MoveAside(const std::filesystem::path& file, const char* kind) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + "." + kind + "-" + stamp;
    std::error_code ec;
    std::filesystem::path target = base;
    // Two moves within the same second would get the same stamp, so a taken name is extended with
    // "-2", then "-3", until a free one is found; renaming onto an existing file would replace it.
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec) return {};
    // The journal files go along under the new name: a write-ahead log can hold committed rows
    // that are not yet in the main file, and SQLite finds it only by the name of its database.
    // Left behind, it would lie next to the new outbox.
    for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = file.string() + sidecar;
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, target.string() + sidecar, ec);
    }
    return target;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        // Shares the return below the switch, which also covers a value outside the enum.
        case DependencyStatus::UnavailableOther:
            break;
    }
    return "UnavailableOther";
}

// Matches exact lower-case names; anything else gives nullopt, so the caller can tell a wrong name
// from a mode.
std::optional<AnalyticsMode> AnalyticsModeFromName(std::string_view name) {
    if (name == "available") return AnalyticsMode::Available;
    if (name == "missing") return AnalyticsMode::Missing;
    return std::nullopt;
}

// Both events are static, so a listener hears every instance of the service. They carry just a
// name or a kind, without parameters, message text or the token.
engine::Event<const std::string&> SimulatedAnalyticsService::onEventLogged;
engine::Event<const std::string&> SimulatedAnalyticsService::onPush;

// The state shared by the service, its clock callbacks and the writer thread. `mutex` guards the
// mode, the app and the queue with its flags; `outbox` guards the database, the list in memory and
// the warnings. No method holds both at once, so there is no lock order to keep; new code should
// keep it that way.
struct SimulatedAnalyticsService::Core {
    mutable std::mutex mutex;
    AnalyticsMode mode = AnalyticsMode::Available;
    std::shared_ptr<AnalyticsApp> app;
    // The outbox file is written on a thread of its own, so recording an
    // event never waits for the disk; `outbox` guards what follows.
    std::mutex outbox;
    std::vector<OutboxEntry> memory;  // when there is no database
    std::filesystem::path directory;  // where the outbox goes; cleared once tried
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::vector<std::string> warnings;  // for the recording thread's log
    // Events on their way to the file, under `mutex`.
    std::deque<OutboxEntry> queued;
    // True from taking a batch until it is written. The queue is already empty during that time,
    // so Settle needs this flag to know that work is still going on.
    bool writing = false;
    bool stopping = false;
    std::condition_variable wake, idle;
    std::thread writer;
    std::unique_ptr<ServiceClock> clock = std::make_unique<ServiceClock>();
    std::string fileNotice;  // for the player, when an old outbox was kept aside

    // An outbox left by an earlier session that is not ours (another
    // program's database) or is damaged is kept aside untouched, as a save
    // is, and a fresh one is started: the outbox table is never added to a
    // stranger's file, and recording into a damaged one would lose events.
    void CheckExisting() {
        const std::filesystem::path file = directory / "analytics.db";
        std::error_code ec;
        // A missing file and one of zero bytes need no check: SQLite treats an empty file as a new
        // database.
        if (!std::filesystem::is_regular_file(file, ec) ||
            std::filesystem::file_size(file, ec) == 0)
            return;
        std::string why;
        const OutboxFile found = Inspect(file, why);
        // An Unknown file stays where it is. It is tried again when the outbox is opened, and if
        // that fails too, events go to memory.
        if (found == OutboxFile::Ours || found == OutboxFile::Unknown) return;
        const bool foreign = found == OutboxFile::Foreign;
        const std::filesystem::path aside = MoveAside(file, foreign ? "foreign" : "corrupt");
        if (aside.empty()) {
            engine::Log::Error("Analytics: the outbox " + file.string() + " is " +
                               (foreign ? "not the game's" : "damaged") + " (" + why +
                               ") and cannot be moved aside; events are kept in memory");
            // With no directory, EnsureOpen does nothing, so the file that could not be moved is
            // never opened for writing.
            directory.clear();
        } else {
            engine::Log::Error("Analytics: the outbox " + file.string() + " is " +
                               (foreign ? "not the game's" : "damaged") + " (" + why +
                               "); it was kept as " + aside.string() + " and a new one is started");
        }
        fileNotice = foreign ? "The analytics file was not the game's: it was kept aside"
                             : "The analytics file was damaged: a copy was kept aside";
    }

    void OpenOutbox(const std::filesystem::path& directory) {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        const std::string file = (directory / "analytics.db").string();
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " name TEXT NOT NULL, parameters TEXT NOT NULL, time REAL NOT NULL);";
        // The chain stops at the first failure, and `insert` is set only if all steps succeeded,
        // which is what Write relies on. The message is read before Close, because it belongs to
        // the handle that Close releases.
        if (sqlite3_open_v2(file.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_busy_timeout(db, 2000) != SQLITE_OK ||
            sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "INSERT INTO outbox(name, parameters, time) VALUES(?, ?, ?)", -1,
                               &insert, nullptr) != SQLITE_OK) {
            warnings.push_back("Analytics: the outbox " + file + " cannot be used (" +
                               (db ? sqlite3_errmsg(db) : "no memory") +
                               "); events are kept in memory");
            Close();
        }
    }
    // The statement goes first, as SQLite refuses to close a connection that still has one.
    // Clearing both pointers makes a second call harmless and sends later writes to memory.
    void Close() {
        if (insert) sqlite3_finalize(insert);
        if (db) sqlite3_close(db);
        insert = nullptr;
        db = nullptr;
    }
    // Opened on first use, so a run that records nothing leaves no file behind.
    void EnsureOpen(bool create) {
        // Reading passes create = false: without a file it returns and keeps the directory, so a
        // later write can still create the outbox. The parameter of OpenOutbox refers to this same
        // member, which is why it is cleared only after the call.
        if (db || directory.empty()) return;
        std::error_code ec;
        if (!create && !std::filesystem::exists(directory / "analytics.db", ec)) return;
        OpenOutbox(directory);
        directory.clear();  // one attempt: a failed open falls back to memory
    }
    // Under `outbox`.
    void Write(OutboxEntry e) {
        EnsureOpen(true);
        if (!insert) {
            memory.push_back(std::move(e));
            return;
        }
        // A statement that has been stepped must be reset before it takes new values. The reset at
        // the end also finishes the insert, so no lock on the database stays behind between
        // events.
        sqlite3_reset(insert);
        // SQLITE_TRANSIENT makes SQLite copy the text, so `e` can be moved into memory below while
        // the statement still has its values bound.
        sqlite3_bind_text(insert, 1, e.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, e.parameters.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, e.time);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            warnings.push_back(std::string("Analytics: an event could not be recorded: ") +
                               sqlite3_errmsg(db));
            memory.push_back(std::move(e));
        } else {
            engine::platform::PersistFiles();
        }
        sqlite3_reset(insert);
    }
    // Logs, on the caller's thread, what the writer could not record.
    void SayWarnings() {
        // The lines are swapped out first and logged without the lock, so a slow log does not hold
        // up the writer.
        std::vector<std::string> lines;
        {
            std::lock_guard lock(outbox);
            lines.swap(warnings);
        }
        for (const std::string& line : lines) engine::Log::Warning(line);
    }
    void WriterLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queued.empty(); });
            // Leaves only with an empty queue, not as soon as `stopping` is set, so events
            // recorded before the stop are still written. Taking the whole queue at once keeps
            // their order and leaves `mutex` free for recording during the disk work.
            if (queued.empty()) break;
            std::deque<OutboxEntry> batch;
            batch.swap(queued);
            writing = true;
            lock.unlock();
            {
                std::lock_guard file(outbox);
                for (OutboxEntry& e : batch) Write(std::move(e));
            }
            lock.lock();
            writing = false;
            // If more events came in during the write, the waiting readers stay asleep until a
            // later pass has written those as well.
            if (queued.empty()) idle.notify_all();
        }
    }
    void Record(OutboxEntry e) {
#if defined(__EMSCRIPTEN__)
        // No threads: written at once, as a browser's storage is.
        {
            std::lock_guard file(outbox);
            Write(std::move(e));
        }
        SayWarnings();
#else
        // The writer fails later than the call that recorded the event, so its warnings come out
        // at the next Record, Read or StopWriter.
        SayWarnings();
        std::lock_guard lock(mutex);
        // Started with the first event and under the lock, so two recording threads cannot both
        // start one. It uses a plain `this`, so it must be joined before Core goes away.
        if (!writer.joinable()) writer = std::thread([this] { WriterLoop(); });
        queued.push_back(std::move(e));
        wake.notify_one();
#endif
    }
    // Waits until every event recorded so far is in the file (or in memory).
    void Settle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return queued.empty() && !writing; });
    }
    // Runs twice in a normal shutdown, from the service's destructor and from ~Core; the second
    // time the thread is already joined and the call just passes through.
    void StopWriter() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
#if !defined(__EMSCRIPTEN__)
        if (writer.joinable()) writer.join();
#endif
        SayWarnings();
    }
    ~Core() {
        StopWriter();
    }
    std::vector<OutboxEntry> Read() {
        // Must come before `outbox` is locked: the writer needs that lock to finish, and waiting
        // while holding it would never end.
        Settle();
        SayWarnings();
        std::unique_lock lock(outbox);
        EnsureOpen(false);
        std::vector<OutboxEntry> out;
        if (db) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, parameters, time FROM outbox ORDER BY id", -1,
                                   &select, nullptr) == SQLITE_OK) {
                while (sqlite3_step(select) == SQLITE_ROW)
                    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                   reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                   sqlite3_column_double(select, 2)});
            }
            sqlite3_finalize(select);
        }
        // Entries in memory follow the stored rows whatever their age: if A, B and C were recorded
        // and only B failed to be stored, the result is A, C, B.
        out.insert(out.end(), memory.begin(), memory.end());
        return out;
    }
};

SimulatedAnalyticsService::SimulatedAnalyticsService(std::filesystem::path storeDirectory,
                                                     AnalyticsMode mode)
    : core_(std::make_shared<Core>()) {
    core_->mode = mode;
    core_->directory = std::move(storeDirectory);
    // Needs no lock, as no other thread knows the new Core yet. An empty directory skips the check
    // and keeps all events in memory.
    if (!core_->directory.empty()) core_->CheckExisting();
}

std::string SimulatedAnalyticsService::StoredDataNotice() const {
    std::lock_guard lock(core_->mutex);
    return core_->fileNotice;
}

SimulatedAnalyticsService::~SimulatedAnalyticsService() {
    // The workers go first, so nothing records into a closed outbox.
    core_->clock.reset();
    core_->StopWriter();
    // The database is closed here and not in ~Core, which only stops the writer.
    std::lock_guard file(core_->outbox);
    core_->Close();
}

void SimulatedAnalyticsService::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
    std::weak_ptr<Core> weak = core_;
    core_->clock->After(kCheckLatency, [this, weak, done] {
        auto core = weak.lock();
        if (!core) return;
        DependencyStatus status;
        {
            // The mode is read when the check completes, so a SetMode during the latency still
            // counts. The app is created before `done` runs, and the lock is released first,
            // because `done` may call DefaultInstance, which takes the same mutex. A repeated
            // check keeps the app but brings another token.
            std::lock_guard lock(core->mutex);
            status = core->mode == AnalyticsMode::Available ? DependencyStatus::Available
                                                            : DependencyStatus::UnavailableMissing;
            if (status == DependencyStatus::Available && !core->app)
                core->app = std::make_shared<AnalyticsApp>();
        }
        if (done) done(status);
        if (status != DependencyStatus::Available) return;
        // A ready service registers with the push service and is given a token.
        core->clock->After(kTokenLatency, [this, weak] {
            if (!weak.lock()) return;
            // Lives on the stack of this callback, so a handler that needs the token later must
            // copy it, not keep the pointer.
            const TokenReceivedEventArgs args{NewToken()};
            onPush.Invoke(std::string("token"));
            TokenReceived.Invoke(this, &args);
        });
    });
}

std::shared_ptr<AnalyticsApp> SimulatedAnalyticsService::DefaultInstance() {
    std::lock_guard lock(core_->mutex);
    return core_->app;
}

void SimulatedAnalyticsService::LogEvent(const std::string& name,
                                         const std::map<std::string, std::string>& parameters) {
    // Starts as an object, so an event without parameters is stored as "{}" and not as "null".
    // Values stay strings: level 3 becomes {"level":"3"}.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    core_->Record({name, params.dump(), core_->clock->Now()});
    // Raised on the caller's thread, when the entry may still be waiting for the writer.
    onEventLogged.Invoke(name);
}

void SimulatedAnalyticsService::SetMode(AnalyticsMode mode) {
    std::lock_guard lock(core_->mutex);
    // Affects checks that have yet to complete. An app that was already created stays, so
    // DefaultInstance keeps returning it after a switch to Missing.
    core_->mode = mode;
}

void SimulatedAnalyticsService::InjectMessage(PushMessage message) {
    std::weak_ptr<Core> weak = core_;
    // Delivery does not look at the mode or at whether a check has passed. The message is moved
    // into the callback and copied into the arguments when it runs.
    core_->clock->After(kDeliveryLatency, [this, weak, message = std::move(message)] {
        if (!weak.lock()) return;
        const MessageReceivedEventArgs args{message};
        onPush.Invoke(std::string("message"));
        MessageReceived.Invoke(this, &args);
    });
}

std::vector<OutboxEntry> SimulatedAnalyticsService::Outbox() const {
    return core_->Read();
}

void SimulatedAnalyticsService::Advance(double seconds) {
    core_->clock->Advance(seconds);
}

bool SimulatedAnalyticsService::OnWorkerThread() const {
    return core_->clock->OnWorkerThread();
}

}  // namespace sdk
