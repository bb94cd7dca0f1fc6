/*
 * Registers a small table of sea blocks and two craft items, then the recipes that link them. The
 * help texts are fetched once and handed to the function that turns each row into a definition.
 * Recipes come last and refer to their items by name, among them a black dye from another module.
 */
#include "mods/vkt_ocean/vkt_ocean.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;

// The shared help texts, also when the item help is absent.
struct HelpTexts {
  std::string build = "This block is a building block for creating various buildings.";
  std::string craftitem = "This item is primarily used for crafting other items.";
};

HelpTexts help_texts(Api& api) {
  HelpTexts t;
  // Both texts are replaced together, so they never come from different sources.
  if (const DocItems* doc_items = find_doc_items(api)) {
    t.build = doc_items->temp.build;
    t.craftitem = doc_items->temp.craftitem;
  }
  return t;
}

// The rows fill this by position, so moving or inserting a field would shift their values.
struct Block {
  const char* local;
  const char* description;
  const char* longdesc; // nullptr: the shared building-block text
  const char* tile;
  Groups groups;
  P sound;
  double hardness, blast;
  int light = 0;
  bool faces = false; // the node parameter holds a facing, set by the placement
  DropSpec drop;      // itself unless given
};

// Three crystals with chance 1 in 2, else two.
DropSpec lantern_drops() {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  // Without this limit both entries could hit at once and give five crystals.
  d.max_items = 1;
  // The second entry has chance 1 and catches each miss of the first, so a lantern yields 2.5
  // crystals on average.
  d.entries = {{{"vkt_ocean:prismarine_crystals 3"}, 2, {}}, {{"vkt_ocean:prismarine_crystals 2"}, 1, {}}};
  return d;
}

// The prismarine rows stop after the blast value and so keep the defaults: no light, no facing,
// and a drop of the block itself.
std::vector<Block> blocks() {
  const Groups stone{{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}};
  return {
      {"sea_lantern", "Sea Lantern",
       "Sea lanterns are decorative light sources which look great underwater but can be placed anywhere.",
       // 32 by 32 frames stacked vertically, one cycle in 1.25 s.
       "vkt_ocean_sea_lantern.png^[vertical_frames:32x32:1.25",
       {{"handy", 1}, {"building_block", 1}, {"material_glass", 1}}, P::glass, 0.3, 1.5, 14, true, lantern_drops()},
      {"prismarine", "Prismarine", "Prismarine is used as a building block. It slowly changes its color.",
       "vkt_ocean_prismarine_anim.png^[vertical_frames:32x32:45", stone, P::stone, 1.5, 30},
      {"prismarine_brick", "Prismarine Bricks", nullptr, "vkt_ocean_prismarine_bricks.png", stone, P::stone, 1.5, 30},
      {"prismarine_dark", "Dark Prismarine", nullptr, "vkt_ocean_prismarine_dark.png", stone, P::stone, 1.5, 30},
  };
}

// Converts one row and registers nothing; the texts come in from outside, so the item help is not
// looked up again for each block.
ItemDef ocean_block(const Translator& S, const HelpTexts& help, const Block& b) {
  ItemDef def;
  def.name = std::string("vkt_ocean:") + b.local;
  def.description = S(b.description);
  def.custom["_doc_items_longdesc"] = b.longdesc ? S(b.longdesc) : help.build;
  def.tiles = {b.tile};
  def.groups = b.groups;
  def.sound = VktSounds::make(b.sound);
  def.custom["_vkt_hardness"] = b.hardness;
  def.custom["_vkt_blast_resistance"] = b.blast;
  def.light_source = b.light;
  // Set by the sea lantern alone; the other rows leave the parameter type at its default.
  if (b.faces) def.paramtype2 = ParamType2::facedir;
  def.drop = b.drop;
  def.stack_max = 64;
  def.is_ground_content = false;
  return def;
}

void register_items(Api& api) {
  const Translator S{"vkt_ocean"};
  const HelpTexts help = help_texts(api);
  ItemRegistry& items = api.items();
  for (const Block& b : blocks()) items.register_node(ocean_block(S, help, b));
  const std::pair<const char*, const char*> craftitems[] = {
      {"prismarine_crystals", "Prismarine Crystals"},
      {"prismarine_shard", "Prismarine Shard"},
  };
  for (const auto& [local, description] : craftitems) {
    ItemDef def;
    def.name = std::string("vkt_ocean:") + local;
    def.description = S(description);
    // Both items share the general text, as their rows hold only a name and a description.
    def.custom["_doc_items_longdesc"] = help.craftitem;
    // The name also picks the image: prismarine_shard uses vkt_ocean_prismarine_shard.png.
    def.inventory_image = std::string("vkt_ocean_") + local + ".png";
    def.groups = {{"craftitem", 1}};
    def.stack_max = 64;
    items.register_craftitem(std::move(def));
  }
}

void register_recipes(CraftRegistry& crafts) {
  const std::string s = "vkt_ocean:prismarine_shard", c = "vkt_ocean:prismarine_crystals";
  // Takes four shards and five crystals. Breaking the lantern gives back two or three crystals, so
  // each round trip loses material.
  crafts.add(CraftRecipe::shaped("vkt_ocean:sea_lantern", {{s, c, s}, {c, c, c}, {s, c, s}}));
  crafts.add(CraftRecipe::shaped("vkt_ocean:prismarine", {{s, s}, {s, s}}));
  // The same shard fills this grid and the one above; only the size, nine against four, tells
  // bricks from plain prismarine.
  crafts.add(CraftRecipe::shaped("vkt_ocean:prismarine_brick", {{s, s, s}, {s, s, s}, {s, s, s}}));
  crafts.add(CraftRecipe::shaped("vkt_ocean:prismarine_dark", {{s, s, s}, {s, "vkt_dye:black", s}, {s, s, s}}));
}

} // namespace

void load_vkt_ocean(Api& api) {
  register_items(api);
  register_recipes(api.crafts());
}

} // namespace vk
