/*
 * Supplies the starting loot as plain data, copied into the table when it is constructed. An
 * entry's optional height range and dungeon types decide where it can appear, and its chance is
 * rolled only after it has been sampled for a chest. Sampling picks by index, so reordering,
 * adding or removing entries changes the loot a given world seed produces.
 */
#include "mods/dungeon_loot/loot_entries.h"

namespace vk {

namespace {

// Ends at neither side with the range below: in a normal dungeon y = 0 allows the water bucket and
// y = -1 the lava bucket, never both.
constexpr std::pair<int, int> kAboveGround{0, 32768};
constexpr std::pair<int, int> kBelowGround{-32768, -1};
// Between -511 and -65 neither this range nor the next one matches, so obsidian, mese, dirt and
// sand are all missing there.
constexpr std::pair<int, int> kDeep{-32768, -512};
constexpr std::pair<int, int> kNotDeep{-64, 32768};

} // namespace

std::vector<DungeonLootEntry> builtin_dungeon_loot() {
  using Types = std::vector<std::string>;
  // Fifteen entries have neither height nor type limits, so any chest has more than the eight
  // candidates it samples. An entry without `count` gives one item.
  return {
      {.name = "bucket:bucket_empty", .chance = 0.55},
      {.name = "bucket:bucket_water", .chance = 0.45, .types = Types{"sandstone", "desert"}},
      {.name = "bucket:bucket_water", .chance = 0.45, .y = kAboveGround, .types = Types{"normal"}},
      {.name = "bucket:bucket_lava", .chance = 0.45, .y = kBelowGround, .types = Types{"normal"}},
      {.name = "default:stick", .chance = 0.6, .count = {{3, 6}}},
      {.name = "default:flint", .chance = 0.4, .count = {{1, 3}}},
      {.name = "vessels:glass_fragments", .chance = 0.35, .count = {{1, 4}}},
      {.name = "carts:rail", .chance = 0.35, .count = {{1, 6}}},
      {.name = "farming:string", .chance = 0.5, .count = {{1, 8}}},
      {.name = "farming:wheat", .chance = 0.5, .count = {{2, 5}}},
      {.name = "default:apple", .chance = 0.4, .count = {{1, 4}}},
      {.name = "farming:seed_cotton", .chance = 0.4, .count = {{1, 4}}, .types = Types{"normal"}},
      {.name = "default:cactus", .chance = 0.4, .count = {{1, 4}}, .types = Types{"sandstone", "desert"}},
      {.name = "default:coal_lump", .chance = 0.9, .count = {{1, 12}}},
      {.name = "default:gold_ingot", .chance = 0.5},
      {.name = "default:steel_ingot", .chance = 0.4, .count = {{1, 6}}},
      {.name = "default:mese_crystal", .chance = 0.1, .count = {{2, 3}}},
      {.name = "default:sword_wood", .chance = 0.6},
      {.name = "default:pick_stone", .chance = 0.3},
      {.name = "default:axe_diamond", .chance = 0.05},
      {.name = "default:sand", .chance = 0.8, .count = {{4, 32}}, .y = kNotDeep, .types = Types{"normal"}},
      {.name = "default:desert_sand", .chance = 0.8, .count = {{4, 32}}, .y = kNotDeep, .types = Types{"sandstone"}},
      {.name = "default:desert_cobble", .chance = 0.8, .count = {{4, 32}}, .types = Types{"desert"}},
      {.name = "default:dirt", .chance = 0.6, .count = {{2, 16}}, .y = kNotDeep},
      {.name = "default:obsidian", .chance = 0.25, .count = {{1, 3}}, .y = kDeep},
      {.name = "default:mese", .chance = 0.15, .y = kDeep},
  };
}

} // namespace vk
