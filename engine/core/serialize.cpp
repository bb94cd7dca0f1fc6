#include "engine/core/serialize.h"

namespace vk {

// Bytes that are not UTF-8 become U+FFFD instead of failing the whole write.
std::string serialize_table(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> deserialize_table(const std::string& text, std::string* error, ParseLimits limits) {
  if (text.size() > limits.max_bytes) {
    if (error) *error = "text too long";
    return std::nullopt;
  }
  bool too_deep = false;
  auto guard = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > limits.max_depth) too_deep = true;
    return !too_deep;
  };
  Json out = Json::parse(text, guard, /*allow_exceptions=*/false);
  if (too_deep) {
    if (error) *error = "nesting too deep";
    return std::nullopt;
  }
  if (out.is_discarded()) {
    if (error) *error = "malformed text";
    return std::nullopt;
  }
  return out;
}

} // namespace vk
