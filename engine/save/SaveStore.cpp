/*
 * Stores typed values by key in one SQLite file and copes with a file that is damaged, foreign,
 * locked or on a full disk. Opening goes through OpenFile, Check and, where the file must be
 * replaced, Recover; the outcome lands in report_. A SaveBatch goes through Commit either straight
 * to CommitLocked and Apply or, with a Writer, into a queue that WriterLoop empties on its own
 * thread. Reads go through Row, which looks at unsettled writes before the file. The writing
 * connection, the queue and the reading connection each have their own mutex.
 */
#include "engine/save/SaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/EngineReset.h"
#include "engine/core/Log.h"
#include "engine/platform/System.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// "BRUN": marks a database file as one of our save stores.
constexpr int32_t kApplicationId = 0x4252554E;
// BuildStore writes this into user_version, and Migrate refuses a file with a higher number, so it
// has to rise whenever the schema changes in a way older builds would misread.
constexpr int kSchemaVersion = 1;
// The names SQLite gives its journal files, formed by appending to the whole database name. They
// can hold committed data, so they have to move together with the main file.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// For messages only: a quote mark inside the key is not escaped, so the result must not go into
// SQL.
std::string Quote(std::string_view key) {
    // Built by appending: GCC 12 warns falsely on "literal" + std::string at -O2.
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append(1, '"').append(key).append(1, '"');
    return quoted;
}

// Resolves to a second, so two files kept aside within the same second get the same stamp;
// MoveAside and KeepCopy add a counter for that case.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Appends to the full name and leaves the extension in place: "player.db" with "-wal" gives
// "player.db-wal", the name SQLite uses.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

// Makes a finished rename survive a power cut.
void SyncDirectory(const fs::path& directory) {
    // An empty path is the parent of a bare file name and means the current folder. A folder that
    // cannot be opened is passed over, because the rename itself has already happened.
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The text is copied before it is freed. SQLite may leave the message null, and then the
    // connection's own error text is used.
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Runs a one-value query; nothing on error.
std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::optional<std::string> result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // A NULL column becomes an empty string, which keeps it apart from the nullopt of a failed
        // query or an empty result.
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return result;
}

// What the first 100 bytes of a file say about it.
enum class FileKind { Empty, NotSqlite, OtherApplication, Ours, Unreadable, NotAFile };

// Reads the raw bytes without SQLite, so looking at a file that may belong to another program
// takes no lock on it and creates no journal files beside it. applicationId is set only when the
// file has a full SQLite header.
FileKind InspectHeader(const fs::path& file, uint32_t* applicationId) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return FileKind::Unreadable;
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    std::streamsize got = in.gcount();
    if (got == 0) return FileKind::Empty;
    static const char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
    // The SQLite header is 100 bytes long, so anything shorter cannot be a database, even if it
    // begins with the right text.
    if (got < 100 || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return FileKind::NotSqlite;
    // Our stores are built in rollback mode before they get their name, so
    // the main file's header always carries the id, whatever a WAL holds.
    uint32_t id = (uint32_t(header[68]) << 24) | (uint32_t(header[69]) << 16) |
                  (uint32_t(header[70]) << 8) | uint32_t(header[71]);
    *applicationId = id;
    // The id is stored with its highest byte first: 0x42, 0x52, 0x55, 0x4E at offsets 68 to 71
    // combine to 0x4252554E, which equals kApplicationId.
    return id == uint32_t(kApplicationId) ? FileKind::Ours : FileKind::OtherApplication;
}

// A main file of zero bytes may still have data in its journal, so OpenFile asks this before it
// builds a new store over an empty file.
bool SidecarHasContent(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : kSidecars) {
        auto size = fs::file_size(WithSuffix(file, suffix), ec);
        // A journal file that does not exist sets ec and is passed over like an empty one.
        if (!ec && size > 0) return true;
    }
    return false;
}

// Value encodings: ints and bools as SQLite integers, lists as JSON text.
std::optional<int32_t> ToInt32(const nlohmann::json& j) {
    // Holds for signed and unsigned integers alike, but not for 3.0, which JSON keeps as a
    // floating-point number.
    if (!j.is_number_integer()) return std::nullopt;
    // Unsigned numbers need their own branch: 18446744073709551615 read as int64_t would turn into
    // -1 and pass the range test below.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return int32_t(v);
    }
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

std::optional<bool> ToBool(const nlohmann::json& j) {
    // The numbers 0 and 1 are not accepted in place of false and true inside a list.
    if (!j.is_boolean()) return std::nullopt;
    return j.get<bool>();
}

// A JSON array decoded element by element; nothing when it is not an array
// or any element does not decode.
template <class Element, class Decode>
std::optional<std::vector<Element>> ArrayFrom(const nlohmann::json& j, Decode decode) {
    if (!j.is_array()) return std::nullopt;
    std::vector<Element> out;
    out.reserve(j.size());
    for (const auto& e : j) {
        auto element = decode(e);
        // One bad element rejects the whole list: [1, 2, "x"] gives nothing rather than [1, 2], so
        // a caller never gets a list with elements missing.
        if (!element) return std::nullopt;
        out.push_back(std::move(*element));
    }
    return out;
}

std::optional<std::vector<int32_t>> IntsFrom(const nlohmann::json& j) {
    return ArrayFrom<int32_t>(j, ToInt32);
}

std::optional<std::vector<bool>> BoolsFrom(const nlohmann::json& j) {
    return ArrayFrom<bool>(j, ToBool);
}

// Lines of a store opened ahead on another thread, said later on the thread
// that takes the store (so they land where its log goes); null: said at once.
thread_local std::vector<std::pair<LogLevel, std::string>>* tHeldLines = nullptr;

void SayLine(LogLevel level, const std::string& text) {
    if (tHeldLines)
        tHeldLines->emplace_back(level, text);
    else
        Log::Write(level, text);
}

