// The silverfish, the five monster-egg nodes that hide it and the ore that
// scatters the stone one through the grassland's stone.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "mods/default/mapgen_entries.h"
#include "mods/default/sounds.h"
#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Has to equal "mobs_qd:" plus the name in silverfish_row, because the dug eggs create their
// entity by this string.
constexpr const char* kSilverfish = "mobs_qd:silverfish";

struct MonsterEgg {
  const char* subname;
  const char* description; // plain, not translated
  const char* texture;
  // Set for the stone egg alone, which is also the one the ore places in the ground.
  bool ground_content = false;
  bool facing_zero = false; // facing rotation, placed with rotation 0
};

const MonsterEgg kMonsterEggs[] = {
    {.subname = "stone", .description = "Stone Monster Egg", .texture = "default_stone.png", .ground_content = true},
    {.subname = "cobble", .description = "Cobblestone Monster Egg", .texture = "default_cobble.png"},
    {.subname = "mossycobble", .description = "Mossy Cobblestone Monster Egg", .texture = "default_mossycobble.png"},
    {.subname = "stonebrick", .description = "Stone Brick Monster Egg", .texture = "default_stone_brick.png",
     .facing_zero = true},
    {.subname = "stone_block", .description = "Stone Block Monster Egg", .texture = "default_stone_block.png"},
};

// Built from the table on each call instead of kept in a static list, because its replacements
// come from the configuration, which must already be written. Each one becomes an array of three
// values: the node to find, the node to put there and the height offset.
Creature silverfish_row(const MobsQd& qd) {
  Json replace_what = Json::array();
  // The table is const here, so the entry is looked up with find. A configuration without a
  // "silverfish" entry leaves the array empty.
  if (auto it = qd.replace.find("silverfish"); it != qd.replace.end())
    for (const NodeReplacement& r : it->second) replace_what.push_back({r.what, r.with, r.y_offset});
  return {.name = "silverfish",
          .egg_description = "Silverfish",
          .fields = {{"type", "monster"}, {"passive", false}, {"hp_min", 8}, {"hp_max", 8}, {"armor", 100},
                     {"walk_velocity", 0.6}, {"run_velocity", 2}, {"attack_type", "dogfight"}, {"damage", 1},
                     {"reach", 1}, {"view_range", 16}, {"group_attack", true}, {"pathfinding", 1},
                     {"jump", true}, {"water_damage", 1}, {"lava_damage", 4}, {"light_damage", 0},
                     {"fear_height", 4}, {"replace_what", replace_what}, {"replace_rate", 2},
                     {"blood_amount", 0}, {"collisionbox", creature_box(-0.4, -0.01, -0.4, 0.4, 0.44, 0.4)},
                     {"visual", "mesh"}, {"mesh", "mobs_qd_silverfish.b3d"},
                     {"textures", {"mobs_qd_silverfish.png"}}, {"visual_size", visual_size(3)},
                     {"makes_footstep_sound", false},
                     {"sounds", {{"random", "mobs_qd_silverfish_idle"}, {"death", "mobs_qd_silverfish_death"},
                                 {"damage", "mobs_qd_silverfish_hurt"}, {"distance", 16}}},
                     {"animation", {{"speed_normal", 25}, {"stand_start", 0}, {"stand_end", 20},
                                    {"stand_speed", 25}, {"walk_start", 0}, {"walk_end", 20},
                                    {"walk_speed", 25}, {"run_start", 0}, {"run_end", 20},
                                    {"run_speed", 25}}}}};
}

// Outside creative worlds a dug monster egg lets its silverfish out.
ItemDef monster_egg_node(Api& api, const MonsterEgg& row) {
  ItemDef def;
  def.name = std::string("mobs_qd:monster_egg_") + row.subname;
  def.description = row.description;
  def.tiles = {row.texture};
  def.is_ground_content = row.ground_content;
  if (row.facing_zero) {
    def.paramtype2 = ParamType2::facedir;
    // Zero is a real rotation, so the flag on the next line is what marks it as given.
    def.place_param2 = 0;
    def.has_place_param2 = true;
  }
  def.groups = {{"oddly_breakable_by_hand", 2}, {"spawns_silverfish", 1}};
  // Digging yields no item; what comes out is the entity created by the callback below.
  def.drop = DropSpec::nothing();
  def.sound = base_sounds::node_sound_stone_defaults();
  // Holds the Api by reference, so the Api must outlive the node definition. The setting is asked
  // at each dig, not at registration, and a missing one counts as not creative.
  def.after_dig_node = [&api](Pos pos, const Node&, const NodeMeta&, ObjectRef*) {
    if (!api.settings().get_bool("creative_mode", false)) api.objects().add_entity(to_real(pos), kSilverfish);
  };
  return def;
}

// "v6" has no biomes, so there the ore is not limited to grassland, and
// its clusters are sparser.
void register_infested_stone_ore(Api& api) {
  // A missing "mg_name" reads as an empty string and takes the branch with biomes.
  const bool v6 = api.settings().get_string("mg_name", "") == "v6";
  OreDef ore;
  ore.kind = OreKind::scatter;
  ore.ore = "mobs_qd:monster_egg_stone";
  ore.wherein = {"default:stone"};
  // The side is cubed to give a volume: 22 gives 10648 and 28 gives 21952, so "v6" has about half
  // as many clusters in the same space.
  const int side = v6 ? 28 : 22;
  ore.clust_scarcity = side * side * side;
  ore.clust_num_ores = 3;
  ore.clust_size = 2;
  ore.y_min = -31000;
  ore.y_max = 31000;
  if (!v6) ore.biomes = {"grassland"};
  add_ore(api, std::move(ore));
}

} // namespace

void load_silverfish(Api& api, MobsQd& qd, Mobs& mobs) {
  // Comes before the early return, so the creature exists even when the egg nodes are switched
  // off.
  register_creature(api, qd, mobs, silverfish_row(qd));
  // The eggs use textures of "default" and the ore lies in "default:stone", so without that module
  // both are skipped, as they are when the configuration turns the nodes off.
  if (!api.modules().loaded("default") || !qd.create_monster_egg_nodes) return;
  for (const MonsterEgg& row : kMonsterEggs) api.items().register_node(monster_egg_node(api, row));
  // Follows the loop because the ore names "mobs_qd:monster_egg_stone", which the loop registers
  // from the "stone" row.
  register_infested_stone_ore(api);
}

} // namespace vk
