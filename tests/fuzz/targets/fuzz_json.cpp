// The JSON record reader on every field type it supports, nested records and
// lists included. Promises: nothing throws; a bad member leaves its field as
// it was and is named by its path; a record that reads cleanly writes back to
// text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"
#include "tests/fuzz/targets/FuzzCheck.h"

namespace {

// The values run from 0 without a gap. The count 3 passed to Field and the bound in inRange rely
// on that, so a new value has to be matched in both field lists and in that check.
enum class Shade : int { Red = 0, Green = 1, Blue = 2 };

struct Leaf {
    int count = 3;
    float weight = 0.5f;
    std::string label = "leaf";
    Shade shade = Shade::Green;
};

// One list serves whichever Io it is given, so reading and writing use the same names. A field
// added to the struct but not here would go untested.
template <class Io>
void JsonFields(Io& io, Leaf& d) {
    io.Field("count", d.count);
    io.Field("weight", d.weight);
    io.Field("label", d.label);
    io.Field("shade", d.shade, 3);
}

struct Record {
    bool flag = false;
    int number = 7;
    float ratio = 1.5f;
    double precise = 0.25;
    std::string name = "record";
    glm::vec3 point{1.0f, 2.0f, 3.0f};
    Shade shade = Shade::Red;
    Leaf leaf;
    std::vector<int> numbers{1, 2};
    std::vector<glm::vec3> points;
    std::vector<Leaf> leaves;
    std::vector<std::vector<int>> grid;
    std::vector<bool> flags;
};

template <class Io>
void JsonFields(Io& io, Record& d) {
    io.Field("flag", d.flag);
    io.Field("number", d.number);
    io.Field("ratio", d.ratio);
    io.Field("precise", d.precise);
    io.Field("name", d.name);
    io.Field("point", d.point);
    io.Field("shade", d.shade, 3);
    io.Field("leaf", d.leaf);
    io.Field("numbers", d.numbers);
    io.Field("points", d.points);
    io.Field("leaves", d.leaves);
    io.Field("grid", d.grid);
    io.Field("flags", d.flags);
}

// Starts of the paths an error may name. A new field of Record needs an entry here; Leaf's own
// fields do not, since their path begins with the member holding the leaf.
const char* const kMembers[] = {"flag", "number",  "ratio",  "precise", "name", "point", "shade",
                                "leaf", "numbers", "points", "leaves",  "grid", "flags", "(root)"};

// Errors about the whole text must give a line; others must begin with a member and contain ": ".
// The first matching prefix decides: "numbers" already matches "number", which is harmless because
// the search that follows is the same.
bool NamesAMember(const std::string& line) {
    if (StartsWith(line, "JSON is unreadable: ") ||
        StartsWith(line, "JSON is nested deeper than") || StartsWith(line, "JSON has a NUL byte"))
        return line.find("line ") != std::string::npos;
    for (const char* member : kMembers)
        if (StartsWith(line, member)) return line.find(": ") != std::string::npos;
    return false;
}

engine::JsonErrors Read(const std::string& text, Record& out) {
    try {
        return engine::ReadJsonRecord(text, out);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the record reader threw: ") + e.what());
    }
    // Not reached after a throw, because FUZZ_CHECK aborts; it only gives that path a return
    // value.
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Passing the size keeps NUL bytes in the text instead of ending it there.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Record record;
    engine::JsonErrors errors = Read(text, record);
    for (const std::string& line : errors.lines) FUZZ_CHECK(NamesAMember(line), line);
    auto inRange = [](Shade s) { return static_cast<int>(s) >= 0 && static_cast<int>(s) < 3; };
    // Checked before the errors are consulted, so a partly refused record must hold valid shades
    // too, whether read or left at their defaults.
    FUZZ_CHECK(inRange(record.shade), "an enumeration outside its range was kept");
    FUZZ_CHECK(inRange(record.leaf.shade), "a nested enumeration outside its range was kept");
    for (const Leaf& leaf : record.leaves)
        FUZZ_CHECK(inRange(leaf.shade), "an enumeration in a list outside its range was kept");
    if (!errors.ok()) return 0;

    const std::string written = engine::WriteJsonRecord(record);
    Record again;
    engine::JsonErrors reread = Read(written, again);
    FUZZ_CHECK(reread.ok(), "a record the reader accepted was written as text it refuses: " +
                                reread.Message() + "\n" + written);
    // Record has no operator==, so the two written texts are compared instead.
    FUZZ_CHECK(engine::WriteJsonRecord(again) == written,
               "a written record reads back different:\n" + written);
    return 0;
}