// The crash test's hook (see the header): the commit to stop at, 0 for none.
long KillAtCommit() {
    // The environment is read once per process. Text that does not begin with a number gives 0,
    // which leaves the hook off.
    static const long at = [] {
        const char* v = std::getenv("BEAMRUN_KILL_AT_COMMIT");
        return v && *v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    return at;
}

int CountCommit(void*) {
    // One count for every connection that carries the hook, and atomic because commits may come
    // from the writer thread as well as from the caller's.
    static std::atomic<long> commits{0};
    // SQLite calls the hook before the commit is complete, so with the variable at 3 the process
    // dies while its third transaction is still uncommitted. A nonzero return would turn the
    // commit into a rollback.
    if (++commits == KillAtCommit()) std::raise(SIGKILL);
    return 0;  // go on committing
}

void InstallKillHook(sqlite3* db) {
    if (db && KillAtCommit() > 0) sqlite3_commit_hook(db, CountCommit, nullptr);
}

bool Busy(int rc) {
    // The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, which is SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool Writable(const fs::path& path) {
    // Asks the system without opening or changing anything. An empty path stands for the current
    // folder, as in SyncDirectory.
    return ::access(path.empty() ? "." : path.c_str(), W_OK) == 0;
}

// A read or write the disk refused: says nothing about the file's health.
// A short read is how SQLite meets a truncated file, so that one is damage.
bool DiskError(int rc) {
    // The short-read test needs the extended code. A connection without extended result codes
    // would report plain SQLITE_IOERR for a truncated file, and damage would pass for a disk
    // failure.
    return (rc & 0xff) == SQLITE_FULL ||
           ((rc & 0xff) == SQLITE_IOERR && rc != SQLITE_IOERR_SHORT_READ);
}

bool SpaceErrno(int e) {
    // A spent quota or a file size limit is treated like a full disk, since either stops the store
    // from growing.
    return e == ENOSPC || e == EDQUOT || e == EFBIG;
}

// True when the disk under `folder` cannot take the few pages a store needs:
// SQLite does not always keep the errno of a failed write, so ask the disk.
bool FolderIsFull(const fs::path& folder) {
    struct statvfs vfs {};
    const std::string dir = folder.empty() ? "." : folder.string();
    // The quick answer: no block is left for ordinary users. A quota does not have to show here,
    // so otherwise a real write has to decide.
    if (::statvfs(dir.c_str(), &vfs) == 0 && vfs.f_bavail == 0) return true;
    const std::string probe = dir + "/.beamrun-space-check";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A folder that refuses the probe for another reason, such as missing permission, is not
    // reported as full.
    if (fd < 0) return SpaceErrno(errno);
    static const std::array<char, 65536> zeros{};
    std::size_t written = 0;
    int error = 0;
    while (written < zeros.size()) {
        // A write may take only part of the data, so the loop goes on from where it stopped until
        // all 65536 bytes are written or an error comes.
        const ssize_t n = ::write(fd, zeros.data() + written, zeros.size() - written);
        if (n <= 0) {
            // A write that takes nothing yet reports no error is counted as lack of space, which
            // also keeps the loop from running forever.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += std::size_t(n);
    }
    // Some file systems allot the blocks only when data is flushed, so a full disk may show no
    // earlier than here.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return SpaceErrno(error);
}

// True when the error (or the disk itself) says the disk is full.
bool NoSpace(int rc, int systemErrno, const fs::path& folder) {
    // The cheap evidence comes first; FolderIsFull, which writes a probe file, runs only when
    // neither code has settled the question.
    return (rc & 0xff) == SQLITE_FULL || SpaceErrno(systemErrno) || FolderIsFull(folder);
}

}  // namespace

const char* SaveTypeName(SaveType type) {
    switch (type) {
        case SaveType::Int:
            return "int";
        case SaveType::Bool:
            return "bool";
        case SaveType::IntList:
            return "list<int>";
        case SaveType::BoolLists:
            return "list<list<bool>>";
        case SaveType::IntLists:
            return "list<list<int>>";
    }
    // Can be reached, because callers cast a number read from the file to SaveType without
    // checking it.
    return "unknown type";
}

// One row as SQLite holds it.
struct SaveStore::Stored {
    // Kept as a plain number, since a row in the file may carry a tag that names no SaveType;
    // Decodes refuses such a row.
    int type = 0;
    bool isInteger = false;
    int64_t integer = 0;
    std::string text;

    static Stored FromColumns(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
        Stored s;
        s.type = sqlite3_column_int(stmt, typeColumn);
        // The value column is declared without a type, so SQLite keeps integers and text as they
        // were written and the storage class tells them apart.
        s.isInteger = sqlite3_column_type(stmt, valueColumn) == SQLITE_INTEGER;
        if (s.isInteger) {
            s.integer = sqlite3_column_int64(stmt, valueColumn);
        } else if (const unsigned char* t = sqlite3_column_text(stmt, valueColumn)) {
            s.text = reinterpret_cast<const char*>(t);
        }
        return s;
    }

    std::optional<int32_t> AsInt() const {
        // Tested on the 64-bit value before the cast: 4294967296 would otherwise shrink to 0 and
        // be read as a valid number.
        if (!isInteger || integer < std::numeric_limits<int32_t>::min() ||
            integer > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return int32_t(integer);
    }
    std::optional<bool> AsBool() const {
        // An integer such as 2 is reported as unreadable rather than taken for true.
        if (!isInteger || (integer != 0 && integer != 1)) return std::nullopt;
        return integer == 1;
    }
    nlohmann::json Json() const {
        // An integer row gives a JSON null and broken text a discarded value. Neither is an array,
        // so ArrayFrom refuses both and the list readers need no test of their own.
        if (isInteger) return nlohmann::json();
        return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    }
    std::optional<std::vector<int32_t>> AsIntList() const { return IntsFrom(Json()); }
    std::optional<std::vector<std::vector<bool>>> AsBoolLists() const {
        return ArrayFrom<std::vector<bool>>(Json(), BoolsFrom);
    }
    std::optional<std::vector<std::vector<int32_t>>> AsIntLists() const {
        return ArrayFrom<std::vector<int32_t>>(Json(), IntsFrom);
    }
    // True when the row decodes as the type its tag names.
    bool Decodes() const {
        // A tag outside the enum matches no case and falls through to false, so ReadSalvage leaves
        // such a row behind.
        switch (SaveType(type)) {
            case SaveType::Int:
                return AsInt().has_value();
            case SaveType::Bool:
                return AsBool().has_value();
            case SaveType::IntList:
                return AsIntList().has_value();
            case SaveType::BoolLists:
                return AsBoolLists().has_value();
            case SaveType::IntLists:
                return AsIntLists().has_value();
        }
        return false;
    }
};

namespace {
// Writes handed to any store's writer and not yet tried; a signal handler reads it.
std::atomic<long> gUnwritten{0};
// Marks the threads that run WriterLoop. Flush and WaitForWritersFromSignal must not wait on such
// a thread, because it would be waiting for itself.
thread_local bool tOnWriter = false;
}  // namespace

// The queue between callers and the thread that commits, plus a second connection for reads. Say
// takes Writer::mutex while the store's mutex_ is held, so code that holds Writer::mutex must
// never go on to take mutex_, or the two threads could block each other.
struct SaveStore::Writer {
    struct Job {
        SaveBatch batch;
        uint64_t seq = 0;  // a retry carries the number of the last batch handed before it
        bool retry = false;
    };
    struct Handed {
        SaveBatch::Entry entry;
        uint64_t seq = 0;
    };
    std::mutex mutex;  // guards what follows, up to the reader; never held over the disk
    std::condition_variable wake;     // a job, or the end
    std::condition_variable settled;  // nothing left to try
    std::deque<Job> queue;
    // True from taking a job off the queue until its outcome is recorded. Flush needs it, because
    // an empty queue alone does not mean that the last job is done.
    bool working = false;
    bool stop = false;
    // Limits the queue to one retry at a time, however often RetryPending is called while the lock
    // lasts.
    bool retryQueued = false;
    bool delayed = false;  // writes wait for another program's lock
    uint64_t lastSeq = 0;
    // The latest write of each key not yet settled (written, or given up).
    std::map<std::string, Handed, std::less<>> handed;
    // Hand has returned long before the outcome is known, so failed results collect here until
    // TakeFailures fetches them.
    std::vector<SaveResult> failures;
    std::vector<std::pair<LogLevel, std::string>> lines;  // for the caller's thread
    pid_t owner = 0;                                      // a forked child has no writer thread
    std::thread thread;

    // Guards the reading connection and its statement. It is separate from the queue's mutex so
    // that a slow read does not hold up callers that hand over writes.
    std::mutex readMutex;
    sqlite3* reader = nullptr;
    sqlite3_stmt* select = nullptr;
};

SaveStore::SaveStore(fs::path file, SaveWrites writes) : path_(std::move(file)) {
    // A store that cannot be opened is still constructed, with the reason in report_. The writer
    // starts afterwards, once it is settled which file is in place.
    Open();
    if (writes == SaveWrites::OnWriter) StartWriter();
}

SaveStore::~SaveStore() {
    // Comes before Close because the thread still commits through db_ until it ends.
    StopWriter();
    Close();
}

fs::path SaveStore::FileIn(const fs::path& directory, std::string_view profile) {
    return directory / (std::string(profile) + ".db");
}

namespace {
// A store opened on another thread, with what it had to say.
struct OpenedAhead {
    std::unique_ptr<SaveStore> store;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

struct SharedState {
    std::mutex mutex;
    fs::path directory;  // empty: the platform default
    std::unique_ptr<SaveStore> store;
    std::future<OpenedAhead> ahead;  // OpenSharedAhead's, until Shared takes it

    // Under `mutex`.
    void TakeAhead() {
        if (!ahead.valid()) return;
        // Waits until the opening thread is done while the shared mutex is held, so other callers
        // of the shared store wait as well. After get() the future is no longer valid, and a
        // second call does nothing.
        OpenedAhead opened = ahead.get();
        for (const auto& [level, text] : opened.lines) Log::Write(level, text);
        if (!store) store = std::move(opened.store);
    }
};
SharedState& SharedStateInstance() {
    static SharedState state;
    // Closes the shared store and forgets the folder a test or --save-dir gave.
    static const bool resets = (AddEngineReset([] { SaveStore::SetDefaultDirectory({}); }), true);
    (void)resets;
    return state;
}
fs::path PlatformDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as it would make the save location depend on the
    // working directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "beamrun";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "beamrun";
    // With neither variable usable, the saves go into a folder below the working directory.
    return fs::path("beamrun-save");
}
}  // namespace

fs::path SaveStore::DefaultDirectory() {
    SharedState& s = SharedStateInstance();
    std::lock_guard lock(s.mutex);
    return s.directory.empty() ? PlatformDirectory() : s.directory;
}

void SaveStore::SetDefaultDirectory(fs::path directory) {
    SharedState& s = SharedStateInstance();
    std::lock_guard lock(s.mutex);
    // Collects a store still being opened for the old folder first; otherwise it would turn up
    // later as the shared store of the new one.
    s.TakeAhead();
    s.directory = std::move(directory);
    // Destroying the store writes what its writer still holds. References that Shared returned
    // earlier are invalid from here on.
    s.store.reset();
}

void SaveStore::OpenSharedAhead() {
#if !defined(__EMSCRIPTEN__)
    SharedState& s = SharedStateInstance();
    std::lock_guard lock(s.mutex);
    // Nothing to do when a store is open or on its way, so repeated calls start only one thread.
    if (s.store || s.ahead.valid()) return;
    const fs::path file = FileIn(s.directory.empty() ? PlatformDirectory() : s.directory);
    try {
        // The path is worked out beforehand and captured by value, so the task never touches
        // SharedState. It must not lock that mutex either: TakeAhead holds it while waiting for
        // this task, and both would stand still.
        s.ahead = std::async(std::launch::async, [file] {
            OpenedAhead opened;
            tHeldLines = &opened.lines;
            opened.store = std::make_unique<SaveStore>(file, SaveWrites::OnWriter);
            // Cleared before the result is returned, as the pointer refers to a local object that
            // ends with this function.
            tHeldLines = nullptr;
            return opened;
        });
    } catch (const std::system_error&) {
        // No thread: Shared opens it when first asked.
    }
#endif
}

SaveStore& SaveStore::Shared() {
    SharedState& s = SharedStateInstance();
    std::lock_guard lock(s.mutex);
    s.TakeAhead();
    if (!s.store) {
        fs::path dir = s.directory.empty() ? PlatformDirectory() : s.directory;
        // Reached when nothing was opened ahead or no thread could be had. The open then runs on
        // the caller's thread and logs directly.
        s.store = std::make_unique<SaveStore>(FileIn(dir), SaveWrites::OnWriter);
    }
    return *s.store;
}

SaveStore* SaveStore::SharedIfOpen() {
    SharedState& s = SharedStateInstance();
    std::lock_guard lock(s.mutex);
    // Never starts an open, but waits for one already begun, so a store opened ahead is found here
    // too.
    s.TakeAhead();
    return s.store.get();
}

// What the open found so far, handed from step to step.
struct SaveStore::Opening {
    FileKind kind = FileKind::Unreadable;
    uint32_t applicationId = 0;
    bool folderWritable = false;
    std::string reason;  // why the file must be replaced
    // Decides in Recover whether entries are salvaged from the old file and whether it is kept
    // under "corrupt" or "foreign".
    bool corrupt = false;
};

// OpenFile and Check return true when the next step is needed, not when they succeed. False means
// the open has ended, well or badly, and report_ or the prepared statements already show how.
void SaveStore::Open() {
    Opening found;
    if (OpenFile(found) && Check(found)) Recover(found);
}

// Takes a finished string because Close ends the connection that any SQLite error text in it came
// from. It returns false so that the steps of Open can end with it directly.
bool SaveStore::Unavailable(const std::string& message) {
    Close();
    report_ = {};
    report_.outcome = SaveOpenOutcome::Unavailable;
    report_.message = "Save store " + path_.string() + " is unavailable: " + message;
    SayLine(LogLevel::Error, report_.message);
    return false;
}

bool SaveStore::DiskUnavailable(int rc, int systemErrno, const std::string& doing) {
    const bool full = NoSpace(rc, systemErrno, path_.parent_path());
    std::string why = full ? "the disk is full" : "the disk could not be read or written";
    why += " (" + std::string(sqlite3_errstr(rc));
    if (systemErrno != 0) why += ": " + std::string(std::strerror(systemErrno));
    why += ") while " + doing + "; the file is left as it is and progress is not saved";
    Unavailable(why);
    // Has to follow Unavailable, which starts report_ afresh and would clear the flag.
    report_.diskFull = full;
    return false;
}

bool SaveStore::OpenFile(Opening& found) {
    std::error_code ec;
    if (path_.has_parent_path()) {
        fs::create_directories(path_.parent_path(), ec);
        // SQLite is not involved yet; SQLITE_FULL is passed so that the report reads the same as
        // for a disk that fills up later.
        if (ec && SpaceErrno(ec.value()))
            return DiskUnavailable(SQLITE_FULL, ec.value(), "creating its directory");
        if (ec) return Unavailable("cannot create its directory (" + ec.message() + ")");
    }
    // A replacement made ready before a kill: finish putting it in place.
    for (const char* kind : {"corrupt", "foreign"})
        if (fs::exists(ReplacementPath(kind), ec)) return ResumeReplacement(kind);

    fs::file_status status = fs::status(path_, ec);
    const fs::path folder = path_.parent_path();
    // Looked up before anything is created, because SQLite needs to make journal files beside the
    // store: a writable file in a read-only folder is not enough.
    found.folderWritable = Writable(folder);
    if (!fs::exists(status) && !found.folderWritable)
        return Unavailable("its folder " + folder.string() +
                           " is read-only, so progress cannot be saved there");
    if (!fs::exists(status)) {
        if (!CreateFresh() || !OpenConnection() || !Prepare()) return CreationFailed();
        report_.outcome = SaveOpenOutcome::Created;
        return false;
    }
    if (!fs::is_regular_file(status)) {
        // A folder (or a pipe, a device) where the file belongs would block
        // saving for good: it is kept aside like any file that is not ours.
        found.kind = FileKind::NotAFile;
        found.reason =
            fs::is_directory(status) ? "it is a folder, not a file" : "it is not a regular file";
        return true;
    }

    found.kind = InspectHeader(path_, &found.applicationId);
    if (found.kind == FileKind::Unreadable) return Unavailable("the file cannot be read");
    // An empty file beside a filled journal goes on to Check instead, which has it kept aside
    // together with that journal.
    if (found.kind == FileKind::Empty && !SidecarHasContent(path_)) {
        // Zero bytes hold nothing, so building the store over it loses nothing.
        if (!CreateFresh() || !OpenConnection() || !Prepare()) return CreationFailed();
        report_.outcome = SaveOpenOutcome::Created;
        SayLine(LogLevel::Warning,
                "Save store " + path_.string() + " was an empty file; started a new store");
        return false;
    }
    return true;
}

bool SaveStore::CreationFailed() {
    // CreateFresh leaves its error in lastError_, while a failure in OpenConnection or Prepare
    // shows on db_. Both are asked, so that a disk problem is not reported as a plain failure to
    // create.
    if (DiskError(lastError_.rc))
        return DiskUnavailable(lastError_.rc, lastError_.sys, "creating it");
    if (db_ && DiskError(sqlite3_extended_errcode(db_)))
        return DiskUnavailable(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_),
                               "opening it");
    return Unavailable("cannot create the database");
}

bool SaveStore::Check(Opening& found) {
    // OpenFile has already set the reason, and SQLite has nothing to open here, so Recover takes
    // over at once.
    if (found.kind == FileKind::NotAFile) return true;
    if (found.kind == FileKind::Ours && (!found.folderWritable || !Writable(path_))) {
        // Nothing here may be changed: read what is there and say plainly
        // that progress stays unsaved, rather than calling the file damaged.
        const std::string where =
            found.folderWritable ? "the file" : "its folder " + path_.parent_path().string();
        // OpenReadOnly sets readOnly_, which makes Prepare leave the journal mode alone. A store
        // that is damaged as well ends as unavailable, since nothing could be moved aside or
        // replaced in this place.
        auto check = OpenReadOnly() ? QueryText(db_, "PRAGMA integrity_check") : std::nullopt;
        if (!check || *check != "ok" || !Prepare())
            return Unavailable(where +
                               " is read-only, so progress cannot be saved there, and it could"
                               " not be read (" +
                               std::string(db_ ? sqlite3_errmsg(db_) : "no memory") + ")");
        report_.outcome = SaveOpenOutcome::ReadOnly;
        report_.message = "Save store " + path_.string() + " was loaded, but " + where +
                          " is read-only: progress cannot be saved there";
        SayLine(LogLevel::Error, report_.message);
        return false;
    }

    if (found.kind == FileKind::Empty || found.kind == FileKind::NotSqlite) {
        found.reason = "it is not an SQLite database";
        return true;
    }
    if (found.kind == FileKind::OtherApplication) {
        char id[16];
        // "0x" and eight digits need 11 bytes with the terminating zero, so the 16-byte buffer
        // cannot cut the number short.
        std::snprintf(id, sizeof id, "0x%08X", found.applicationId);
        found.reason = std::string("it belongs to another application (application id ") + id + ")";
        return true;
    }
    // A full disk or a failing read says nothing about the file either:
    // moving it aside would hide progress that is still whole.
    auto diskFailed = [&] { return db_ && DiskError(sqlite3_extended_errcode(db_)); };
    auto diskUnavailable = [&] {
        return DiskUnavailable(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_),
                               "opening it");
    };
    // On failure db_ usually still holds a handle that carries the error text. It is null only
    // when SQLite could not allocate one, which the message below covers as "no memory".
    if (!OpenConnection()) {
        if (diskFailed()) return diskUnavailable();
        found.corrupt = true;
        found.reason =
            "it cannot be opened (" + std::string(db_ ? sqlite3_errmsg(db_) : "no memory") + ")";
        return true;
    }

    // A lock another program holds says nothing about the file's health:
    // moving a healthy store aside would hide the player's progress.
    auto locked = [&] {
        const int code = sqlite3_errcode(db_) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    };
    auto inUse = [&] {
        return Unavailable("it is in use by another program (" + std::string(sqlite3_errmsg(db_)) +
                           "); it is left untouched");
    };
    // Opening reads next to nothing, so this first query is where a lock, a failing disk or a
    // damaged page shows. The three are told apart in that order, and only what is left counts as
    // damage.
    auto version = QueryText(db_, "PRAGMA user_version");
    if (!version && locked()) return inUse();
    if (!version && diskFailed()) return diskUnavailable();
    // The full check: the quick one passes an index that points keys at
    // other rows, and every read and write then goes to the wrong entry.
    auto check = QueryText(db_, "PRAGMA integrity_check");
    if (!check && locked()) return inUse();
    if (!check && diskFailed()) return diskUnavailable();
    // Placed before the verdict on the check, so a file from a newer build is left alone even when
    // the check finds fault with it.
    if (version && !Migrate(*version)) return false;
    if (!version || !check || *check != "ok") {
        found.corrupt = true;
        found.reason =
            "it failed its integrity check (" + check.value_or(sqlite3_errmsg(db_)) + ")";
        return true;
    }
    // Also fails for a sound database of ours without a usable entries table, since the statements
    // cannot be prepared; that is handled as damage.
    if (!Prepare()) {
        if (locked()) return inUse();
        if (diskFailed()) return diskUnavailable();
        found.corrupt = true;
        found.reason =
            "its entries table cannot be used (" + std::string(sqlite3_errmsg(db_)) + ")";
        return true;
    }
    report_.outcome = SaveOpenOutcome::Opened;
    return false;
}

