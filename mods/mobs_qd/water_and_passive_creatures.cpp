// The agent, the squid, the two guardians and the llama, one row each.
#include <cmath>

#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Rounds the water level to the nearest whole node, halves upwards, because the level is a double
// while the height functions return int. A level of 1.5 gives 2 and -1.5 gives -1. The floor
// matters below zero: -1.6 becomes -2, where a bare cast after adding the half would cut -1.1 to
// -1.
int water(const SpawnHeight& h) { return int(std::floor(h.water + 0.5)); }

// The two guardians differ in body, strength and their second drop.
Json guardian_fields(Json own) {
  // Holds what both guardians have in common. Health, damage, collision box, visual size and
  // textures are absent here, so each caller has to supply them in its own data. A change to a
  // value here reaches both creatures unless a caller overrides it.
  Json f = {{"type", "monster"},        {"passive", false},
            {"armor", 100},             {"walk_velocity", 2},
            {"run_velocity", 4},        {"attack_type", "dogfight"},
            {"reach", 3},               {"view_range", 16},
            {"pathfinding", 1},         {"fly", true},
            {"jump", false},            {"stepheight", 0.1},
            {"water_damage", 0},        {"lava_damage", 4},
            {"light_damage", 0},        {"fear_height", 0},
            {"blood_amount", 0},        {"visual", "mesh"},
            {"mesh", "mobs_qd_guardian.b3d"}, {"makes_footstep_sound", false},
            {"sounds", {{"damage", "mobs_qd_squid_hurt"}, {"distance", 16}}},
            {"animation", {{"stand_start", 0}, {"stand_end", 20}, {"stand_speed", 25},
                           {"walk_start", 0}, {"walk_end", 20}, {"walk_speed", 25},
                           {"run_start", 0}, {"run_end", 20}, {"run_speed", 50}}}};
  // The caller's data goes in last, so it wins over a shared value under the same key. The merge
  // works on whole top-level values: passing a "sounds" object with only "death" in it would
  // replace the shared one and lose its "damage" and "distance".
  f.update(own);
  return f;
}

// The guardian's drops after its first, which the elder guardian shares.
const std::vector<CreatureDrop> kGuardianLaterDrops = {
    {.key = "fish_raw", .chance = 4},          {.key = "prismarine_crystals", .chance = 4},
    {.key = "fish_raw", .chance = 160},        {.key = "salmon_raw", .chance = 160},
    {.key = "clownfish_raw", .chance = 160},   {.key = "pufferfish_raw", .chance = 160},
};

// Puts a guardian's own drops ahead of the shared ones, keeping the order of both. The guardian
// passes one drop and ends with seven; the elder passes two and ends with eight, its wet sponge in
// second place. Entries with the same key are not merged: "fish_raw" stays in twice, once with
// chance 4 and once with chance 160, and each keeps the default amount of one.
std::vector<CreatureDrop> with_guardian_drops(std::vector<CreatureDrop> first) {
  // The parameter is the function's own copy, so the shared list is left unchanged for the next
  // guardian.
  first.insert(first.end(), kGuardianLaterDrops.begin(), kGuardianLaterDrops.end());
  return first;
}

