/*
 * Reads a three-letter code, a colon and a row, so "DCL:7" gives {true, 7}.
 */
#include "engine/forms/text_list_event.h"

#include "engine/core/text.h"

namespace vk {

std::optional<TextListEvent> parse_text_list_event(const std::string& value) {
  if (value.size() < 5 || value[3] != ':') return std::nullopt;
  std::string kind = value.substr(0, 3);
  if (kind != "CHG" && kind != "DCL") return std::nullopt;
  auto row = parse_int(std::string_view(value).substr(4));
  // The upper bound also keeps the narrowing to int exact.
  if (!row || *row < 1 || *row > 1'000'000) return std::nullopt;
  return TextListEvent{kind == "DCL", int(*row)};
}

} // namespace vk