// With schema version 1, a file marked 0 or 1 is accepted and one marked 2 ends the open as
// unavailable. False means that the report is already made.
bool SaveStore::Migrate(const std::string& version) {
    // Every older schema is read as it stands; a newer one may hold what
    // this build would drop, so it is not touched.
    if (std::atoi(version.c_str()) > kSchemaVersion)
        return Unavailable("it was written by a newer version of the game (schema " + version +
                           "); it is left untouched");
    return true;
}

// "player.db" and "corrupt" give "player.db.corrupt-replacement". The kind is part of the name, so
// after a kill the next start can tell from it which outcome to report.
fs::path SaveStore::ReplacementPath(std::string_view kind) const {
    return WithSuffix(path_, "." + std::string(kind) + "-replacement");
}

void SaveStore::Recover(const Opening& found) {
    // Not ours or damaged. The new store, with everything that can still be
    // read, is finished beside it first; only then is the old file moved
    // aside and the new one put in its place. A kill at any point leaves
    // the old file where it was (and this runs again) or the replacement
    // ready, which the next start puts in place (ResumeReplacement).
    Close();
    const char* kind = found.corrupt ? "corrupt" : "foreign";
    // A file that belongs to another application is not searched for entries; its replacement
    // starts empty.
    const SaveBatch salvaged = found.corrupt ? ReadSalvage(path_) : SaveBatch{};
    const fs::path temp = WithSuffix(path_, ".creating");
    const fs::path replacement = ReplacementPath(kind);
    std::error_code ec;
    if (!BuildStore(temp, salvaged)) {
        if (DiskError(lastError_.rc)) {
            DiskUnavailable(lastError_.rc, lastError_.sys, "replacing it (" + found.reason + ")");
            return;
        }
        Unavailable(found.reason +
                    ", and a new store could not be made beside it; it is left "
                    "untouched");
        return;
    }
    // This rename marks the replacement as complete. A half-built file only ever has the
    // ".creating" name, which OpenFile does not look for, so it can never be taken for a finished
    // one.
    fs::rename(temp, replacement, ec);
    SyncDirectory(path_.parent_path());
    if (ec) {
        fs::remove(temp, ec);
        Unavailable(found.reason +
                    ", and a new store could not be made beside it; it is left "
                    "untouched");
        return;
    }
    auto aside = MoveAside(kind);
    if (!aside) {
        // If it stayed, the next start would take it for an interrupted repair and carry on with
        // the replacement.
        fs::remove(replacement, ec);
        SyncDirectory(path_.parent_path());
        Unavailable(found.reason + ", and it could not be moved aside; it is left untouched");
        return;
    }
    // When the rename in there fails, the replacement keeps its name and the next start tries
    // again through ResumeReplacement.
    if (!PutReplacementInPlace(replacement)) {
        Unavailable(found.reason + "; it was moved to " + aside->string() +
                    " but the new store could not be put in its place");
        return;
    }
    report_.keptAside = *aside;
    if (found.corrupt) {
        report_.outcome = SaveOpenOutcome::ReplacedCorrupt;
        // Add keeps one entry for each key, so this is a count of distinct keys that could be
        // decoded, not of rows read.
        report_.salvagedKeys = int(salvaged.size());
        report_.message = "Save store " + path_.string() + " is corrupt: " + found.reason +
                          ". It was kept as " + aside->string() + "; " +
                          std::to_string(report_.salvagedKeys) +
                          " entries were recovered into a new store";
    } else {
        report_.outcome = SaveOpenOutcome::ReplacedForeign;
        report_.message =
            "Save file " + path_.string() + " is not a save store of ours: " + found.reason +
            ". It was kept untouched as " + aside->string() + "; a new, empty store was started";
    }
    SayLine(LogLevel::Error, report_.message);
}

