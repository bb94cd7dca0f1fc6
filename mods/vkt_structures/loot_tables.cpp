/*
 * Supplies the loot that goes into the chests of igloo basements and desert temples. Both
 * functions build their list on the first call and then hand out the same constant object for the
 * rest of the run, so callers share it and must not expect a fresh copy. generate_igloo_basement
 * passes its list straight on to fill_chest, which takes the tables by reference. A list holds
 * several tables, each with its own range of stacks and its own entries, and an entry that leaves
 * out amounts or weight keeps the defaults of its type.
 */
#include "mods/vkt_structures/vkt_structures.h"

namespace vk {

// The first table has one entry and a stack range of 1 to 1, which sets the golden apple apart
// from the weighted goods. In the second table the weights add up to 63, with 15 for coal and 1
// for the emerald, so a new entry shifts the share of all the others.
const std::vector<LootTable>& igloo_basement_loot() {
  static const std::vector<LootTable> tables = {
      {.stacks_min = 1, .stacks_max = 1, .items = {{.itemstring = "vkt_core:apple_gold"}}},
      {.stacks_min = 2,
       .stacks_max = 8,
       .items = {
           {.itemstring = "vkt_core:coal_lump", .amount_min = 1, .amount_max = 4, .weight = 15},
           {.itemstring = "vkt_core:apple", .amount_min = 1, .amount_max = 3, .weight = 15},
           {.itemstring = "vkt_farming:wheat_item", .amount_min = 2, .amount_max = 3, .weight = 10},
           {.itemstring = "vkt_core:gold_nugget", .amount_min = 1, .amount_max = 3, .weight = 10},
           {.itemstring = "vkt_mobitems:rotten_flesh", .weight = 10},
           {.itemstring = "vkt_tools:axe_stone", .weight = 2},
           {.itemstring = "vkt_core:emerald", .weight = 1},
       }},
  };
  return tables;
}

// The first table's weights add up to 232, the second's to 50 in five equal parts. The golden
// apple counts 20 and 2 there, 22 in total over its two entries.
const std::vector<LootTable>& desert_temple_loot() {
  static const std::vector<LootTable> tables = {
      {.stacks_min = 2,
       .stacks_max = 4,
       .items = {
           {.itemstring = "vkt_mobitems:bone", .amount_min = 4, .amount_max = 6, .weight = 25},
           {.itemstring = "vkt_mobitems:rotten_flesh", .amount_min = 3, .amount_max = 7, .weight = 25},
           {.itemstring = "vkt_mobitems:spider_eye", .amount_min = 1, .amount_max = 3, .weight = 25},
           {.itemstring = "vkt_books:book", .weight = 20},
           {.itemstring = "vkt_mobitems:saddle", .weight = 20},
           {.itemstring = "vkt_core:apple_gold", .weight = 20},
           {.itemstring = "vkt_core:gold_ingot", .amount_min = 2, .amount_max = 7, .weight = 15},
           {.itemstring = "vkt_core:iron_ingot", .amount_min = 1, .amount_max = 5, .weight = 15},
           {.itemstring = "vkt_core:emerald", .amount_min = 1, .amount_max = 3, .weight = 15},
           {.itemstring = "", .weight = 15},
           {.itemstring = "mobs_qd:iron_horse_armor", .weight = 15},
           {.itemstring = "mobs_qd:gold_horse_armor", .weight = 10},
           {.itemstring = "mobs_qd:diamond_horse_armor", .weight = 5},
           {.itemstring = "vkt_core:diamond", .amount_min = 1, .amount_max = 3, .weight = 5},
           // A second entry of the same item, as the table has always had.
           {.itemstring = "vkt_core:apple_gold", .weight = 2},
       }},
      {.stacks_min = 4,
       .stacks_max = 4,
       .items = {
           {.itemstring = "vkt_mobitems:bone", .amount_min = 1, .amount_max = 8, .weight = 10},
           {.itemstring = "vkt_mobitems:rotten_flesh", .amount_min = 1, .amount_max = 8, .weight = 10},
           {.itemstring = "vkt_mobitems:gunpowder", .amount_min = 1, .amount_max = 8, .weight = 10},
           {.itemstring = "vkt_core:sand", .amount_min = 1, .amount_max = 8, .weight = 10},
           {.itemstring = "vkt_mobitems:string", .amount_min = 1, .amount_max = 8, .weight = 10},
       }},
  };
  return tables;
}

} // namespace vk
