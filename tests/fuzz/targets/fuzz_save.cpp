// The save store opening a database file of arbitrary bytes, then the game's
// reads and a purchase. Promises: nothing crashes or throws; a file that is
// not a healthy store of ours is kept aside untouched (or left alone) and the
// report names it; reads of a damaged value say so instead of inventing one;
// a purchase is saved whole or not at all; whatever the store starts, it
// opens cleanly next time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "tests/fuzz/targets/FuzzCheck.h"

namespace fs = std::filesystem;
using engine::SaveOpenOutcome;
using engine::SaveStatus;

namespace {

// Scratch folder made once at start-up, then emptied and recreated for each input, so no
// kept-aside copy from one input can be met by the next.
fs::path g_dir;

// A file that cannot be opened reads as an empty string. Binary mode matters because the results
// are compared byte for byte with the input.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes any of the store's read results. A damaged or absent value is an acceptable answer from an
// open store; another status would mean that the store itself failed.
template <class V>
void CheckRead(const V& value, const std::string& key) {
    const SaveStatus s = value.status;
    FUZZ_CHECK(s == SaveStatus::Ok || s == SaveStatus::Missing || s == SaveStatus::WrongType ||
                   s == SaveStatus::Malformed,
               "an open store failed to read \"" + key + "\": " + value.error);
    FUZZ_CHECK(value.ok() == value.value.has_value(), "a read with a value but no Ok, or back");
    // Missing needs no message, since an absent key is normal in a young save.
    if (s == SaveStatus::WrongType || s == SaveStatus::Malformed)
        FUZZ_CHECK(value.error.find(key) != std::string::npos,
                   "a read error that does not name its key: " + value.error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    // /dev/shm is held in memory on Linux, which keeps the constant rewriting of files off the
    // disk.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string.
    std::string pattern = (base / "beamrun-fuzz-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    // g_dir is constructed before this handler is registered, so the handler runs before its
    // destructor. The error_code form keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    fs::create_directories(g_dir);
    const fs::path file = engine::SaveStore::FileIn(g_dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The inner scope closes the stream, so the bytes are in the file before the store opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    {
        // This scope ends the first store before the same file is opened again below.
        engine::SaveStore store(file);
        const engine::SaveOpenReport& report = store.OpenReport();
        if (report.outcome != SaveOpenOutcome::Opened && report.outcome != SaveOpenOutcome::Created)
            FUZZ_CHECK(report.message.find(file.string()) != std::string::npos,
                       "a report that does not name the file: " + report.message);
        if (report.outcome == SaveOpenOutcome::ReplacedForeign) {
            FUZZ_CHECK(ReadAll(report.keptAside) == bytes,
                       "a foreign file was changed: " + report.keptAside.string());
        } else if (report.outcome == SaveOpenOutcome::ReplacedCorrupt) {
            FUZZ_CHECK(fs::exists(report.keptAside), "a corrupt file was not kept");
        } else if (report.outcome == SaveOpenOutcome::Unavailable) {
            // An unavailable store has nothing to read or commit, so the input ends here once the
            // file is shown to hold its original bytes.
            FUZZ_CHECK(ReadAll(file) == bytes, "a file left alone was changed");
            return 0;
        }
        FUZZ_CHECK(store.IsAvailable(), "a store reported open is unavailable");

        for (const char* key : {"start_level", "current_stage", "gold", "upgrade_income_level"})
            CheckRead(store.GetInt(key), key);
        CheckRead(store.GetIntList("ingame_girls_get_count"), "ingame_girls_get_count");
        CheckRead(store.GetBool("tutorial_panel_shown"), "tutorial_panel_shown");
        CheckRead(store.GetBoolLists("album_unlock_status"), "album_unlock_status");
        CheckRead(store.GetIntLists("album_progress"), "album_progress");

        // A purchase, as the game commits it: both keys or neither.
        const auto goldBefore = store.GetInt("gold");
        // The state before is taken from the store because the input may hold any gold and level,
        // or values of another type.
        const auto levelBefore = store.GetInt("start_level");
        engine::SaveBatch purchase;
        purchase.SetInt("gold", 120);
        purchase.SetInt("start_level", 2);
        const engine::SaveResult wrote = store.Commit(purchase);
        // WrongType is the one refusal allowed: the input may already hold either key under
        // another type.
        FUZZ_CHECK(wrote.ok() || wrote.status == SaveStatus::WrongType,
                   "an open store refused a write: " + wrote.error);
        const auto gold = store.GetInt("gold");
        const auto level = store.GetInt("start_level");
        if (wrote.ok()) {
            FUZZ_CHECK(gold.value_or(-1) == 120 && level.value_or(-1) == 2, "a write was lost");
        } else {
            // Statuses are compared as well as values: two failed reads both have empty values,
            // and only the status shows that a WrongType key has not become Missing.
            FUZZ_CHECK(gold.status == goldBefore.status && gold.value == goldBefore.value &&
                           level.status == levelBefore.status && level.value == levelBefore.value,
                       "a refused purchase changed part of the store");
        }
    }

    engine::SaveStore again(file);
    // Created would fail here too: the first store must have left a healthy file behind, not an
    // absent one.
    FUZZ_CHECK(again.OpenReport().outcome == SaveOpenOutcome::Opened,
               "the store left behind does not open cleanly: " + again.OpenReport().message);
    return 0;
}
