#include "engine/core/translate.h"

#include <string_view>

namespace vk {

std::string fill_placeholders(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  // The text between markers goes over in one piece: most texts are long
  // help texts with no marker at all.
  const std::string_view in(text);
  size_t from = 0;
  for (size_t at = in.find('@'); at != std::string_view::npos; at = in.find('@', at + 1)) {
    if (at + 1 >= in.size()) break;
    const char c = in[at + 1];
    if (c == '@') {
      out.append(in.substr(from, at + 1 - from)); // one "@" of the two
      from = at + 2;
      ++at;
      continue;
    }
    // A placeholder without its argument stays as written.
    if (c >= '1' && c <= '9' && size_t(c - '1') < args.size()) {
      out.append(in.substr(from, at - from));
      out += args[size_t(c - '1')];
      from = at + 2;
      ++at;
    }
  }
  out.append(in.substr(from));
  return out;
}

} // namespace vk
