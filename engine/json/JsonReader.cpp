/*
 * Reads values out of a parsed JSON document into plain fields and collects a message for each one
 * that does not fit. ParseJson first scans the text for excessive nesting and NUL bytes, then lets
 * nlohmann-json build the document; a JsonReader looks members up by name and passes each to the
 * Read overload for its type. The overloads here add an error and return false on a misfit,
 * leaving the value alone. Nested readers share one JsonErrors, so comparing its line count before
 * and after shows whether a nested read failed.
 */
#include "engine/json/JsonReader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

std::string JsonErrors::Message() const {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += "; ";
        out += line;
    }
    return out;
}

// Keeps pointers to the node and the error list, not copies, so both must outlive the reader.
JsonReader::JsonReader(const JsonValue& node, std::string path, JsonErrors& errors)
    : node_(&node), path_(std::move(path)), errors_(&errors) {}

void JsonReader::AddError(const std::string& path, std::string_view message) {
    errors_->lines.push_back((path.empty() ? std::string("(root)") : path) + ": " +
                             std::string(message));
}

const JsonValue* JsonReader::Member(std::string_view name) const {
    // A node that is no object has no members, so its fields keep their values and no error is
    // added here.
    if (!node_->is_object()) return nullptr;
    auto it = node_->find(std::string(name));
    return it == node_->end() ? nullptr : &*it;
}

std::string JsonReader::ChildPath(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

bool JsonReader::WrongType(const JsonValue& node, const std::string& path,
                           std::string_view expected) {
    AddError(path, "expected " + std::string(expected) + ", found " + node.type_name());
    return false;
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, bool& value) {
    // Strict: the numbers 0 and 1 are not taken for booleans.
    if (!node.is_boolean()) return WrongType(node, path, "true or false");
    value = node.get<bool>();
    return true;
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, int& value) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Must precede the signed case: is_number_integer is also true for unsigned numbers, and
    // reading 18446744073709551615 as int64_t would give -1, which passes the range check.
    if (node.is_number_unsigned()) {
        uint64_t v = node.get<uint64_t>();
        if (v > uint64_t(kMax)) {
            AddError(path, "integer " + std::to_string(v) + " is out of range");
            return false;
        }
        value = int(v);
        return true;
    }
    if (node.is_number_integer()) {
        int64_t v = node.get<int64_t>();
        if (v < kMin || v > kMax) {
            AddError(path, "integer " + std::to_string(v) + " is out of range");
            return false;
        }
        value = int(v);
        return true;
    }
    if (node.is_number_float()) {
        // 3.0 is an integer written by a tool that only knows doubles; 2.5 is not.
        double d = node.get<double>();
        // The range is tested before the cast, since converting a double that int cannot hold is
        // undefined. Infinity equals its own floor but fails the range.
        if (std::floor(d) == d && d >= double(kMin) && d <= double(kMax)) {
            value = int(d);
            return true;
        }
        AddError(path, "expected an integer, found " + node.dump());
        return false;
    }
    return WrongType(node, path, "an integer");
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, double& value) {
    if (!node.is_number()) return WrongType(node, path, "a number");
    double d = node.get<double>();
    // JSON text cannot spell infinity or NaN, but a document built in code can hold them.
    if (!std::isfinite(d)) {
        AddError(path, "number is out of range");
        return false;
    }
    value = d;
    return true;
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, float& value) {
    double d = 0.0;
    if (!Read(node, path, d)) return false;
    // Checked while still a double: 1e39 is a valid double but beyond the largest float, about
    // 3.4e38.
    if (std::fabs(d) > double(FLT_MAX)) {
        AddError(path, "number " + node.dump() + " is out of range");
        return false;
    }
    value = float(d);
    return true;
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, std::string& value) {
    if (!node.is_string()) return WrongType(node, path, "a string");
    value = node.get<std::string>();
    return true;
}

bool JsonReader::Read(const JsonValue& node, const std::string& path, glm::vec3& value) {
    if (!node.is_object()) return WrongType(node, path, "an object with x, y, z");
    size_t before = errors_->lines.size();
    JsonReader nested(node, path, *errors_);
    // Components are read into a copy so a bad one cannot leave a half-written vector.
    glm::vec3 v = value;
    // Missing components keep the values copied from the field: {"x": 1} read into (5, 6, 7) gives
    // (1, 6, 7).
    nested.Field("x", v.x).Field("y", v.y).Field("z", v.z);
    if (errors_->lines.size() != before) return false;
    value = v;
    return true;
}

namespace {

// Reads nothing; remembers the byte where the parser gave up. The parser names
// no position for a number too large for a double, so it is found this way.
struct StopFinder : nlohmann::json_sax<JsonValue> {
    size_t stop = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(size_t) override { return true; }
    bool end_array() override { return true; }
    // A SAX parse hands errors to this handler instead of throwing them; returning false ends it.
    bool parse_error(size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        stop = position;
        return false;
    }
};

std::string PlaceOf(std::string_view text, size_t byte) {
    size_t line = 1, column = 0;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Tracks strings and escapes by hand so that brackets inside strings do not count. With maxDepth
// 2, "[[[" fails at the third bracket, column 3.
std::optional<std::string> JsonNestingError(std::string_view text, int maxDepth) {
    int depth = 0;
    int line = 1;
    size_t lineStart = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Counted before the string check, so a raw line break inside a string still moves the
        // line number.
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        // The parser would take a NUL for the end of the text and read no further.
        if (c == '\0')
            return "JSON has a NUL byte at line " + std::to_string(line) + ", column " +
                   std::to_string(i - lineStart + 1);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "JSON is nested deeper than " + std::to_string(maxDepth) +
                       " levels at line " + std::to_string(line) + ", column " +
                       std::to_string(i - lineStart + 1);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is passed over and left for the parser to report.
            --depth;
        }
    }
    return std::nullopt;
}

JsonErrors ParseJson(std::string_view text, JsonValue& root, int maxDepth) {
    JsonErrors errors;
    // Emptied first, so an early return leaves null and not an older document.
    root = JsonValue();
    if (std::optional<std::string> deep = JsonNestingError(text, maxDepth)) {
        errors.lines.push_back(*deep);
        return errors;
    }
    try {
        root = JsonValue::parse(text.begin(), text.end());
    } catch (const JsonValue::out_of_range& e) {
        // This handler must stay ahead of the general one, which would also catch out_of_range.
        // The text is parsed a second time just to learn the position that the exception lacks.
        StopFinder finder;
        JsonValue::sax_parse(text.begin(), text.end(), &finder);
        std::string what = e.what();
        size_t tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        if (what.size() > kMaxErrorText) what = what.substr(0, kMaxErrorText) + "...";
        errors.lines.push_back("JSON is unreadable: " + PlaceOf(text, finder.stop) + ": " + what);
        root = JsonValue();
    } catch (const JsonValue::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...",
        // and ends with the text last read, which may be huge: cut.
        std::string what = e.what();
        size_t tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        if (what.size() > kMaxErrorText) what = what.substr(0, kMaxErrorText) + "...";
        errors.lines.push_back("JSON is unreadable: " + what);
        root = JsonValue();
    }
    return errors;
}

}  // namespace engine
