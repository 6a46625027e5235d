#pragma once
// Reads JSON onto plain records by member name, over nlohmann-json.
//
// A record lists its members once, in a free function next to the record
// (found by argument-dependent lookup), templated on the direction so the
// same list serves reading (JsonReader) and writing (JsonWriter):
//
//   struct PlayerData {
//       glm::vec3 position{0.0f};
//       float moveSpeed = 5.0f;
//       GateOperator op = GateOperator::Add;
//       std::vector<int> stackIds;
//   };
//   template <class Io>
//   void JsonFields(Io& io, PlayerData& d) {
//       io.Field("position", d.position);    // {"x":..,"y":..,"z":..}
//       io.Field("moveSpeed", d.moveSpeed);  // an integer is accepted for a float
//       io.Field("op", d.op, 4);             // enumeration as an integer, 0 to 3 allowed
//       io.Field("stackIds", d.stackIds);    // arrays of anything listed here, records too
//   }
//
//   PlayerData data;                                     // defaults first
//   engine::JsonErrors errors = engine::ReadJsonRecord(text, data);
//   if (!errors.ok()) engine::Log::Error("[StageDataManager] " + errors.Message());
//   std::string written = engine::WriteJsonRecord(data);  // JsonWriter.h
//
// Reading rules: members in any order; a missing member keeps the field's
// current value (its default); unknown members are ignored; a member of the
// wrong type (null included) leaves its field as it was and records an error
// naming its path, e.g. "objects[2].position.x: expected a number, found
// string". An array or a 3-vector is one field: one bad element leaves all of
// it as it was. A nested record keeps the members that could be read. All
// errors of a text are collected, not just the first. Unreadable text is one
// error giving the line and column; so is text nested deeper than
// kMaxJsonDepth (checked before anything is built). Nothing here throws.
//
// Field types: bool, int (32-bit), float, double, std::string, glm::vec3,
// enumerations (as integers), records with JsonFields, and std::vector of any
// of these.
#include <concepts>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Objects keep their members in the order written, so stage files stay readable.
using JsonValue = nlohmann::ordered_json;

class JsonReader;

// A record type: one with JsonFields(Io&, T&) beside it.
template <class T>
concept JsonReadableRecord = std::is_class_v<T> && requires(JsonReader& io, T& value) {
    JsonFields(io, value);
};

// What went wrong while reading, one line per member.
struct JsonErrors {
    std::vector<std::string> lines;

    bool ok() const { return lines.empty(); }
    explicit operator bool() const { return ok(); }
    // All lines joined with "; ".
    std::string Message() const;
};

class JsonReader {
  public:
    // Reads members of `node` (an object); `path` names it in errors ("" for the root).
    JsonReader(const JsonValue& node, std::string path, JsonErrors& errors);

    // Reads member `name` into `value` when present; see the rules above.
    template <class T>
    JsonReader& Field(std::string_view name, T& value) {
        if (const JsonValue* member = Member(name)) Read(*member, ChildPath(name), value);
        return *this;
    }

    // An enumeration whose valid values are 0 .. count-1; others are errors.
    template <class E>
    requires std::is_enum_v<E> JsonReader& Field(std::string_view name, E& value, int count) {
        const JsonValue* member = Member(name);
        if (!member) return *this;
        std::string path = ChildPath(name);
        int raw = 0;
        if (!Read(*member, path, raw)) return *this;
        if (raw < 0 || raw >= count) {
            AddError(path, "value " + std::to_string(raw) + " is not one of 0 to " +
                               std::to_string(count - 1));
            return *this;
        }
        value = static_cast<E>(raw);
        return *this;
    }

    // True when the object has member `name` (of any type).
    bool Has(std::string_view name) const { return Member(name) != nullptr; }
    // This object's path in errors.
    const std::string& Path() const { return path_; }
    // Records an error at `path`.
    void AddError(const std::string& path, std::string_view message);

    // Reads `node` into `value`; false (with an error) when it does not fit,
    // in which case `value` is unchanged.
    bool Read(const JsonValue& node, const std::string& path, bool& value);
    bool Read(const JsonValue& node, const std::string& path, int& value);
    bool Read(const JsonValue& node, const std::string& path, float& value);
    bool Read(const JsonValue& node, const std::string& path, double& value);
    bool Read(const JsonValue& node, const std::string& path, std::string& value);
    bool Read(const JsonValue& node, const std::string& path, glm::vec3& value);

    template <class E>
    requires std::is_enum_v<E>
    bool Read(const JsonValue& node, const std::string& path, E& value) {
        int raw = 0;
        if (!Read(node, path, raw)) return false;
        value = static_cast<E>(raw);
        return true;
    }

    template <class T>
    bool Read(const JsonValue& node, const std::string& path, std::vector<T>& value) {
        if (!node.is_array()) return WrongType(node, path, "an array");
        std::vector<T> items(node.size());
        bool all = true;
        for (size_t i = 0; i < node.size(); ++i) {
            T item{};
            all = Read(node[i], path + "[" + std::to_string(i) + "]", item) && all;
            items[i] = std::move(item);
        }
        // An array is one field: any bad element leaves the whole field as it was.
        if (all) value = std::move(items);
        return all;
    }

    template <JsonReadableRecord T>
    bool Read(const JsonValue& node, const std::string& path, T& value) {
        if (!node.is_object()) return WrongType(node, path, "an object");
        size_t before = errors_->lines.size();
        JsonReader nested(node, path, *errors_);
        JsonFields(nested, value);
        return errors_->lines.size() == before;
    }

  private:
    const JsonValue* Member(std::string_view name) const;
    std::string ChildPath(std::string_view name) const;
    bool WrongType(const JsonValue& node, const std::string& path, std::string_view expected);

    const JsonValue* node_;
    std::string path_;
    JsonErrors* errors_;
};

// No file the game reads nests deeper than this; anything deeper is refused
// before a document is built, since deep documents exhaust the stack of code
// that walks or copies them.
inline constexpr int kMaxJsonDepth = 32;
// A parse error quoting the text it stopped at is cut after this many bytes.
inline constexpr std::size_t kMaxErrorText = 200;

// Scans `text` (strings respected, nothing built) and says where it first
// nests deeper than `maxDepth` arrays and objects, e.g. "JSON is nested deeper
// than 32 levels at line 1, column 40", or has a NUL byte (the parser would
// stop reading there); nullopt when neither. Malformed text is left to the
// parser.
std::optional<std::string> JsonNestingError(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses `text`; on failure (unreadable, or nested deeper than `maxDepth`)
// `root` is left null and `errors` says where.
JsonErrors ParseJson(std::string_view text, JsonValue& root, int maxDepth = kMaxJsonDepth);

// Reads a whole record from an already parsed root object.
template <JsonReadableRecord T>
JsonErrors ReadJsonRecordFrom(const JsonValue& root, T& out) {
    JsonErrors errors;
    JsonReader reader(root, "", errors);
    reader.Read(root, "", out);
    return errors;
}

// Parses `text` and reads it into `out` (which should hold its defaults).
// Members that could be read are in `out` even when errors are returned.
template <JsonReadableRecord T>
JsonErrors ReadJsonRecord(std::string_view text, T& out) {
    JsonValue root;
    JsonErrors errors = ParseJson(text, root);
    if (!errors.ok()) return errors;
    return ReadJsonRecordFrom(root, out);
}

}  // namespace engine
