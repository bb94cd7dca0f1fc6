// The blaze, the ender dragon and the endermite, one row each.
#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Builds the table on the first call and hands back the same list afterwards. The rows need
// nothing from MobsQd while they are built: a role such as "blaze_rod" stays a key, and the
// blaze's heights are functions of whatever SpawnHeight they are given. With the default bands
// those functions return -3369 and -3000, and a configuration that moves the nether moves the
// blaze with it.
const std::vector<Creature>& rows() {
  // Designated initialisers must follow the order in which Creature declares its fields, so a new
  // value goes between its neighbours there, not at the end of the row. A field left out keeps its
  // default: the dragon and the endermite have no spawn rule. The dragon names its egg icon
  // because the derived name would be mobs_qd_spawn_icon_enderdragon.png. Its collision box lies 3
  // to 5 above its position, while the other two start 0.01 below theirs. Both flyers set "fly_in"
  // to "air" directly and leave fly_in_keys empty.
  static const std::vector<Creature> list = {
      {.name = "blaze",
       .egg_description = "Blaze",
       .fields = {{"type", "monster"}, {"passive", false}, {"hp_min", 20}, {"hp_max", 20}, {"armor", 100},
                  {"walk_velocity", 0.8}, {"run_velocity", 1.6}, {"walk_chance", 50},
                  {"attack_type", "dogshoot"}, {"damage", 6}, {"reach", 2}, {"view_range", 16},
                  {"arrow", "mobs_qd:blaze_fireball"}, {"shoot_interval", 3.5}, {"shoot_offset", 0},
                  {"group_attack", false}, {"attack_animals", false}, {"pathfinding", 1},
                  {"fly", true}, {"fly_in", "air"}, {"jump", true}, {"jump_height", 4}, {"stepheight", 1.1},
                  {"water_damage", 2}, {"lava_damage", 0}, {"light_damage", 0}, {"fear_height", 0},
                  {"blood_amount", 0}, {"rotate", -180}, {"glow", 14}, {"ignores_nametag", false},
                  {"collisionbox", creature_box(-0.3, -0.01, -0.3, 0.3, 1.79, 0.3)}, {"visual", "mesh"},
                  {"visual_size", visual_size(3)}, {"mesh", "mobs_qd_blaze.b3d"}, {"textures", {"mobs_qd_blaze.png"}},
                  {"makes_footstep_sound", false},
                  {"sounds", {{"random", "mobs_qd_blaze_breath"}, {"damage", "mobs_qd_blaze_hurt"},
                              {"death", "mobs_qd_blaze_died"}, {"distance", 16}}},
                  {"animation", {{"stand_start", 0}, {"stand_end", 100}, {"stand_speed", 25},
                                 {"walk_start", 0}, {"walk_end", 100}, {"walk_speed", 25},
                                 {"run_start", 0}, {"run_end", 100}, {"run_speed", 50}}}},
       .drops = {{.key = "blaze_rod", .chance = 1, .min = 0, .max = 1}},
       .spawn = CreatureSpawn{.spawn_list = "nether_fortress", .neighbours = Neighbours::air, .chance = 5000,
                              .count = 3,
                              .min_height = [](const SpawnHeight& h) { return h.nether_min; },
                              .max_height = [](const SpawnHeight& h) { return h.nether_max; }},
       .loaded_line = "QD Blaze loaded"},
      {.name = "enderdragon",
       .egg_description = "Ender Dragon",
       .egg_icon = "mobs_qd_spawn_icon_dragon.png",
       .fields = {{"type", "monster"}, {"passive", false}, {"hp_min", 200}, {"hp_max", 200}, {"armor", 100},
                  {"walk_velocity", 6}, {"run_velocity", 6}, {"walk_chance", 100},
                  {"attack_type", "dogshoot"}, {"damage", 10}, {"reach", 3}, {"view_range", 35},
                  {"arrow", "mobs_qd:fireball2"}, {"shoot_interval", 0.5}, {"shoot_offset", -1},
                  {"dogshoot_switch", 1}, {"dogshoot_count_max", 5}, {"dogshoot_count2_max", 5},
                  {"group_attack", false}, {"attack_animals", true}, {"pathfinding", 1},
                  {"fly", true}, {"fly_in", "air"}, {"jump", true}, {"jump_height", 14}, {"stepheight", 1.2},
                  {"water_damage", 0}, {"lava_damage", 0}, {"light_damage", 0}, {"fear_height", 0},
                  {"blood_amount", 0}, {"rotate", 0}, {"ignores_nametag", true},
                  {"collisionbox", creature_box(-2, 3, -2, 2, 5, 2)}, {"visual", "mesh"},
                  {"visual_size", visual_size(3)},
                  {"mesh", "mobs_qd_dragon.b3d"}, {"textures", {"mobs_qd_dragon.png"}},
                  {"makes_footstep_sound", false},
                  {"sounds", {{"attack", "mobs_qd_ender_dragon_attack"},
                              {"shoot_attack", "mobs_qd_ender_dragon_shoot"}, {"distance", 60}}},
                  {"animation", {{"stand_start", 0}, {"stand_end", 20}, {"stand_speed", 8},
                                 {"walk_start", 0}, {"walk_end", 20}, {"run_start", 0}, {"run_end", 20}}}},
       .drops = {{.key = "dragon_egg", .chance = 1, .min = 1, .max = 1}}},
      {.name = "endermite",
       .egg_description = "Endermite",
       .fields = {{"type", "monster"}, {"passive", false}, {"hp_min", 8}, {"hp_max", 8}, {"armor", 100},
                  {"walk_velocity", 1}, {"run_velocity", 2}, {"walk_chance", 50}, {"damage", 2}, {"reach", 1},
                  {"view_range", 16}, {"shoot_offset", 0}, {"group_attack", true}, {"attack_animals", false},
                  {"jump", true}, {"jump_height", 4}, {"stepheight", 1.1}, {"water_damage", 0},
                  {"lava_damage", 4}, {"light_damage", 0}, {"fear_height", 4}, {"blood_amount", 0},
                  {"rotate", 0}, {"ignores_nametag", false},
                  {"collisionbox", creature_box(-0.2, -0.01, -0.2, 0.2, 0.29, 0.2)}, {"visual", "mesh"},
                  {"visual_size", visual_size(3)}, {"mesh", "mobs_qd_endermite.b3d"},
                  {"textures", {"mobs_qd_endermite.png"}}, {"makes_footstep_sound", false},
                  {"sounds", {{"random", "mobs_rat"}, {"distance", 16}}}}},
  };
  // The list is static, so the reference stays valid after the return and no row is copied.
  return list;
}

} // namespace

// Has to run after configure_mobs_qd, because the rows hold only keys into what that writes, such
// as "dragon_egg" for the item map and "nether_fortress" for the spawn lists.
void load_hostile_creatures(Api& api, MobsQd& qd, Mobs& mobs) {
  // The blaze and dragon rows refer to their projectiles by name, "mobs_qd:blaze_fireball" and
  // "mobs_qd:fireball2", so the projectiles are registered ahead of the rows. A renamed projectile
  // needs the same change in its row.
  register_qd_arrows(qd, mobs);
  // No hooks are passed, so these three take the empty MobHooks default, and this loader adds
  // nothing beyond the data in each row.
  for (const Creature& row : rows()) register_creature(api, qd, mobs, row);
}

} // namespace vk
