#pragma once
// Texts placed inside form elements. The form language separates elements
// with brackets, fields with ';' and list items with ',', so those and the
// backslash itself are escaped with a backslash.
#include <string>
#include <string_view>

namespace vk {

std::string escape_form_text(std::string_view text);

// Text shown in `color` ("#RRGGBB"), back to white after it. The colour
// sequence uses none of the escaped characters, so the result may be escaped.
std::string colorize_form_text(std::string_view color, std::string_view text);

} // namespace vk
