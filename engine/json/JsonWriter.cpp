#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

JsonWriter::JsonWriter(JsonValue& node) : node_(&node) {
    if (!node_->is_object()) *node_ = JsonValue::object();
}

JsonValue JsonWriter::ToJson(float value) {
    // JSON has no infinity or NaN; null reads back as a clear error instead.
    if (!std::isfinite(value)) return nullptr;
    // The shortest decimal that reads back as this float, held as the double
    // with that decimal form, so the text shows 0.7 and not 0.699999988079071.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return double(value);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

JsonValue JsonWriter::ToJson(const glm::vec3& value) {
    JsonValue out = JsonValue::object();
    out["x"] = ToJson(value.x);
    out["y"] = ToJson(value.y);
    out["z"] = ToJson(value.z);
    return out;
}

}  // namespace engine
