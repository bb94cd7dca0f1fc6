// The base family's plain craft items and the two books.
#include <string>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/books.h"
#include "mods/default/catalogue.h"
#include "mods/default/node_shapes.h"

namespace vk::base_catalogue {

namespace {

// The local name serves twice: it is the item name after the prefix and the argument that yields
// the inventory image, so changing it changes both.
struct CraftItemRow {
  const char* local;
  const char* description;
  Groups groups;
};

// Rows are registered from top to bottom. An empty brace pair means the item joins no group, while
// a pair such as {"flammable", 2} gives a group and its rating.
const CraftItemRow kCraftItems[] = {
    {"stick", "Stick", {{"stick", 1}, {"flammable", 2}}},
    {"paper", "Paper", {{"flammable", 3}}},
    {"coal_lump", "Coal Lump", {{"coal", 1}, {"flammable", 1}}},
    {"iron_lump", "Iron Lump", {}},
    {"copper_lump", "Copper Lump", {}},
    {"tin_lump", "Tin Lump", {}},
    {"mese_crystal", "Mese Crystal", {}},
    {"gold_lump", "Gold Lump", {}},
    {"diamond", "Diamond", {}},
    {"clay_lump", "Clay Lump", {}},
    {"steel_ingot", "Steel Ingot", {}},
    {"copper_ingot", "Copper Ingot", {}},
    {"tin_ingot", "Tin Ingot", {}},
    {"bronze_ingot", "Bronze Ingot", {}},
    {"gold_ingot", "Gold Ingot", {}},
    {"mese_crystal_fragment", "Mese Crystal Fragment", {}},
    {"clay_brick", "Clay Brick", {}},
    {"obsidian_shard", "Obsidian Shard", {}},
    {"flint", "Flint", {}},
    {"blueberries", "Blueberries", {}},
};

} // namespace

void register_craftitems(Api& api) {
  for (const auto& row : kCraftItems) {
    // A fresh definition for each row keeps one item's groups from reaching the next, and lets it
    // be moved into the registry.
    ItemDef d;
    d.name = std::string("default:") + row.local;
    d.description = row.description;
    d.inventory_image = texture(row.local);
    d.groups = row.groups;
    api.items().register_craftitem(std::move(d));
  }
  register_books(api);
}

} // namespace vk::base_catalogue
