#pragma once
// Typed key-value save store: one SQLite database file per profile.
//
// Values are kept with their type tag: 32-bit int, bool, list of int, list of
// lists of bool, list of lists of int. Every Set is one committed transaction
// (WAL journal, synchronous=FULL), so a process killed in the middle of a
// write leaves the previous value or the new one, never half of either. A
// SaveBatch commits several keys in one transaction: all of them or none.
//
// Writes never wait for another program's lock: a busy store keeps the
// writes (SaveStatus::Delayed, HasPending) and RetryPending tries them again
// without waiting; later writes join them, so each batch stays whole.
//
// Progress is never silently replaced. Opening a file:
// - no file (or a zero-length one, which holds nothing): a fresh store is
//   built under a temporary name and renamed into place, so a crash while
//   creating never leaves a half-made store behind.
// - a file that is not ours (not SQLite at all, or SQLite with another
//   application id): it is renamed aside, untouched, together with its
//   journal files, to "<file>.foreign-<timestamp>", an error is logged, and a
//   fresh store is started. OpenReport() says so; the game should tell the
//   player, because their progress (if that file held any) now lives only in
//   the kept-aside file.
// - a store of ours that fails its integrity check: renamed aside to
//   "<file>.corrupt-<timestamp>"; every entry that can still be read and
//   decoded is copied into the fresh store (reported as salvagedKeys).
//   The fresh store is finished first, as "<file>.<kind>-replacement", and
//   only then is the old file moved aside and the new one put in its place:
//   a start that finds a replacement waiting finishes the job, so a kill
//   during a repair never loses what was recovered.
// - a folder (or anything else that is not a regular file) where the file
//   belongs: moved aside like a file that is not ours.
// - a disk that refuses to read or write (full, or failing): the file is
//   left where it is and the store stays unavailable; diskFull says when
//   the disk is full. Such an error is no sign of damage.
// - a store of ours written by a newer schema: left as it is and the store
//   stays unavailable (reads and writes report Unavailable, HasKey is false),
//   so an older build can never damage a newer save.
// - a store another program keeps locked past the busy wait: left as it is
//   and the store stays unavailable, since a lock is no sign of damage.
// - a file that cannot be moved aside or created: the store is unavailable.
// - a store of ours in a folder (or a file) that cannot be written: opened
//   for reading only (ReadOnly); every write reports Unavailable.
//
// Test hook: with BEAMRUN_KILL_AT_COMMIT=N in the environment the process
// ends itself with SIGKILL as its Nth commit begins (counted over every store
// of the process, creation included), so a crash test can stop the game
// between any two commits. Unset, it costs nothing.
//
// A key holding another type than the one asked for is reported (WrongType)
// and its value is kept: reads of the wrong type fail, and a Set of another
// type is refused. DeleteKey removes a key on purpose. A stored value that
// does not decode is reported as Malformed and left in place.
//
// Main-thread use is the norm; calls are serialised by a mutex all the same.
//
// A store opened with SaveWrites::OnWriter (the game's own) never syncs the
// disk on the caller's thread: each write or batch is handed whole to the
// store's writer thread, which commits them one transaction each, in the
// order handed, with the same guarantees as above (a kill leaves each batch
// whole or absent, and nothing later is written before it). Reads see the
// writes handed over and not yet written. A refused type and an unusable
// store are still answered at once; what the disk says (WriteFailed,
// Delayed) arrives through TakeFailures, and its log lines on the caller's
// thread at its next call. Flush waits for the writer; the destructor does
// too. Where there are no threads (the browser build) writes stay
// synchronous.
//
//   engine::SaveStore& save = engine::SaveStore::Shared();
//   save.SetInt("gold", 120);
//   int gold = save.GetInt("gold").value_or(0);
//   if (auto r = save.GetIntList("counts"); !r && r.status != SaveStatus::Missing)
//       engine::Log::Error(r.error);
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class LogLevel;

// The type tag stored beside every value. The numbers are on disk: never reuse one.
enum class SaveType : int { Int = 1, Bool = 2, IntList = 3, BoolLists = 4, IntLists = 5 };

// "int", "bool", "list<int>", "list<list<bool>>", "list<list<int>>".
const char* SaveTypeName(SaveType type);

enum class SaveStatus {
    Ok,
    Missing,      // no such key (not an error for callers that fall back to a default)
    WrongType,    // the key holds another type; its value is untouched
    Malformed,    // the stored value does not decode as its tag says; left in place
    Unavailable,  // the store could not be opened (or only for reading)
    WriteFailed,  // SQLite refused the write; the previous value stands
    Delayed,      // another program holds the store; the write is kept and retried
};

// The result of a read: a value when ok(), otherwise a status and a message.
template <class T>
struct SaveValue {
    SaveStatus status = SaveStatus::Missing;
    std::optional<T> value;
    std::string error;  // empty when Ok or Missing

