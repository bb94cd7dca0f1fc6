// The extended family's plain craft items and its two apples.
#include <string>

#include "engine/content/registry.h"
#include "engine/forms/escape.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

// A row of the plain items. The visible flag comes last and defaults to false, so rows whose help
// entry is not shown from the start can omit it.
struct CraftItemRow {
  const char* local;
  const char* description;
  Groups groups;
  const char* image;
  const char* longdesc;
  bool visible = false; // the help entry is shown from the start
};

// The table below copies this value, so it has to be defined first: objects in one source file are
// initialised in the order they appear.
const Groups kCraftItem{{"craftitem", 1}};

const CraftItemRow kCraftItems[] = {
    {"stick", "Stick", {{"craftitem", 1}, {"stick", 1}}, "default_stick.png",
     "Sticks are a very versatile crafting material; used in countless recipes.", true},
    {"paper", "Paper", kCraftItem, "default_paper.png", "Paper is used to make books and maps."},
    {"coal_lump", "Coal", {{"craftitem", 1}, {"coal", 1}}, "default_coal_lump.png",
     "Coal is a common furnace fuel. It can also be used to make torches and blocks of coal.", true},
    {"charcoal_lump", "Charcoal", {{"craftitem", 1}, {"coal", 1}}, "vkt_core_charcoal.png",
     "Charcoal is an alternative furnace fuel made by cooking wood trunks. It can also be used to make torches.",
     true},
    {"iron_nugget", "Iron Nugget", kCraftItem, "vkt_core_iron_nugget.png",
     "Iron nuggets are very small pieces of molten iron; nine of them make an iron ingot."},
    {"gold_nugget", "Gold Nugget", kCraftItem, "vkt_core_gold_nugget.png",
     "Gold nuggets are very small pieces of molten gold; nine of them make a gold ingot."},
    {"diamond", "Diamond", kCraftItem, "default_diamond.png",
     "Diamonds are precious minerals and useful to create the highest tier of armor and tools."},
    {"clay_lump", "Clay Ball", kCraftItem, "default_clay_lump.png",
     "Clay balls are a raw material, mainly used to create bricks in the furnace.", true},
    {"iron_ingot", "Iron Ingot", kCraftItem, "default_steel_ingot.png",
     "Molten iron. It is used to craft armor, tools, and whatnot."},
    {"gold_ingot", "Gold Ingot", kCraftItem, "default_gold_ingot.png",
     "Molten gold. It is used to craft armor, tools, and whatnot."},
    {"emerald", "Emerald", kCraftItem, "vkt_core_emerald.png",
     "Emeralds are precious gems; nine of them make a block of emerald."},
    {"brick", "Brick", kCraftItem, "default_clay_brick.png",
     "Bricks are used to craft brick blocks."},
    {"flint", "Flint", kCraftItem, "default_flint.png", "Flint is a raw material."},
    {"sugar", "Sugar", kCraftItem, "vkt_core_sugar.png", "Sugar comes from sugar canes and is used to make sweet foods."},
    {"bowl", "Bowl", kCraftItem, "vkt_core_bowl.png", "Bowls are mainly used to hold tasty soups."},
};

// The foods have their own row type because they also need a colour, a hunger value and a
// saturation.
struct FoodRow {
  const char* local;
  const char* description;
  const char* color; // "" for the plain description
  Groups groups;
  const char* image;
  // The two values take different routes: points go into the eating handler, while saturation is
  // stored as a field of the definition.
  double points, saturation;
  const char* longdesc;
};

const FoodRow kFoods[] = {
    {"apple", "Apple", "", {{"food", 2}, {"eatable", 4}}, "default_apple.png", 4, 2.4,
     "Apples are food items which can be eaten."},
    {"apple_gold", "Golden Apple", "#55FFFF", {{"food", 2}, {"eatable", 8}, {"can_eat_when_full", 1}},
     "vkt_core_apple_golden.png", 8, 9.6,
     "Golden apples are precious food items which can be eaten, even with a full hunger bar."},
};

// Fills in what both tables have in common and translates the help text. Description and groups
// stay empty, so each caller must set them before registering the item.
ItemDef craft_item(const VktCore& core, const std::string& local, const std::string& image,
                   const std::string& longdesc) {
  ItemDef def;
  def.name = "vkt_core:" + local;
  def.inventory_image = image;
  def.custom["_doc_items_longdesc"] = core.S(longdesc);
  def.stack_max = 64;
  return def;
}

} // namespace

void load_vkt_core_craftitems(VktCore& core) {
  Api& api = core.api();
  for (const auto& row : kCraftItems) {
    ItemDef def = craft_item(core, row.local, row.image, row.longdesc);
    def.description = core.S(row.description);
    def.groups = row.groups;
    // For the other rows the field is left unset rather than written as true, so the help system's
    // own default applies to them.
    if (row.visible) def.custom["_doc_items_hidden"] = false;
    api.items().register_craftitem(std::move(def));
  }
  // The foods are eaten by a right click at a node or into the air, through
  // whatever eating routine the game has installed when they are eaten.
  for (const auto& food : kFoods) {
    ItemDef def = craft_item(core, food.local, food.image, food.longdesc);
    // Translation comes before colouring, so that the translator is given the plain text it knows
    // and not a string with colour codes in it.
    const std::string description = core.S(food.description);
    // The test looks at the first character of the colour: "" starts with the terminating zero and
    // keeps the plain description, while "#55FFFF" wraps "Golden Apple" in its colour. The pointer
    // itself must not be null.
    def.description = *food.color ? colorize_form_text(food.color, description) : description;
    def.wield_image = food.image;
    def.groups = food.groups;
    def.custom["_vkt_saturation"] = food.saturation;
    // One handler serves both uses, so eating gives the same points either way: 4 for the apple
    // and 8 for the golden one.
    def.on_place = def.on_secondary_use = api.eating().item_eat(food.points);
    api.items().register_craftitem(std::move(def));
  }
}

} // namespace vk
