// The creature module's items that this game hands out or takes: the
// leather, blaze rod and dragon egg that creatures drop, and the horse
// armours of the loot and the cooking recipes. Plain craft items.
#include <cctype>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/mobs_qd/mobs_qd_table.h"

namespace vk {

namespace {

const char* const kItemKeys[] = {"leather",          "blaze_rod",        "dragon_egg",
                                 "iron_horse_armor", "gold_horse_armor", "diamond_horse_armor"};

// "iron_horse_armor" -> "Iron Horse Armor".
std::string words_of(const std::string& key) {
  std::string out;
  bool word_start = true;
  for (char c : key) {
    if (c == '_') {
      out += ' ';
      word_start = true;
      continue;
    }
    out += word_start ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    word_start = false;
  }
  return out;
}

} // namespace

void load_mobs_qd_items(Api& api, const MobsQd& qd) {
  const Translator S{"mobs_qd"};
  for (const char* key : kItemKeys) {
    ItemDef def;
    def.name = qd.item(key);
    def.description = S(words_of(key));
    def.inventory_image = std::string("mobs_qd_") + key + ".png";
    api.items().register_craftitem(std::move(def));
  }
}

} // namespace vk
