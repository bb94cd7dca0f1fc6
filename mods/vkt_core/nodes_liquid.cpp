// Water and lava: a source and a flowing node each, naming one another.
#include <string>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

// Registers the source and flowing nodes of water and lava from one table. Each row holds what
// differs between the four nodes; the loop in the load function adds what they share, picks the
// drawing fields by whether the row is a source, and lets add_help attach the help text before
// registering. The part of a row's name before the underscore ties the two nodes of a liquid
// together, so the naming pattern matters as much as the values.
struct LiquidRow {
  std::string name, description, texture;
  double cycle;            // seconds of the animation
  bool source;
  int viscosity, range, light, damage;
  bool renewable;
  std::string alpha;       // "" opaque
  std::string inside;      // colour seen from inside, "#AARRGGBB"
  VktSounds::Preset sound;
  Groups groups;
};

std::vector<LiquidRow> liquid_rows() {
  const Groups water{{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}, {"freezes", 1}};
  Groups water_flowing = water;
  // Changes a copy, so flowing water gets this group and the water source does not.
  water_flowing["melt_around"] = 1;
  const Groups lava{{"lava", 3}, {"liquid", 2}, {"destroys_items", 1}};
  using P = VktSounds::Preset;
  // Rows are filled by position and must follow the order of the struct: 1, 7, 0, 0 in the water
  // rows are viscosity, range, light and damage, as are 7, 3, 14, 8 in the lava rows. Swapping two
  // of these numbers would still compile.
  return {
      {"water_source", "Water Source", "default_water_source_animated.png", 5.0, true, 1, 7, 0, 0, true, "179",
       "#D1033C5C", P::water, water},
      {"water_flowing", "Flowing Water", "default_water_flowing_animated.png", 4.0, false, 1, 7, 0, 0, true, "179",
       "#D1033C5C", P::water, water_flowing},
      {"lava_source", "Lava Source", "default_lava_source_animated.png", 3.0, true, 7, 3, 14, 8, false, "",
       "#FFD0490A", P::lava, lava},
      {"lava_flowing", "Flowing Lava", "default_lava_flowing_animated.png", 6.6, false, 7, 3, 14, 8, false, "",
       "#FFD0490A", P::lava, lava},
  };
}

void add_help(VktCore& core, ItemDef& def) {
  const Translator& S = core.S;
  // Compares the full name with its prefix, so def.name must be set before the call.
  if (def.name == "vkt_core:water_source") {
    def.custom["_doc_items_entry_name"] = S("Water");
    def.custom["_doc_items_hidden"] = false;
    def.custom["_doc_items_longdesc"] =
        S("Water is abundant in oceans and also appears in a few springs in the ground. You can swim easily in "
          "water, but you need to catch your breath from time to time.") +
        "\n\n" +
        S("When water meets lava: a lava source turns into obsidian, flowing lava into cobblestone, and lava "
          "flowing down onto water into stone.");
  } else if (def.name == "vkt_core:lava_source") {
    def.custom["_doc_items_entry_name"] = "Lava";
    def.custom["_doc_items_longdesc"] =
        S("Lava is hot and rather dangerous. Don't touch it, it will hurt you a lot and it is hard to get out.") +
        "\n\n" + S("A lava source sets fire to a couple of air blocks above when they are next to a flammable block.") +
        "\n\n" +
        S("When lava meets water: a lava source turns into obsidian, flowing lava into cobblestone, and lava "
          "flowing down onto water into stone.");
  } else {
    // Flowing nodes get no help entry of their own; the entry of the source covers the liquid.
    def.custom["_doc_items_create_entry"] = false;
  }
}

} // namespace

void load_vkt_core_nodes_liquid(VktCore& core) {
  ItemRegistry& items = core.api().items();
  // Giving "@1" as the value for @1 puts the placeholder back into the translated text, so a name
  // can still be filled in later.
  const std::vector<std::string> death_messages = {
      core.S("@1 melted in lava.", "@1"), core.S("@1 took a bath in a hot lava tub.", "@1"),
      core.S("@1 died in lava.", "@1"), core.S("@1 could not survive in lava.", "@1")};
  for (const LiquidRow& row : liquid_rows()) {
    // Takes the text before the first underscore: in "water_source" it is at index 5, which gives
    // "water". The paired names and the lava test below depend on it.
    const std::string kind = row.name.substr(0, row.name.find('_'));
    ItemDef def;
    def.type = ItemType::node;
    def.name = "vkt_core:" + row.name;
    def.description = core.S(row.description);
    def.groups = row.groups;
    def.groups["not_in_creative_inventory"] = 1;
    def.groups["dig_by_piston"] = 1;
    def.custom["_vkt_hardness"] = -1;
    def.custom["_vkt_blast_resistance"] = 500;
    def.stack_max = 64;
    def.paramtype = ParamType::light;
    def.walkable = false;
    def.pointable = false;
    def.diggable = false;
    def.buildable_to = true;
    def.drop = DropSpec::nothing();
    def.drowning = 4;
    def.liquidtype = row.source ? LiquidType::source : LiquidType::flowing;
    // Both nodes of a pair get both names, their own included: water_source and water_flowing each
    // carry vkt_core:water_source here and vkt_core:water_flowing in the next line.
    def.liquid_alternative_source = "vkt_core:" + kind + "_source";
    def.liquid_alternative_flowing = "vkt_core:" + kind + "_flowing";
    def.liquid_viscosity = row.viscosity;
    def.liquid_range = row.range;
    def.liquid_renewable = row.renewable;
    def.light_source = row.light;
    def.damage_per_second = row.damage;
    def.use_texture_alpha = row.alpha;
    def.post_effect_color = row.inside;
    def.sound = VktSounds::make(row.sound);
    // The textures are animations of 16 by 16 frames; the client cycles them.
    def.custom["_animation_seconds"] = row.cycle;
    if (row.source) {
      def.drawtype = DrawType::liquid;
      def.tiles = {row.texture};
      def.special_tiles = {row.texture};
    } else {
      def.drawtype = DrawType::flowingliquid;
      def.paramtype2 = ParamType2::flowingliquid;
      // Cuts frame 0 out of a strip of 64, so the plain tiles and the item pictures stay still,
      // while special_tiles receives the whole strip.
      const std::string first_frame = row.texture + "^[verticalframe:64:0";
      def.tiles = {first_frame};
      def.inventory_image = def.wield_image = first_frame;
      def.special_tiles = {row.texture, row.texture}; // without and with back-face culling
    }
    if (kind == "lava") def.custom["_vkt_node_death_message"] = death_messages;
    // Has to run before the next line, which moves def away.
    add_help(core, def);
    items.register_node(std::move(def));
  }
}

} // namespace vk
