// The configuration step: the item map, the spawn bands, the spawn and
// replacement lists and the miscellaneous values, kept as data.
#include <string>

#include "engine/core/settings.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_table.h"

namespace vk {

namespace {

// The module's own items, each "mobs_qd:" + key unless a name is given.
struct OwnItem {
  const char* key;
  const char* name = nullptr;
};

const OwnItem kOwnItems[] = {
    {"blaze_rod"},         {"blaze_powder"},      {"chicken_raw"},
    {"chicken_cooked"},    {"feather"},           {"beef_raw"},
    {"beef_cooked"},       {"bowl"},              {"mushroom_stew"},
    {"milk", "mobs_qd:milk_bucket"},              {"dragon_egg"},
    {"egg"},               {"ender_eye"},         {"ghast_tear"},
    {"saddle", "mobs:saddle"},                    {"iron_horse_armor"},
    {"gold_horse_armor"},  {"diamond_horse_armor"}, {"porkchop_raw"},
    {"porkchop_cooked"},   {"carrot_on_a_stick"}, {"rabbit_raw"},
    {"rabbit_cooked"},     {"rabbit_hide"},       {"mutton_raw"},
    {"mutton_cooked"},     {"shulker_shell"},     {"magma_cream"},
    {"spider_eye"},        {"snowball"},          {"totem"},
    {"rotten_flesh"},      {"nether_star"},       {"bone"},
    {"slimeball"},         {"arrow"},             {"bow", "mobs_qd:bow_wood"},
    {"head_creeper"},      {"head_zombie"},       {"head_skeleton"},
    {"head_wither_skeleton"},
};

// Items of other modules, then the roles the creatures read by key. The
// world is made of base-family nodes, so the water roles name base water.
const ItemMapEntry kForeignAndRoleItems[] = {
    {"leather", {"mobs:leather"}},
    {"shears", {"mobs:shears"}},
    {"top_snow", {"default:snow"}},
    {"snow_block", {"default:snowblock"}},
    {"mushroom_red", {"flowers:mushroom_red"}},
    {"bucket", {"bucket:bucket_empty"}},
    {"grass_block", {"default:dirt_with_grass"}},
    {"string", {"farming:string"}},
    {"stick", {"default:stick"}},
    {"flint", {"default:flint"}},
    {"iron_ingot", {"default:steel_ingot"}},
    {"iron_block", {"default:steelblock"}},
    // Roles.
    {"fire", {"vkt_fire:fire"}},
    {"water_source", {"default:water_source"}},
    {"river_water_source", {"default:river_water_source"}},
    {"prismarine_shard", {"vkt_ocean:prismarine_shard"}},
    {"prismarine_crystals", {"vkt_ocean:prismarine_crystals"}},
    // The fish and the wet sponge name items no module of the game has yet.
    {"fish_raw", {"vkt_fishing:fish_raw"}},
    {"salmon_raw", {"vkt_fishing:salmon_raw"}},
    {"clownfish_raw", {"vkt_fishing:clownfish_raw"}},
    {"pufferfish_raw", {"vkt_fishing:pufferfish_raw"}},
    {"wet_sponge", {"vkt_sponges:sponge_wet"}},
    {"horse", {"vkt_farming:hay_block", "vkt_farming:wheat_item"}},
    {"hay_bale", {"vkt_farming:hay_block"}},
    {"black_dye", {"vkt_dye:black"}},
    // The creeper's discs: the game has no music discs.
    {"music_discs", {}},
};

const char* const kInfestableStones[] = {"stone", "cobble", "mossycobble", "stonebrick", "stone_block"};

} // namespace

void configure_mobs_qd(Api& api, MobsQd& qd) {
  qd.create_monster_egg_nodes = true;
  qd.items.clear();
  for (const OwnItem& own : kOwnItems)
    qd.items.push_back({own.key, {own.name ? std::string(own.name) : std::string("mobs_qd:") + own.key}});
  for (const ItemMapEntry& entry : kForeignAndRoleItems) qd.items.push_back(entry);

  // A value that is no finite number leaves the water band at 0, with a
  // warning from the settings reader.
  qd.spawn_height = SpawnHeight{};
  qd.spawn_height.water = api.settings().get_double("water_level", 0);
  qd.misc = MiscValues{};

  qd.follow.clear();
  qd.spawn = {
      {"water", {"default:water_source", "vkt_core:water_source"}},
      {"savanna", {"default:dirt_with_dry_grass", "vkt_core:dirt_with_dry_grass"}},
      {"nether_fortress", {"vkt_nether:nether_brick"}},
  };
  qd.spawn_water = {"default:water_source", "default:water_flowing"};
  // A silverfish infests the stone it walks on.
  std::vector<NodeReplacement>& silverfish = qd.replace["silverfish"];
  silverfish.clear();
  for (const char* stone : kInfestableStones)
    silverfish.push_back({std::string("default:") + stone, std::string("mobs_qd:monster_egg_") + stone, -1});
}

} // namespace vk