bool SaveStore::PutReplacementInPlace(const fs::path& replacement) {
    std::error_code ec;
    fs::rename(replacement, path_, ec);
    SyncDirectory(path_.parent_path());
    // Evaluated in order: the connection is opened only after a successful rename, and the
    // statements are prepared only on an open connection.
    return !ec && OpenConnection() && Prepare();
}

bool SaveStore::ResumeReplacement(std::string_view kind) {
    // The last start was stopped while it replaced this file: the
    // replacement is complete, so the file still here (if any) is the one
    // it replaces.
    const fs::path replacement = ReplacementPath(kind);
    std::optional<fs::path> aside;
    std::error_code ec;
    // The link itself is examined, so a symlink whose target is gone still counts as something to
    // move aside.
    bool leftovers = fs::exists(fs::symlink_status(path_, ec));
    for (const char* suffix : kSidecars)
        leftovers = leftovers || fs::exists(WithSuffix(path_, suffix), ec);
    // Journal files alone are reason enough to move: an old "-wal" left beside the new main file
    // would be taken for its own journal.
    if (leftovers && !(aside = MoveAside(kind)))
        return Unavailable(
            "an interrupted repair could not be finished: the old file could not "
            "be moved aside; it is left untouched");
    if (!PutReplacementInPlace(replacement))
        return Unavailable(
            "an interrupted repair could not be finished: the new store could not "
            "be put in place (it is kept as " +
            replacement.string() + ")");
    const bool corrupt = kind == "corrupt";
    report_.outcome = corrupt ? SaveOpenOutcome::ReplacedCorrupt : SaveOpenOutcome::ReplacedForeign;
    if (aside) report_.keptAside = *aside;
    // The batch that was salvaged belonged to the interrupted run, so the number is counted from
    // the finished table.
    report_.salvagedKeys =
        std::atoi(QueryText(db_, "SELECT count(*) FROM entries").value_or("0").c_str());
    report_.message = "Save store " + path_.string() + ": the replacement of a " +
                      std::string(corrupt ? "damaged" : "foreign") +
                      " file was interrupted and is finished now (" +
                      std::to_string(report_.salvagedKeys) + " entries)" +
                      (aside ? "; what was left of the old file was kept as " + aside->string()
                             : "; the old file was already kept aside");
    SayLine(LogLevel::Error, report_.message);
    return false;
}

