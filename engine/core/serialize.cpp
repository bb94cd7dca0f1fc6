#include "engine/core/serialize.h"

namespace vk {

// Bytes that are not UTF-8 become U+FFFD instead of failing the whole write.
std::string serialize_table(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// True when no value of the text sits inside more than `max_depth`
// containers, counted as the parser's guard counts them. Text that the parser
// refuses may be misread past the fault; the parse then fails there as well.
bool within_depth(const std::string& text, int max_depth) {
  int open = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
    case ' ': case '\t': case '\n': case '\r': case ',': case ':': break;
    case ']': case '}': --open; break;
    case '"':
      if (open > max_depth) return false;
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      break;
    case '[': case '{':
      if (open > max_depth) return false;
      ++open;
      break;
    default:
      if (open > max_depth) return false;
    }
  }
  return true;
}

} // namespace

std::optional<Json> deserialize_table(const std::string& text, std::string* error, ParseLimits limits) {
  if (text.size() > limits.max_bytes) {
    if (error) *error = "text too long";
    return std::nullopt;
  }
  // Most text is shallow: it is read without a guard on every value.
  if (within_depth(text, limits.max_depth)) {
    Json out = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
      if (error) *error = "malformed text";
      return std::nullopt;
    }
    return out;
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
