// Stage files: the text of a StageData/Stage_N.json read exactly as the stage
// loader reads it. Promises: nothing throws or crashes; every error line names
// the member it is about (or says where the text stopped being JSON); a stage
// that reads cleanly writes back to a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"
#include "game/stage/StageData.h"
#include "tests/fuzz/targets/FuzzCheck.h"

namespace {

bool NamesAMember(const std::string& line) {
    if (StartsWith(line, "JSON is unreadable: ")) return line.find("line ") != std::string::npos;
    for (const char* top : {"(root): ", "stageNumber: ", "stageName: ", "playerData", "objects"})
        if (StartsWith(line, top)) return line.find(": ") != std::string::npos;
    return false;
}

engine::JsonErrors Read(const std::string& text, StageData& out) {
    try {
        return engine::ReadJsonRecord(text, out);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the stage reader threw: ") + e.what());
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StageData stage;
    engine::JsonErrors errors = Read(text, stage);
    for (const std::string& line : errors.lines) FUZZ_CHECK(NamesAMember(line), line);
    if (!errors.ok()) return 0;

    const std::string written = engine::WriteJsonRecord(stage);
    StageData again;
    engine::JsonErrors reread = Read(written, again);
    FUZZ_CHECK(reread.ok(), "a stage the reader accepted was written as a file it refuses: " +
                                reread.Message() + "\n" + written);
    FUZZ_CHECK(engine::WriteJsonRecord(again) == written,
               "a written stage reads back different:\n" + written);
    return 0;
}
