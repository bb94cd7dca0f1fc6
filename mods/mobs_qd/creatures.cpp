/*
 * Turns a creature row into registrations with the mob table: the mob itself, its natural spawning
 * if the row has any, and its egg. Rows name items and node lists by key, and these are resolved
 * through MobsQd at registration, so its configuration has to be filled in first.
 */
#include "mods/mobs_qd/creatures.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

std::vector<std::string> neighbour_nodes(const MobsQd& qd, Neighbours kind) {
  switch (kind) {
    case Neighbours::item_water_source: return {qd.item("water_source")};
    case Neighbours::spawn_water: return qd.spawn_water;
    case Neighbours::air: break;
  }
  return {"air"};
}

// An unknown list name gives no nodes instead of an error.
std::vector<std::string> spawn_nodes(const MobsQd& qd, const char* list) {
  auto it = qd.spawn.find(list);
  return it == qd.spawn.end() ? std::vector<std::string>{} : it->second;
}

} // namespace

// Works on a copy of the row's fixed fields. Keys resolved here overwrite fields of the same name,
// while an empty list or null key leaves the copied field as it was.
Json creature_fields(const MobsQd& qd, const Creature& row) {
  Json fields = row.fields;
  if (!row.fly_in_keys.empty()) {
    Json fly_in = Json::array();
    for (const char* key : row.fly_in_keys) fly_in.push_back(qd.item(key));
    fields["fly_in"] = fly_in;
  }
  if (row.follow_key) fields["follow"] = qd.item_names(row.follow_key);
  if (!row.drops.empty()) {
    Json drops = Json::array();
    for (const CreatureDrop& d : row.drops)
      drops.push_back({{"name", qd.item(d.key)}, {"chance", d.chance}, {"min", d.min}, {"max", d.max}});
    fields["drops"] = drops;
  }
  return fields;
}

void register_creature(Api& api, MobsQd& qd, Mobs& mobs, const Creature& row, MobHooks hooks) {
  const std::string name = std::string("mobs_qd:") + row.name;
  mobs.register_mob(name, MobDefinition{creature_fields(qd, row), std::move(hooks)});
  if (row.spawn) {
    const CreatureSpawn& s = *row.spawn;
    // The height limits are functions of the configured spawn bands, so they are worked out here
    // and not stored in the row.
    mobs.spawn_specific(name, spawn_nodes(qd, s.spawn_list), neighbour_nodes(qd, s.neighbours), 0, 15, 30, s.chance,
                        s.count, s.min_height(qd.spawn_height), s.max_height(qd.spawn_height));
  }
  const Translator S{"mobs_qd"};
  const std::string icon = row.egg_icon ? row.egg_icon : std::string("mobs_qd_spawn_icon_") + row.name + ".png";
  mobs.register_egg(name, S(row.egg_description), icon, false);
  if (row.loaded_line && api.settings().get_bool("log_mods", false)) api.log().action(row.loaded_line);
}

} // namespace vk
