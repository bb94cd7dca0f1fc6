#include "mods/vkt_mobs/mob_names.h"

#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// The length of the well-formed UTF-8 sequence at s[i] and its code point;
// 0 for a malformed one.
size_t sequence(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? lead : lead & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

} // namespace

std::string mob_name_text(std::string_view raw) {
  // A character split at the end reads as malformed bytes, which are left out.
  const std::string_view head = raw.substr(0, Mobs::kMaxNameLength);
  std::string out;
  for (size_t i = 0; i < head.size();) {
    char32_t cp = 0;
    size_t len = sequence(head, i, cp);
    if (len == 0) {
      ++i;
      continue;
    }
    if (!is_control(cp)) out.append(head.substr(i, len));
    i += len;
  }
  return out;
}

void give_mob_name(Mob& mob, const std::string& name) {
  mob.set("nametag", name);
  mob.object.own().erase("nametag2");
  update_tag(mob);
}

} // namespace vk
