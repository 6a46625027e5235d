#pragma once
// Writes plain records to JSON by member name: the capture direction of the
// records read by JsonReader, through the same JsonFields(Io&, T&) list (see
// JsonReader.h for an example). Members come out in the order JsonFields
// names them; 3-vectors as {"x","y","z"}; enumerations as integers; floats in
// the shortest form that reads back to the same float (0.7, not
// 0.699999988079071).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonReader.h"

namespace engine {

class JsonWriter;

// A record type as the writer sees it.
template <class T>
concept JsonWritableRecord = std::is_class_v<T> && requires(JsonWriter& io, T& value) {
    JsonFields(io, value);
};

class JsonWriter {
  public:
    // Writes members into `node`, which becomes an object if it is not one.
    explicit JsonWriter(JsonValue& node);

    // Sets member `name` to `value`; it never changes `value`.
    template <class T>
    JsonWriter& Field(std::string_view name, const T& value) {
        (*node_)[std::string(name)] = ToJson(value);
        return *this;
    }
    // The enumeration overload that readers range-check; written as its integer.
    template <class E>
    requires std::is_enum_v<E> JsonWriter& Field(std::string_view name, const E& value,
                                                 int /*count*/) {
        return Field(name, value);
    }

    // One value as JSON.
    static JsonValue ToJson(bool value) { return value; }
    static JsonValue ToJson(int value) { return value; }
    static JsonValue ToJson(float value);
    static JsonValue ToJson(double value) { return value; }
    static JsonValue ToJson(const std::string& value) { return value; }
    static JsonValue ToJson(const glm::vec3& value);

    template <class E>
    requires std::is_enum_v<E>
    static JsonValue ToJson(E value) { return static_cast<int>(value); }

    template <class T>
    static JsonValue ToJson(const std::vector<T>& values) {
        JsonValue out = JsonValue::array();
        for (const auto& v : values) out.push_back(ToJson(static_cast<const T&>(v)));
        return out;
    }

    template <JsonWritableRecord T>
    static JsonValue ToJson(const T& record) {
        JsonValue out = JsonValue::object();
        JsonWriter writer(out);
        // JsonFields takes a mutable reference so one list serves both directions;
        // the writer only reads through it.
        JsonFields(writer, const_cast<T&>(record));
        return out;
    }

  private:
    JsonValue* node_;
};

// The record as a JSON object.
template <JsonWritableRecord T>
JsonValue ToJsonRecord(const T& record) {
    return JsonWriter::ToJson(record);
}

// The record as JSON text; `indent` < 0 writes one line. Invalid UTF-8 in a
// string is written as U+FFFD rather than failing.
template <JsonWritableRecord T>
std::string WriteJsonRecord(const T& record, int indent = 2) {
    return JsonWriter::ToJson(record).dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace engine
