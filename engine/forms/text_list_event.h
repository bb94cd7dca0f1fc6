#pragma once
// The value a form's text list sends back: "CHG:<row>" when the selection
// changed, "DCL:<row>" for a double click, rows counted from 1. It comes from
// the client, so it is read strictly; anything else reads as no event.
#include <optional>
#include <string>

namespace vk {

struct TextListEvent {
  bool double_click;
  int row;
};

std::optional<TextListEvent> parse_text_list_event(const std::string& value);

} // namespace vk
