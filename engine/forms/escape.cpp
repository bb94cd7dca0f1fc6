/*
 * Builds form text byte by byte: "a;b" becomes "a\;b", and multi-byte UTF-8 characters pass
 * unchanged because none of their bytes equals an escaped one.
 */
#include "engine/forms/escape.h"

namespace vk {

std::string escape_form_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '[' || c == ']' || c == ';' || c == ',') out += '\\';
    out += c;
  }
  return out;
}

std::string colorize_form_text(std::string_view color, std::string_view text) {
  std::string out = "\x1b(c@";
  out += color;
  out += ')';
  out += text;
  out += "\x1b(c@#FFFFFF)";
  return out;
}

} // namespace vk