// Built once, on the first call, from keys and functions only, so it does not depend on the
// configuration at that moment. The heights are worked out later from the SpawnHeight passed in.
// With a water level of 1 and the default overworld band, the squid gets -15 to 1, the guardian
// -2999 to -9, the elder guardian -2999 to -17 and the llama 16 to 31000.
const std::vector<Creature>& rows() {
  // The squid and the guardians set "fly" to true but name water sources in fly_in_keys, so the
  // flying flag is what lets them move through water. These keys, the llama's follow key "horse"
  // and the drop keys are roles of the item map, not item names, and have to match entries there.
  // The agent has neither drops nor a spawn rule. The llama's "textures" is a list of sets, where
  // the other rows give a single texture.
  static const std::vector<Creature> list = {
      {.name = "agent",
       .egg_description = "Agent",
       .fields = {{"type", "npc"}, {"passive", true}, {"hp_min", 20}, {"hp_max", 20}, {"armor", 100},
                  {"walk_velocity", 0.6}, {"run_velocity", 2}, {"damage", 0}, {"reach", 3}, {"view_range", 16},
                  {"jump", true}, {"stepheight", 1.2}, {"water_damage", 0}, {"lava_damage", 0},
                  {"light_damage", 0}, {"fear_height", 0}, {"blood_amount", 5},
                  {"collisionbox", creature_box(-0.35, -0.01, -0.35, 0.35, 1, 0.35)}, {"visual", "mesh"},
                  {"visual_size", visual_size(3)}, {"mesh", "mobs_qd_agent.b3d"}, {"textures", {"mobs_qd_agent.png"}},
                  {"makes_footstep_sound", false},
                  {"animation", {{"stand_start", 20}, {"stand_end", 60}, {"stand_speed", 25},
                                 {"walk_start", 0}, {"walk_end", 20}, {"walk_speed", 25},
                                 {"run_start", 0}, {"run_end", 20}, {"run_speed", 50}}}},
       .loaded_line = "QD Agent loaded"},
      {.name = "squid",
       .egg_description = "Squid",
       .fields = {{"type", "animal"}, {"passive", true}, {"hp_min", 10}, {"hp_max", 10}, {"armor", 100},
                  {"walk_velocity", 1}, {"run_velocity", 2}, {"damage", 0}, {"reach", 3}, {"view_range", 16},
                  {"fly", true}, {"jump", false}, {"stepheight", 0.1}, {"water_damage", 0}, {"lava_damage", 4},
                  {"light_damage", 0}, {"fear_height", 4}, {"runaway", true}, {"blood_amount", 5},
                  {"blood_texture", "mobs_qd_squid_blood.png"},
                  {"collisionbox", creature_box(-0.4, 0.1, -0.4, 0.4, 0.9, 0.4)}, {"visual", "mesh"},
                  {"visual_size", visual_size(1.75)}, {"mesh", "mobs_qd_squid.b3d"},
                  {"textures", {"mobs_qd_squid.png"}},
                  {"makes_footstep_sound", false},
                  {"sounds", {{"damage", "mobs_qd_squid_hurt"}, {"death", "mobs_qd_squid_hurt"}, {"distance", 16}}},
                  {"animation", {{"stand_start", 1}, {"stand_end", 60}, {"walk_start", 1}, {"walk_end", 60},
                                 {"run_start", 1}, {"run_end", 60}}}},
       .fly_in_keys = {"water_source", "river_water_source"},
       .drops = {{.key = "black_dye", .chance = 1, .min = 1, .max = 3}},
       .spawn = CreatureSpawn{.spawn_list = "water", .neighbours = Neighbours::item_water_source,
                              .chance = 5500, .count = 3,
                              .min_height = [](const SpawnHeight& h) { return water(h) - 16; },
                              .max_height = [](const SpawnHeight& h) { return water(h); }}},
      {.name = "guardian",
       .egg_description = "Guardian",
       .fields = guardian_fields({{"hp_min", 30}, {"hp_max", 30}, {"damage", 6},
                                  {"collisionbox", creature_box(-0.425, 0.25, -0.425, 0.425, 1.1, 0.425)},
                                  {"visual_size", visual_size(3)}, {"textures", {"mobs_qd_guardian.png"}}}),
       .fly_in_keys = {"water_source", "river_water_source"},
       .drops = with_guardian_drops({{.key = "prismarine_shard", .chance = 1, .min = 0, .max = 2}}),
       .spawn = CreatureSpawn{.spawn_list = "water", .neighbours = Neighbours::spawn_water,
                              .chance = 25000, .count = 2,
                              .min_height = [](const SpawnHeight& h) { return h.overworld_min; },
                              .max_height = [](const SpawnHeight& h) { return water(h) - 10; }}},
      {.name = "guardian_elder",
       .egg_description = "Elder Guardian",
       .fields = guardian_fields({{"hp_min", 80}, {"hp_max", 80}, {"damage", 8},
                                  {"collisionbox", creature_box(-0.99875, 0.5, -0.99875, 0.99875, 2.4975, 0.99875)},
                                  {"visual_size", visual_size(7)}, {"textures", {"mobs_qd_guardian_elder.png"}}}),
       .fly_in_keys = {"water_source", "river_water_source"},
       .drops = with_guardian_drops({{.key = "prismarine_shard", .chance = 1, .min = 0, .max = 2},
                                     {.key = "wet_sponge", .chance = 1, .min = 1, .max = 1}}),
       .spawn = CreatureSpawn{.spawn_list = "water", .neighbours = Neighbours::spawn_water,
                              .chance = 40000, .count = 2,
                              .min_height = [](const SpawnHeight& h) { return h.overworld_min; },
                              .max_height = [](const SpawnHeight& h) { return water(h) - 18; }}},
      {.name = "llama",
       .egg_description = "Llama",
       .fields = {{"type", "animal"}, {"passive", false}, {"hp_min", 15}, {"hp_max", 30}, {"armor", 100},
                  {"walk_velocity", 1}, {"run_velocity", 4.4}, {"damage", 0}, {"reach", 3}, {"view_range", 16},
                  {"jump", true}, {"stepheight", 1.1}, {"water_damage", 0}, {"lava_damage", 4},
                  {"light_damage", 0}, {"fear_height", 4}, {"runaway", true}, {"blood_amount", 5},
                  {"collisionbox", creature_box(-0.45, -0.01, -0.45, 0.45, 1.86, 0.45)}, {"visual", "mesh"},
                  {"visual_size", visual_size(3)}, {"mesh", "mobs_qd_llama.b3d"},
                  // Chest, decoration and coat: one set is drawn for each new llama.
                  {"textures", {{"blank.png", "blank.png", "mobs_qd_llama_brown.png"},
                                {"blank.png", "blank.png", "mobs_qd_llama_creamy.png"},
                                {"blank.png", "blank.png", "mobs_qd_llama_gray.png"},
                                {"blank.png", "blank.png", "mobs_qd_llama_white.png"},
                                {"blank.png", "blank.png", "mobs_qd_llama.png"}}},
                  {"makes_footstep_sound", true},
                  {"sounds", {{"random", "mobs_qd_llama"}, {"distance", 16}}},
                  {"animation", {{"speed_normal", 24}, {"stand_start", 0}, {"stand_end", 0},
                                 {"walk_start", 0}, {"walk_end", 40}}}},
       .follow_key = "horse",
       .drops = {{.key = "leather", .chance = 1, .min = 0, .max = 2}},
       .spawn = CreatureSpawn{.spawn_list = "savanna", .neighbours = Neighbours::air, .chance = 15000, .count = 5,
                              .min_height = [](const SpawnHeight& h) { return water(h) + 15; },
                              .max_height = [](const SpawnHeight& h) { return h.overworld_max; }},
       .loaded_line = "QD Llama loaded"},
  };
  // Callers share this one list, so a row must not be changed after the first load.
  return list;
}

} // namespace

// The configuration has to be written first, since the rows refer to its item map and to its
// "water" and "savanna" spawn lists by key.
void load_water_and_passive_creatures(Api& api, MobsQd& qd, Mobs& mobs) {
  // The name is a C string, so it is wrapped in std::string to compare the text and not the
  // pointers. The llama alone gets hooks, and they keep a reference to qd, which therefore has to
  // live as long as the registered mob type. Renaming the llama's row without changing this test
  // would leave it without riding, taming and feeding.
  for (const Creature& row : rows())
    register_creature(api, qd, mobs, row, std::string(row.name) == "llama" ? llama_hooks(qd) : MobHooks{});
  // Runs after the loop, when "mobs_qd:squid" has been registered, and ties the name "mobs:squid"
  // to it.
  mobs.alias_mob("mobs:squid", "mobs_qd:squid");
}

} // namespace vk