    bool ok() const { return status == SaveStatus::Ok; }
    explicit operator bool() const { return ok(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
    T value_or(T fallback) const { return value ? *value : std::move(fallback); }
};

// The result of a write or delete.
struct SaveResult {
    SaveStatus status = SaveStatus::Ok;
    std::string error;

    bool ok() const { return status == SaveStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

enum class SaveOpenOutcome {
    Opened,           // an existing store of ours
    Created,          // there was nothing; a fresh store was made
    ReplacedForeign,  // a file not ours was kept aside; a fresh store was made
    ReplacedCorrupt,  // a damaged store was kept aside; what could be read was salvaged
    ReadOnly,         // readable, but the file or its folder cannot be written
    Unavailable,      // nothing usable; every call reports Unavailable
};

struct SaveOpenReport {
    SaveOpenOutcome outcome = SaveOpenOutcome::Unavailable;
    std::filesystem::path keptAside;  // where the old file went; empty unless replaced
    int salvagedKeys = 0;             // entries copied from a corrupt store
    bool diskFull = false;            // unavailable because the disk is full; the file is untouched
    std::string message;              // what happened, for logs and the player; empty when clean

    // True when the game should tell the player something about their save.
    bool NeedsAttention() const {
        return outcome != SaveOpenOutcome::Opened && outcome != SaveOpenOutcome::Created;
    }
};

// Writes that belong together, committed by SaveStore::Commit in one
// transaction. A later write of a key replaces an earlier one in the batch.
class SaveBatch {
  public:
    void SetInt(std::string_view key, int32_t value);
    void SetBool(std::string_view key, bool value);
    void SetIntList(std::string_view key, const std::vector<int32_t>& value);
    void SetBoolLists(std::string_view key, const std::vector<std::vector<bool>>& value);
    void SetIntLists(std::string_view key, const std::vector<std::vector<int32_t>>& value);
    // Removes `key` whatever it holds; a later Set in the same batch then
    // writes it afresh, whatever type it held.
    void DeleteKey(std::string_view key);

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    // Adds `later`'s writes after this batch's own.
    void Append(const SaveBatch& later);

  private:
    friend class SaveStore;
    enum class Op { Put, Replace, Erase };
    struct Entry {
        std::string key;
        SaveType type = SaveType::Int;
        Op op = Op::Put;
        bool isText = false;
        int64_t integer = 0;
        std::string text;
    };
    void Add(Entry entry);
    std::vector<Entry> entries_;
};

// How a store's writes reach the disk.
enum class SaveWrites {
    Now,       // committed before the call returns
    OnWriter,  // handed to the store's writer thread (see above)
};

class SaveStore {
  public:
    // Opens (or creates) the store in `file`, creating parent directories.
    // Never throws; see OpenReport() for what happened.
    explicit SaveStore(std::filesystem::path file, SaveWrites writes = SaveWrites::Now);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The file of profile `profile` in `directory`: "<directory>/<profile>.db".
    static std::filesystem::path FileIn(const std::filesystem::path& directory,
                                        std::string_view profile = "save");

    // $XDG_DATA_HOME/beamrun, else ~/.local/share/beamrun, unless
    // SetDefaultDirectory chose another one.
    static std::filesystem::path DefaultDirectory();
    // Chooses where Shared() keeps its file (the --save-dir option). Closes
    // the shared store if it is open, so call it at start-up, before anyone
    // holds a reference to Shared().
    static void SetDefaultDirectory(std::filesystem::path directory);
    // The game's store, opened on first use in DefaultDirectory(), with a writer.
    static SaveStore& Shared();
    // Starts opening Shared()'s store on another thread (a new store syncs
    // the disk several times), so the first Shared() finds it ready; that
    // call waits for it otherwise. Its log lines are said by that call.
    static void OpenSharedAhead();
    // The game's store when it is open (or opening ahead), else null (opens nothing).
    static SaveStore* SharedIfOpen();

    // What opening found; stays the same for the store's life.
    const SaveOpenReport& OpenReport() const { return report_; }
    bool IsAvailable() const { return db_ != nullptr; }
    // False when the store is unavailable or opened for reading only.
    bool IsWritable() const { return db_ != nullptr && !readOnly_; }
    const std::filesystem::path& Path() const { return path_; }

    // True when `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    // The type `key` holds, or nothing when it is missing.
    std::optional<SaveType> TypeOf(std::string_view key) const;

    // Reads. A key of another type gives WrongType and keeps its value.
    SaveValue<int32_t> GetInt(std::string_view key) const;
    SaveValue<bool> GetBool(std::string_view key) const;
    SaveValue<std::vector<int32_t>> GetIntList(std::string_view key) const;
    SaveValue<std::vector<std::vector<bool>>> GetBoolLists(std::string_view key) const;
    SaveValue<std::vector<std::vector<int32_t>>> GetIntLists(std::string_view key) const;

    // What the file itself holds, without the writes still on their way to
    // it (the same as the reads above without a writer).
    SaveValue<int32_t> FileInt(std::string_view key) const;
    SaveValue<std::vector<std::vector<bool>>> FileBoolLists(std::string_view key) const;
    bool FileHasKey(std::string_view key) const;

    // Writes, each committed before it returns (handed to the writer, with one). A key holding
    // another type is not overwritten (WrongType). Failures are also logged.
    SaveResult SetInt(std::string_view key, int32_t value);
    SaveResult SetBool(std::string_view key, bool value);
    SaveResult SetIntList(std::string_view key, const std::vector<int32_t>& value);
    SaveResult SetBoolLists(std::string_view key, const std::vector<std::vector<bool>>& value);
    SaveResult SetIntLists(std::string_view key, const std::vector<std::vector<int32_t>>& value);

    // Removes `key` whatever it holds; Ok also when it was missing.
    SaveResult DeleteKey(std::string_view key);

    // Commits every write of `batch` in one transaction, or none of them.
    // Delayed when another program holds the store: the batch is kept with
    // the other pending writes.
    SaveResult Commit(const SaveBatch& batch);
    // True while delayed writes wait for the store.
    bool HasPending() const;
    // Tries the delayed writes once more, without waiting: Ok when they are
    // saved (or there were none), Delayed while the store is still busy.
    SaveResult RetryPending();

    // Copies the store, as it is now, to "<file>.<kind>-<timestamp>" beside
    // it; the copy's path, or nothing when it could not be made.
    std::optional<std::filesystem::path> KeepCopy(std::string_view kind);

    // True when writes go to a writer thread.
    bool HasWriter() const { return writer_ != nullptr; }
    // Waits until every write handed over so far has been tried (at once
    // without a writer).
    void Flush();
    // What the writer found for writes it could not save (WriteFailed,
    // WrongType, and Delayed for each write that found the store busy),
    // oldest first, each once. Always empty without a writer.
    std::vector<SaveResult> TakeFailures();
    // For a fatal-signal handler: waits, at most `milliseconds`, for every
    // store's writer to finish what it was handed. Async-signal-safe; does
    // not wait on a writer's own thread.
    static void WaitForWritersFromSignal(int milliseconds);

  private:
    struct Stored;   // one row as read: type tag and raw value
    struct Opening;  // what the open found so far
    struct Writer;   // the writer thread and what it was handed

    // Opening runs in steps; each returns false once it has settled the outcome.
    void Open();
    bool OpenFile(Opening& found);
    bool Check(Opening& found);
    bool Migrate(const std::string& version);
    void Recover(const Opening& found);
    bool Unavailable(const std::string& message);  // always false
    // Unavailable because the disk refused a read or write (`rc`, errno
    // `systemErrno`) while `doing`; says whether the disk is full. Always false.
    bool DiskUnavailable(int rc, int systemErrno, const std::string& doing);
    bool CreationFailed();  // always false
    // A complete store in `temp` holding `entries` (rollback journal, closed).
    bool BuildStore(const std::filesystem::path& temp, const SaveBatch& entries);
    bool CreateFresh();
    // Where the store that replaces a `kind` ("corrupt", "foreign") file waits.
    std::filesystem::path ReplacementPath(std::string_view kind) const;
    bool PutReplacementInPlace(const std::filesystem::path& replacement);
    bool ResumeReplacement(std::string_view kind);  // always false
    bool OpenConnection();
    bool Prepare();
    void Close();
    std::optional<std::filesystem::path> MoveAside(std::string_view kind);
    // Every entry of `from` that can still be read and decoded.
    static SaveBatch ReadSalvage(const std::filesystem::path& from);

    template <class T>
    SaveValue<T> Get(std::string_view key, SaveType type, bool fileOnly = false) const;
    SaveResult Put(std::string_view key, SaveType type, int64_t intValue, const std::string* text);
    // One transaction over `entries`; the mutex is held.
    SaveResult Apply(const std::vector<SaveBatch::Entry>& entries);
    SaveResult Step(const SaveBatch::Entry& entry);
    // Binds key, type and value of `entry` to parameters 1, 2 and 3 of `stmt`.
    static void BindEntry(sqlite3_stmt* stmt, const SaveBatch::Entry& entry);
    // `droppedEarlier`: set when the writes waiting before `batch` were
    // given up (not for a lock) while `batch` itself still waits.
    SaveResult CommitLocked(const SaveBatch& batch, bool* droppedEarlier = nullptr);
    bool OpenReadOnly();
    void InstallHooks();

    // The row `key` holds, as the caller should see it: a write handed to
    // the writer first, then the file. Nothing when missing or on an error
    // (`rc`, `sqliteError`).
    std::optional<Stored> Row(std::string_view key, int* rc, std::string* sqliteError,
                              bool fileOnly = false) const;
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    // The caller's side of a commit with a writer.
    SaveResult Hand(const SaveBatch& batch);
    // Logs what the writer had to say, on the caller's thread.
    void SayWriterLines();
    // Logs now, or keeps the line for the caller's thread when on the writer.
    void Say(LogLevel level, const std::string& text);

    std::filesystem::path path_;
    SaveOpenReport report_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool readOnly_ = false;
    struct DiskFailure {
        int rc = 0;  // SQLITE_OK
        int sys = 0;
    } lastError_;        // the last failure building a store
    SaveBatch pending_;  // writes that found the store busy, oldest first
    mutable std::mutex mutex_;
    std::unique_ptr<Writer> writer_;
};

}  // namespace engine