bool SaveStore::BuildStore(const fs::path& temp, const SaveBatch& entries) {
    // Rollback journal while it is built, so the finished file stands alone.
    std::error_code ec;
    // A killed attempt may have left its file and journal. With them in place, CREATE TABLE would
    // fail on the existing table.
    fs::remove(temp, ec);
    fs::remove(WithSuffix(temp, "-journal"), ec);
    lastError_ = {};

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    bool ok = rc == SQLITE_OK;
    // Needed for DiskError to tell a short read from a refusing disk when callers examine
    // lastError_.
    if (db) sqlite3_extended_result_codes(db, 1);
    auto fail = [&](int code) {
        ok = false;
        // Code and errno are saved at once, as closing the connection further down discards them
        // and the callers decide from lastError_.
        lastError_ = {code, db ? sqlite3_system_errno(db) : 0};
        error = db ? sqlite3_errmsg(db) : "out of memory";
    };
    if (!ok) fail(rc);
    InstallKillHook(db);
    if (ok) {
        // Schema and entries in one transaction: the file holds all or nothing.
        std::string sql =
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            "; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL,"
            " type INTEGER NOT NULL, value NOT NULL);";
        // The journal and synchronous settings stand before BEGIN because SQLite does not change
        // them inside a transaction. The ids and the table come after it, so they take effect
        // together with the entries at COMMIT.
        if (!Exec(db, sql.c_str(), &error)) fail(sqlite3_extended_errcode(db));
    }
    if (ok && !entries.empty()) {
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(
                db, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1,
                &insert, nullptr) != SQLITE_OK) {
            fail(sqlite3_extended_errcode(db));
        }
        for (const SaveBatch::Entry& e : entries.entries_) {
            if (!ok) break;
            // There is nothing to erase in a table just made. Put and Replace amount to the same
            // here.
            if (e.op == SaveBatch::Op::Erase) continue;
            BindEntry(insert, e);
            if (sqlite3_step(insert) != SQLITE_DONE) fail(sqlite3_extended_errcode(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    if (ok && !Exec(db, "COMMIT;", &error)) fail(sqlite3_extended_errcode(db));
    // Closing also has to succeed before the caller may rename the file; an earlier error is kept
    // in preference to this one.
    if (sqlite3_close(db) != SQLITE_OK && ok) fail(SQLITE_IOERR);
    if (!ok) {
        SayLine(LogLevel::Error, "Save store " + temp.string() + " could not be built: " + error);
        // A failed build leaves nothing behind, so a caller that gets false has no temporary file
        // to clear up.
        fs::remove(temp, ec);
        fs::remove(WithSuffix(temp, "-journal"), ec);
    }
    return ok;
}

bool SaveStore::CreateFresh() {
    // Built under a temporary name so the real name only ever holds a complete store.
    fs::path temp = WithSuffix(path_, ".creating");
    if (!BuildStore(temp, {})) return false;
    std::error_code ec;
    bool ok = true;
    std::string error;
    // link() refuses to replace, so a store another process made meanwhile wins;
    // only an empty file is replaced by rename.
    if (::link(temp.c_str(), path_.c_str()) == 0) {
        // The file now has two names; removing the temporary one leaves the finished store under
        // its real name.
        fs::remove(temp, ec);
    } else if (errno == EEXIST && fs::file_size(path_, ec) > 0) {
        // Another process has put a store there in the meantime. Ours is dropped and the call
        // still succeeds, so the caller opens the other one.
        fs::remove(temp, ec);
    } else {
        // Replaces an empty file in one step, and also serves file systems on which link() fails
        // because they have no hard links.
        fs::rename(temp, path_, ec);
        if (ec) {
            ok = false;
            error = ec.message();
        }
    }
    SyncDirectory(path_.parent_path());
    if (!ok) {
        SayLine(LogLevel::Error,
                "Save store " + path_.string() + " could not be created: " + error);
        fs::remove(temp, ec);
    }
    return ok;
}

// A failed open may leave db_ set on purpose: Check and CreationFailed read the error from it, and
// Close releases it later.
bool SaveStore::OpenConnection() {
    // No SQLITE_OPEN_CREATE: a file that vanished is not silently recreated here.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    // Opening may wait a moment for another program; writes later never do.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);
    InstallKillHook(db_);
    return true;
}

bool SaveStore::OpenReadOnly() {
    // Set before the first attempt, because Prepare and Apply act on it. Only Close clears it
    // again.
    readOnly_ = true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_extended_result_codes(db_, 1);
        // The open alone would succeed even on a store that cannot be read, so a real query has to
        // prove it.
        if (QueryText(db_, "PRAGMA integrity_check") == "ok") return true;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    // A WAL store cannot make its shared-memory file in a folder it may not
    // write. With no journal content left nothing can change under us, so
    // the file is read as immutable.
    if (SidecarHasContent(path_)) return false;
    std::string uri = "file:";
    for (char c : path_.string()) {
        // These characters have a meaning in a URI: '%' starts an escape, '?' the parameters and
        // '#' the fragment. "a#b.db" becomes "a%23b.db", so SQLite opens the file that was meant.
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

bool SaveStore::Prepare() {
    // The write-ahead log lets the reading connection work while a commit is under way, and FULL
    // has each commit flushed before it counts as done. A read-only store keeps the mode it has.
    if (!readOnly_ && !Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr))
        return false;
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        // The persistent flag tells SQLite that these statements are kept for long and used many
        // times.
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) ==
               SQLITE_OK;
    };
    // The upsert carries the type guard: when the key exists with another type, its WHERE fails
    // and no row changes, which Step recognises by a change count of 0. The type column itself is
    // never updated, so changing a type takes a delete first.
    if (prepare("SELECT type, value FROM entries WHERE key = ?1", &select_) &&
        prepare("INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3)"
                " ON CONFLICT(key) DO UPDATE SET value = excluded.value"
                " WHERE type = excluded.type",
                &upsert_) &&
        prepare("DELETE FROM entries WHERE key = ?1", &delete_)) {
        // From here on a lock is reported at once, so that a commit can turn into a delayed write
        // instead of stalling its thread.
        sqlite3_busy_timeout(db_, 0);
        return true;
    }
    // Finalizing a null statement does nothing, so it does not matter how many were prepared. All
    // three are cleared together because Apply takes a null upsert_ to mean an unusable store.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    return false;
}

// Statements go before the connection, as sqlite3_close refuses while some are still open. Every
// member is reset, so the call can be repeated and a new open can follow.
void SaveStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
}

std::optional<fs::path> SaveStore::MoveAside(std::string_view kind) {
    std::error_code ec;
    std::string base = path_.string() + "." + std::string(kind) + "-" + Timestamp();
    fs::path target = base;
    // The first free name is taken: the plain stamp, then "-2", "-3" and so on. A dangling symlink
    // counts as taken, so the rename does not replace it.
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    // The journal files belong to the file; they travel with it, first, so
    // that none is ever left beside the store that replaces it.
    for (const char* suffix : kSidecars) {
        fs::path from = WithSuffix(path_, suffix);
        if (fs::exists(fs::symlink_status(from, ec))) {
            fs::rename(from, WithSuffix(target, suffix), ec);
            if (ec) return std::nullopt;
        }
    }
    // The main file may be missing when ResumeReplacement calls with only journal files left; that
    // is not a failure.
    if (fs::exists(fs::symlink_status(path_, ec))) {
        fs::rename(path_, target, ec);
        if (ec) return std::nullopt;
    }
    SyncDirectory(path_.parent_path());
    return target;
}

// Collects the rows that can still be read and decoded. A file that cannot be opened or queried
// gives an empty batch, and Recover then goes on with an empty store.
SaveBatch SaveStore::ReadSalvage(const fs::path& from) {
    sqlite3* old = nullptr;
    SaveBatch batch;
    if (sqlite3_open_v2(from.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        // A plain scan of the table; damaged indexes are not consulted.
        if (sqlite3_prepare_v2(old, "SELECT key, type, value FROM entries", -1, &rows, nullptr) ==
            SQLITE_OK) {
            // The loop stops at a read error just as at the last row, so what came before a
            // damaged page is kept.
            while (sqlite3_step(rows) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(rows, 0);
                Stored s = Stored::FromColumns(rows, 1, 2);
                // A row without a key or with a value that does not match its tag is left out; it
                // remains in the file that is kept aside.
                if (!key || !s.Decodes()) continue;
                batch.Add({reinterpret_cast<const char*>(key), SaveType(s.type), SaveBatch::Op::Put,
                           !s.isInteger, s.integer, s.text});
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(old);
    return batch;
}

bool SaveStore::HasKey(std::string_view key) const {
    return TypeOf(key).has_value();
}

std::optional<SaveType> SaveStore::TypeOf(std::string_view key) const {
    int rc = SQLITE_OK;
    std::string ignored;
    const std::optional<Stored> row = Row(key, &rc, &ignored);
    // A read that failed gives nothing, the same as a missing key; Get is the call that tells the
    // two apart.
    if (!row) return std::nullopt;
    return SaveType(row->type);
}

// Checks in a fixed order: store, read, presence, type, then decoding. An unavailable store and a
// missing key return without a log line, since the caller may ask for many keys; a failed read, a
// wrong type and an unreadable value are logged at the end.
template <class T>
SaveValue<T> SaveStore::Get(std::string_view key, SaveType type, bool fileOnly) const {
    SaveValue<T> result;
    if (!IsAvailable()) {
        result.status = SaveStatus::Unavailable;
        result.error =
            "Save store " + path_.string() + " is unavailable; cannot read " + Quote(key);
        return result;
    }
    int rc = SQLITE_DONE;
    std::string sqliteError;
    const std::optional<Stored> row = Row(key, &rc, &sqliteError, fileOnly);

    // SQLITE_DONE means that no row was found and SQLITE_ROW that there is one. Any other code is
    // a failed read and must not pass for a missing key, or a caller could take saved progress for
    // none.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        result.status = SaveStatus::Unavailable;
        result.error = "Save key " + Quote(key) + " could not be read: " + sqliteError;
    } else if (!row) {
        result.status = SaveStatus::Missing;
        return result;
    } else if (row->type != int(type)) {
        result.status = SaveStatus::WrongType;
        result.error = "Save key " + Quote(key) + " holds a " + SaveTypeName(SaveType(row->type)) +
                       ", not a " + SaveTypeName(type) + "; the stored value is kept";
    } else {
        std::optional<T> value;
        // Exactly one of these lines is compiled in for each supported T. The caller has to pass
        // the SaveType that belongs to T, as the tag was compared with that argument and not with
        // T.
        if constexpr (std::is_same_v<T, int32_t>) value = row->AsInt();
        if constexpr (std::is_same_v<T, bool>) value = row->AsBool();
        if constexpr (std::is_same_v<T, std::vector<int32_t>>) value = row->AsIntList();
        if constexpr (std::is_same_v<T, std::vector<std::vector<bool>>>) value = row->AsBoolLists();
        if constexpr (std::is_same_v<T, std::vector<std::vector<int32_t>>>)
            value = row->AsIntLists();
        if (value) {
            result.status = SaveStatus::Ok;
            result.value = std::move(value);
            return result;
        }
        result.status = SaveStatus::Malformed;
        result.error = "Save key " + Quote(key) + " does not hold a readable " +
                       SaveTypeName(type) + "; the stored value is kept";
    }
    Log::Error(result.error);
    return result;
}

SaveValue<int32_t> SaveStore::GetInt(std::string_view key) const {
    return Get<int32_t>(key, SaveType::Int);
}
SaveValue<int32_t> SaveStore::FileInt(std::string_view key) const {
    // The last argument skips writes that are handed over but not settled, so the answer is what
    // the database file holds.
    return Get<int32_t>(key, SaveType::Int, true);
}
SaveValue<std::vector<std::vector<bool>>> SaveStore::FileBoolLists(std::string_view key) const {
    return Get<std::vector<std::vector<bool>>>(key, SaveType::BoolLists, true);
}
bool SaveStore::FileHasKey(std::string_view key) const {
    int rc = SQLITE_OK;
    std::string ignored;
    return Row(key, &rc, &ignored, true).has_value();
}
SaveValue<bool> SaveStore::GetBool(std::string_view key) const {
    return Get<bool>(key, SaveType::Bool);
}
SaveValue<std::vector<int32_t>> SaveStore::GetIntList(std::string_view key) const {
    return Get<std::vector<int32_t>>(key, SaveType::IntList);
}
SaveValue<std::vector<std::vector<bool>>> SaveStore::GetBoolLists(std::string_view key) const {
    return Get<std::vector<std::vector<bool>>>(key, SaveType::BoolLists);
}
SaveValue<std::vector<std::vector<int32_t>>> SaveStore::GetIntLists(std::string_view key) const {
    return Get<std::vector<std::vector<int32_t>>>(key, SaveType::IntLists);
}

// --- batches ---

void SaveBatch::Add(Entry entry) {
    // Keeps one entry for each key, moved to the end when it changes. Erase then Put becomes
    // Replace, Replace then Put stays Replace, Put then Put stays Put with the new value, and
    // anything followed by Erase becomes Erase.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != entry.key) continue;
        // A write after a delete still has to replace whatever type was there.
        if (entry.op == Op::Put && it->op != Op::Put) entry.op = Op::Replace;
        entries_.erase(it);
        break;
    }
    entries_.push_back(std::move(entry));
}

void SaveBatch::Append(const SaveBatch& later) {
    // Goes through Add, so a later entry for the same key takes the place of the earlier one under
    // the same rules.
    for (const Entry& e : later.entries_) Add(e);
}

void SaveBatch::SetInt(std::string_view key, int32_t value) {
    Add({std::string(key), SaveType::Int, Op::Put, false, value, {}});
}
void SaveBatch::SetBool(std::string_view key, bool value) {
    // Stored as 1 or 0, the only two integers that AsBool accepts.
    Add({std::string(key), SaveType::Bool, Op::Put, false, value ? 1 : 0, {}});
}
void SaveBatch::SetIntList(std::string_view key, const std::vector<int32_t>& value) {
    // Lists are kept as JSON text: the values 1 and 2 become "[1,2]", which AsIntList parses back.
    Add({std::string(key), SaveType::IntList, Op::Put, true, 0, nlohmann::json(value).dump()});
}
void SaveBatch::SetBoolLists(std::string_view key, const std::vector<std::vector<bool>>& value) {
    Add({std::string(key), SaveType::BoolLists, Op::Put, true, 0, nlohmann::json(value).dump()});
}
void SaveBatch::SetIntLists(std::string_view key, const std::vector<std::vector<int32_t>>& value) {
    Add({std::string(key), SaveType::IntLists, Op::Put, true, 0, nlohmann::json(value).dump()});
}
void SaveBatch::DeleteKey(std::string_view key) {
    // The type and value are mere fillers: for an erased key Step binds only the key, and Row
    // returns before it looks at them.
    Add({std::string(key), SaveType::Int, Op::Erase, false, 0, {}});
}

// --- writes ---

void SaveStore::BindEntry(sqlite3_stmt* stmt, const SaveBatch::Entry& e) {
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the entry may go away before the statement is
    // reset. The numbers 1 to 3 must stay in step with both INSERT statements that this serves.
    sqlite3_bind_text(stmt, 1, e.key.data(), int(e.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, int(e.type));
    if (e.isText)
        sqlite3_bind_text(stmt, 3, e.text.data(), int(e.text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(stmt, 3, e.integer);
}

// Runs inside the transaction that Apply opens. Replace takes two statements, and without the
// transaction a failure in the second would leave the key deleted.
SaveResult SaveStore::Step(const SaveBatch::Entry& e) {
    SaveResult result;
    auto failed = [&](int rc) {
        result.status = Busy(rc) ? SaveStatus::Delayed : SaveStatus::WriteFailed;
        // The message has to be fetched before another call on the connection replaces it.
        result.error = "Save key " + Quote(e.key) + " could not be written: " + sqlite3_errmsg(db_);
        return result;
    };
    // Erase and Replace both delete first. For Replace that removes the old type, so the guard in
    // the upsert that follows has nothing to refuse.
    if (e.op != SaveBatch::Op::Put) {
        sqlite3_bind_text(delete_, 1, e.key.data(), int(e.key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(delete_);
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
        if (rc != SQLITE_DONE) return failed(rc);
        // Deleting a key that is not there also ends with SQLITE_DONE and counts as success.
        if (e.op == SaveBatch::Op::Erase) return result;
    }
    BindEntry(upsert_, e);
    const int rc = sqlite3_step(upsert_);
    // Read right after the step, because the count belongs to the latest statement that changed
    // rows.
    const int changes = sqlite3_changes(db_);
    if (rc != SQLITE_DONE) {
        // Fills result through its captured reference before the reset below; the returned copy is
        // not needed.
        failed(rc);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        return result;
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (changes == 0) {
        // The upsert's guard refused: the key holds another type.
        std::string held = "another type";
        sqlite3_bind_text(select_, 1, e.key.data(), int(e.key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(select_) == SQLITE_ROW)
            held = SaveTypeName(SaveType(sqlite3_column_int(select_, 0)));
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        result.status = SaveStatus::WrongType;
        result.error = "Save key " + Quote(e.key) + " holds a " + held +
                       "; refusing to overwrite it" + " with a " + SaveTypeName(e.type);
    }
    return result;
}

// Writes all entries in one transaction or none of them. Busy codes come back as Delayed, which
// makes CommitLocked keep the batch; other failures make it give the batch up.
SaveResult SaveStore::Apply(const std::vector<SaveBatch::Entry>& entries) {
    SaveResult result;
    if (entries.empty()) return result;
    const std::string& first = entries.front().key;
    if (!upsert_ || readOnly_) {
        result.status = SaveStatus::Unavailable;
        result.error = "Save store " + path_.string() +
                       (readOnly_ ? " cannot be written (read-only); " : " is unavailable; ") +
                       Quote(first) + " was not saved";
        return result;
    }
    // The write lock is taken up front and never waited for: a busy store
    // answers at once and the batch is kept for later.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        result.status = Busy(rc) ? SaveStatus::Delayed : SaveStatus::WriteFailed;
        result.error =
            "Save store " + path_.string() + " could not start a write: " + sqlite3_errmsg(db_);
        return result;
    }
    for (const SaveBatch::Entry& e : entries) {
        result = Step(e);
        // The first refused entry ends the batch, and the rollback below takes back the entries
        // written before it.
        if (!result.ok()) break;
    }
    if (result.ok()) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            platform::PersistFiles();
            return result;
        }
        // The commit itself can still meet a lock; the batch is then rolled back and reported as
        // delayed like one that never started.
        result.status = Busy(rc) ? SaveStatus::Delayed : SaveStatus::WriteFailed;
        result.error = "Save store " + path_.string() + " could not commit " +
                       std::to_string(entries.size()) + " writes: " + sqlite3_errmsg(db_);
    }
    // On some errors, a full disk among them, SQLite may have rolled back by itself. Autocommit is
    // on again in that case, and another ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

// The caller holds mutex_. With an empty batch it only retries what is pending, and with nothing
// pending either it succeeds without touching the file.
SaveResult SaveStore::CommitLocked(const SaveBatch& batch, bool* droppedEarlier) {
    const bool waiting = !pending_.empty();
    if (!waiting && batch.empty()) return {};
    // The waiting writes come first and the new ones are merged in after them, so for a key in
    // both the newer value wins.
    SaveBatch all = pending_;
    all.Append(batch);
    SaveResult result = Apply(all.entries_);
    if (result.ok()) {
        if (waiting)
            Say(LogLevel::Info, "Save store " + path_.string() + ": the delayed changes are saved");
        pending_.clear();
        return result;
    }
    if (result.status == SaveStatus::Delayed) {
        if (!waiting)
            Say(LogLevel::Warning,
                "Save store " + path_.string() +
                    " is in use by another program; saving is delayed until it is free (" +
                    result.error + ")");
        // The merged batch takes the place of the old one, so the waiting writes hold at most one
        // entry for each key, however long the lock lasts.
        pending_ = std::move(all);
        return result;
    }
    // Not a lock: trying again would fail the same way and hold back every
    // later write, so this batch is dropped (all of it, never half).
    if (waiting && !batch.empty()) {
        // Older waiting writes may be what failed, so they are given up and the new batch gets a
        // try of its own. With "a" waiting and "b" new, a type conflict on "a" drops "a", and "b"
        // is still written.
        Say(LogLevel::Error, result.error);
        pending_.clear();
        result = Apply(batch.entries_);
        if (result.ok() || result.status == SaveStatus::Delayed) {
            if (!result.ok()) {
                pending_ = batch;
                // Tells WriterLoop that the writes before this batch are gone although this batch
                // itself now waits. From pending_ alone it could not see the difference.
                if (droppedEarlier) *droppedEarlier = true;
            }
            return result;
        }
    }
    pending_.clear();
    Say(LogLevel::Error, result.error);
    return result;
}

SaveResult SaveStore::Commit(const SaveBatch& batch) {
    // With a writer, success means that the batch was accepted, not that it is on disk. A later
    // failure is fetched through TakeFailures.
    if (writer_) return Hand(batch);
    std::lock_guard lock(mutex_);
    return CommitLocked(batch);
}

SaveResult SaveStore::RetryPending() {
    if (!writer_) {
        std::lock_guard lock(mutex_);
        return CommitLocked({});
    }
    SayWriterLines();
    // An empty batch stands for a retry here just as it does in CommitLocked.
    return Hand({});
}

SaveResult SaveStore::SetInt(std::string_view key, int32_t value) {
    SaveBatch batch;
    batch.SetInt(key, value);
    return Commit(batch);
}
SaveResult SaveStore::SetBool(std::string_view key, bool value) {
    SaveBatch batch;
    batch.SetBool(key, value);
    return Commit(batch);
}
SaveResult SaveStore::SetIntList(std::string_view key, const std::vector<int32_t>& value) {
    SaveBatch batch;
    batch.SetIntList(key, value);
    return Commit(batch);
}
SaveResult SaveStore::SetBoolLists(std::string_view key,
                                   const std::vector<std::vector<bool>>& value) {
    SaveBatch batch;
    batch.SetBoolLists(key, value);
    return Commit(batch);
}
SaveResult SaveStore::SetIntLists(std::string_view key,
                                  const std::vector<std::vector<int32_t>>& value) {
    SaveBatch batch;
    batch.SetIntLists(key, value);
    return Commit(batch);
}

SaveResult SaveStore::DeleteKey(std::string_view key) {
    SaveBatch batch;
    batch.DeleteKey(key);
    return Commit(batch);
}

std::optional<fs::path> SaveStore::KeepCopy(std::string_view kind) {
    // The copy holds every write handed over so far.
    Flush();
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    std::error_code ec;
    const std::string base = path_.string() + "." + std::string(kind) + "-" + Timestamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    sqlite3* out = nullptr;
    bool ok = sqlite3_open_v2(target.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    if (ok) {
        // SQLite's backup copies the content as the connection sees it, including what is still in
        // the write-ahead log, which a plain copy of the main file would miss.
        sqlite3_backup* backup = sqlite3_backup_init(out, "main", db_, "main");
        // -1 copies all pages in a single step, so there is no loop.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // Finish is called after a failure too, as it releases the backup object; "&& ok" keeps
        // the earlier failure in the result.
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    sqlite3_close(out);
    if (!ok) {
        fs::remove(target, ec);
        for (const char* suffix : kSidecars) fs::remove(WithSuffix(target, suffix), ec);
        Log::Error("Save store " + path_.string() + " could not be copied to " + target.string());
        return std::nullopt;
    }
    SyncDirectory(path_.parent_path());
    return target;
}

// --- reads ---

std::optional<SaveStore::Stored> SaveStore::Row(std::string_view key, int* rc,
                                                std::string* sqliteError, bool fileOnly) const {
    *rc = SQLITE_DONE;
    // The unsettled writes are looked at before the file. WriterLoop commits first and forgets the
    // entry afterwards, so a key not found here is already in the file; in the opposite order a
    // write could slip through between the two looks.
    if (writer_ && !fileOnly) {
        // A write handed over and not yet written is what the caller sees.
        std::lock_guard lock(writer_->mutex);
        if (auto it = writer_->handed.find(key); it != writer_->handed.end()) {
            const SaveBatch::Entry& e = it->second.entry;
            // A deletion that is still under way reads as a missing key: the code stays
            // SQLITE_DONE and no error is reported.
            if (e.op == SaveBatch::Op::Erase) return std::nullopt;
            *rc = SQLITE_ROW;
            Stored s;
            s.type = int(e.type);
            s.isInteger = !e.isText;
            s.integer = e.integer;
            s.text = e.text;
            return s;
        }
    }
    // With a writer, reads take a connection of their own: a commit under
    // way never holds them up.
    std::mutex& mutex = writer_ ? writer_->readMutex : mutex_;
    sqlite3* db = writer_ ? writer_->reader : db_;
    sqlite3_stmt* select = writer_ ? writer_->select : select_;
    std::lock_guard lock(mutex);
    // A store that never became usable has no statement, and the key counts as missing; Get has
    // refused such a store before it comes here.
    if (!select) return std::nullopt;
    sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    *rc = sqlite3_step(select);
    std::optional<Stored> row;
    if (*rc == SQLITE_ROW) row = Stored::FromColumns(select, 0, 1);
    *sqliteError = sqlite3_errmsg(db);
    // Row and message are copied by now, as the reset invalidates the column text. It also ends
    // the read, so the next one sees what has been committed since.
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return row;
}

// --- the writer ---

void SaveStore::StartWriter() {
#if !defined(__EMSCRIPTEN__)
    // Nothing would ever reach the queue of a store that cannot be written, so it gets no thread
    // and its reads use the main connection.
    if (!IsWritable()) return;
    // Built apart and moved into writer_ only when complete, because a non-null writer_ sends
    // Commit and Row down the writer's path.
    auto w = std::make_unique<Writer>();
    // Opened for writing so that it can take part in the log's shared files, while query_only
    // refuses changes to the data through it.
    if (sqlite3_open_v2(path_.c_str(), &w->reader, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !Exec(w->reader, "PRAGMA query_only=1", nullptr) ||
        sqlite3_prepare_v3(w->reader, "SELECT type, value FROM entries WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &w->select, nullptr) != SQLITE_OK) {
        SayLine(LogLevel::Warning,
                "Save store " + path_.string() + " has no second connection for reads (" +
                    std::string(w->reader ? sqlite3_errmsg(w->reader) : "no memory") +
                    "); its writes are committed at once");
        sqlite3_finalize(w->select);
        sqlite3_close(w->reader);
        return;
    }
    sqlite3_extended_result_codes(w->reader, 1);
    // Readers of a write-ahead log do not wait for a writer; this is for the rare recovery.
    sqlite3_busy_timeout(w->reader, 100);
    // Remembered because a fork copies this object but not its thread; Hand, Flush and StopWriter
    // compare it with the current process.
    w->owner = ::getpid();
    // Must come before the thread starts, as WriterLoop takes its state from writer_.
    writer_ = std::move(w);
    try {
        writer_->thread = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error& e) {
        SayLine(LogLevel::Warning, "Save store " + path_.string() + " has no writer thread (" +
                                       e.what() + "); its writes are committed at once");
        // Without a thread the queue would never be emptied, so the reader is closed and the store
        // goes back to committing in the caller's thread.
        sqlite3_finalize(writer_->select);
        sqlite3_close(writer_->reader);
        writer_.reset();
    }
#endif
}

void SaveStore::StopWriter() {
    if (!writer_) return;
    Writer& w = *writer_;
    {
        std::lock_guard lock(w.mutex);
        // Set under the mutex, so the thread cannot test the condition, miss the change and then
        // go to sleep after the notification.
        w.stop = true;
    }
    w.wake.notify_all();
    // The thread writes what it still holds before it ends.
#if !defined(__EMSCRIPTEN__)
    if (w.thread.joinable()) {
        // In a forked child the thread does not exist, so a join could not end. It is detached
        // because destroying a joinable std::thread terminates the program.
        if (w.owner == ::getpid())
            w.thread.join();
        else
            w.thread.detach();
    }
#endif
    // Passes on the last lines while writer_ is still set; afterwards SayWriterLines would return
    // without doing anything.
    SayWriterLines();
    const std::unique_ptr<Writer> gone = std::move(writer_);
    sqlite3_finalize(gone->select);
    sqlite3_close(gone->reader);
}

void SaveStore::WriterLoop() {
    tOnWriter = true;
    Writer& w = *writer_;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stop || !w.queue.empty(); });
        // A stop does not cut the queue short: the wait ends at once as long as stop is set, and
        // the loop goes on until the last job has been tried.
        if (w.queue.empty()) break;  // stopped, and everything is tried
        Writer::Job job = std::move(w.queue.front());
        w.queue.pop_front();
        // Cleared when the job is taken, so a retry asked for while this one runs can be queued
        // anew.
        if (job.retry) w.retryQueued = false;
        w.working = true;
        // The queue stays open during the disk work: Hand can add batches and Row can look up
        // unsettled writes without waiting for the commit.
        lock.unlock();
        SaveResult result;
        bool dropped = false;
        bool waiting = false;
        {
            std::lock_guard db(mutex_);
            result = CommitLocked(job.batch, &dropped);
            // Read under the same lock as the commit. True means that the writes are kept for
            // later, whatever the result says about the batch before them.
            waiting = !pending_.empty();
        }
        lock.lock();
        // Written or given up: reads go to the file again. Writes that wait
        // for a lock stay what reads see.
        const uint64_t settledUpTo = !waiting ? job.seq : dropped ? job.seq - 1 : 0;
        // For job 7: written or given up settles 1 to 7; waiting settles none, as numbers start at
        // 1; waiting with the earlier ones dropped settles 1 to 6. A key written again by job 8
        // carries 8 and survives in each case.
        for (auto it = w.handed.begin(); it != w.handed.end();)
            it = it->second.seq <= settledUpTo ? w.handed.erase(it) : std::next(it);
        w.delayed = waiting;
        // A retry that still finds the lock is no news.
        if (!result.ok() && !(job.retry && result.status == SaveStatus::Delayed))
            w.failures.push_back(std::move(result));
        w.working = false;
        // Counts attempts, not successes, so a batch that now waits for a lock no longer holds up
        // WaitForWritersFromSignal.
        gUnwritten.fetch_sub(1);
        if (w.queue.empty()) w.settled.notify_all();
    }
}

// Refuses at once what can be known now, and queues the rest. The calling thread also logs what
// the writer had to say so far.
SaveResult SaveStore::Hand(const SaveBatch& batch) {
    SayWriterLines();
    Writer& w = *writer_;
    if (w.owner != ::getpid()) {
        // A forked child: the writer thread stayed with the parent.
        std::lock_guard lock(mutex_);
        return CommitLocked(batch);
    }
    if (batch.empty()) {
        // A retry of the delayed writes, unless one is on its way.
        std::lock_guard lock(w.mutex);
        // Without delayed writes there is nothing to retry, and the call reports success.
        if (!w.delayed) return {};
        if (!w.retryQueued) {
            w.retryQueued = true;
            // Takes the latest number and not a new one: jobs run in order, so when this retry is
            // reached every batch up to that number has been tried, and its success settles them
            // all.
            w.queue.push_back({{}, w.lastSeq, true});
            gUnwritten.fetch_add(1);
            w.wake.notify_one();
        }
        return {SaveStatus::Delayed,
                "Save store " + path_.string() + " is still in use by another program"};
    }
    // What the writer would refuse is refused here, at once.
    for (const SaveBatch::Entry& e : batch.entries_) {
        // Erase is not subject to the type guard and Replace removes the old row first, so only a
        // plain Put can meet another type.
        if (e.op != SaveBatch::Op::Put) continue;
        // TypeOf sees unsettled writes as well, so a type given by a batch still in the queue is
        // respected before it reaches the file.
        const std::optional<SaveType> held = TypeOf(e.key);
        if (held && *held != e.type) {
            SaveResult refused{SaveStatus::WrongType,
                               "Save key " + Quote(e.key) + " holds a " + SaveTypeName(*held) +
                                   "; refusing to overwrite it with a " + SaveTypeName(e.type)};
            Log::Error(refused.error);
            // One conflicting key refuses the whole batch, which matches the all-or-nothing commit
            // in Apply.
            return refused;
        }
    }
    std::lock_guard lock(w.mutex);
    // Number, map entry and queue position are set under one lock, so queue order and number order
    // agree; the settling in WriterLoop relies on that.
    const uint64_t seq = ++w.lastSeq;
    for (const SaveBatch::Entry& e : batch.entries_) {
        // A newer write takes over the entry with its higher number, so settling the older batch
        // does not remove it and reads see the latest value.
        auto it = w.handed.find(e.key);
        if (it == w.handed.end())
            w.handed.emplace(e.key, Writer::Handed{e, seq});
        else
            it->second = {e, seq};
    }
    w.queue.push_back({batch, seq, false});
    gUnwritten.fetch_add(1);
    w.wake.notify_one();
    return {};
}

void SaveStore::Say(LogLevel level, const std::string& text) {
    // Lines from the writer thread are held back for the thread that uses the store. CommitLocked
    // calls this with mutex_ held, so here Writer::mutex is the inner of the two locks.
    if (tOnWriter && writer_) {
        std::lock_guard lock(writer_->mutex);
        writer_->lines.emplace_back(level, text);
        return;
    }
    Log::Write(level, text);
}

void SaveStore::SayWriterLines() {
    if (!writer_ || tOnWriter) return;
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard lock(writer_->mutex);
        // The lines are taken out in one swap and logged after the mutex is released, so slow
        // logging does not block the writer.
        lines.swap(writer_->lines);
    }
    for (const auto& [level, text] : lines) Log::Write(level, text);
}

// Returns when every batch handed over has been tried, not necessarily written: writes delayed by
// a lock remain, and HasPending still reports them.
void SaveStore::Flush() {
    if (!writer_) return;
    // Neither a forked child, which has no thread to empty the queue, nor the writer thread itself
    // may wait here.
    if (writer_->owner == ::getpid() && !tOnWriter) {
        std::unique_lock lock(writer_->mutex);
        writer_->settled.wait(lock, [&] { return writer_->queue.empty() && !writer_->working; });
    }
    SayWriterLines();
}

std::vector<SaveResult> SaveStore::TakeFailures() {
    // Without a writer each Commit has already returned its own result, so there is nothing to
    // collect.
    if (!writer_) return {};
    SayWriterLines();
    std::lock_guard lock(writer_->mutex);
    // Hands the list over and leaves it empty, so each failure is reported once.
    return std::exchange(writer_->failures, {});
}

bool SaveStore::HasPending() const {
    // Reads the flag instead of pending_, because mutex_ is held throughout a commit and this call
    // would have to wait for the disk. The flag is as of the last finished job.
    if (writer_) {
        std::lock_guard lock(writer_->mutex);
        return writer_->delayed;
    }
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

void SaveStore::WaitForWritersFromSignal(int milliseconds) {
    // A signal can land on a writer thread; waiting there would hold up the very work that is
    // waited for.
    if (tOnWriter) return;
    // Uses an atomic counter and short sleeps and takes no lock, because the interrupted code may
    // hold one. The count covers the writers of all stores in the process.
    for (int waited = 0; gUnwritten.load() > 0 && waited < milliseconds; ++waited) {
        // 1000000 nanoseconds are one millisecond, so the number of rounds is the time limit: 500
        // allows about half a second.
        timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace engine
