#include "engine/core/translate.h"

namespace vk {

std::string fill_placeholders(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@' && i + 1 < text.size()) {
      char c = text[i + 1];
      if (c == '@') {
        out += '@';
        ++i;
        continue;
      }
      if (c >= '1' && c <= '9') {
        size_t n = size_t(c - '1');
        // A placeholder without its argument stays as written.
        if (n < args.size()) {
          out += args[n];
          ++i;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

} // namespace vk
