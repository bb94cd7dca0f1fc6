// The ten small flowers, tall grass and fern, each placed only where it
// would survive (the small-plant condition).
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/vkt_flowers/vkt_flowers_parts.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using base_catalogue::fixed_box;

// One row for each flower. The name gets the module prefix and the texture its suffix in
// register_small_plants, so neither belongs in the table.
struct SmallFlowerRow {
  const char* name;
  const char* description;
  const char* texture; // base name; ".png" is added
  int r, h;            // selection box half width and top, in sixteenths
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<SmallFlowerRow>& small_flower_rows() {
  static const std::vector<SmallFlowerRow> rows = {
      {.name = "poppy", .description = "Poppy", .texture = "vkt_flowers_poppy", .r = 5, .h = 5},
      {.name = "dandelion", .description = "Dandelion", .texture = "flowers_dandelion_yellow", .r = 4, .h = 3},
      {.name = "oxeye_daisy", .description = "Oxeye Daisy", .texture = "vkt_flowers_oxeye_daisy", .r = 4, .h = 4},
      {.name = "tulip_orange", .description = "Orange Tulip", .texture = "flowers_tulip", .r = 3, .h = 5},
      {.name = "tulip_pink", .description = "Pink Tulip", .texture = "vkt_flowers_tulip_pink", .r = 3, .h = 5},
      {.name = "tulip_red", .description = "Red Tulip", .texture = "vkt_flowers_tulip_red", .r = 3, .h = 6},
      {.name = "tulip_white", .description = "White Tulip", .texture = "vkt_flowers_tulip_white", .r = 3, .h = 4},
      {.name = "allium", .description = "Allium", .texture = "vkt_flowers_allium", .r = 3, .h = 6},
      {.name = "azure_bluet", .description = "Azure Bluet", .texture = "vkt_flowers_azure_bluet", .r = 5, .h = 3},
      {.name = "blue_orchid", .description = "Blue Orchid", .texture = "vkt_flowers_blue_orchid", .r = 5, .h = 7},
  };
  return rows;
}

// Unlike the flower rows, these hold the full node name and complete file names, and are used
// without any additions.
struct GrassRow {
  const char* name;
  const char* description;
  const char* longdesc;
  const char* texture;
  const char* inventory_image;
  int h; // selection box top in sixteenths; the half width is 6
};

const std::vector<GrassRow>& grass_rows() {
  static const std::vector<GrassRow> rows = {
      {.name = "vkt_flowers:tallgrass",
       .description = "Tall Grass",
       .longdesc = "Tall grass is a small plant which often grows on grass blocks. It can be cut for wheat seeds, "
                   "and bone meal makes it grow into double tallgrass, two blocks high.",
       .texture = "vkt_flowers_tallgrass.png",
       .inventory_image = "vkt_flowers_tallgrass_inv.png",
       .h = 4},
      {.name = "vkt_flowers:fern",
       .description = "Fern",
       .longdesc = "Ferns are small plants which grow in jungles and taigas. They can be cut for wheat seeds.",
       .texture = "vkt_flowers_fern.png",
       .inventory_image = "vkt_flowers_fern_inv.png",
       .h = 5},
  };
  return rows;
}

// Node boxes are measured from the centre of the cell, so h counts from the middle and not from
// the floor. With r = 5 and h = 5 the box spans -0.3125 to 0.3125 sideways and -0.5 to 0.3125 in
// height, 13 sixteenths in all.
Box box(int r, int h) { return {-r * kSixteenth, -0.5, -r * kSixteenth, r * kSixteenth, h * kSixteenth, r * kSixteenth}; }

// Allowed on a loaded, registered floor that fits the plant, in good light;
// grass-coloured plants take the floor's colour.
std::pair<bool, std::optional<uint8_t>> small_plant_condition(Api& api, const Pos& place_at, const ItemStack& stack) {
  const ItemRegistry& items = api.items();
  const ItemDef* floor = registered_node(items, api.world().get_node_or_nothing(place_at - Pos{0, 1, 0}));
  // No param2 is given with this refusal, because there is no floor to take a colour from.
  if (!floor) return {false, std::nullopt};
  const ItemDef* item = items.find(stack.name());
  // A palette on the item's definition marks it as coloured; that is how tall grass and fern
  // differ from the flowers here.
  const bool coloured = item && !item->palette.empty();
  // An item that is not rated 1 as a flower is treated as grass-like and gets the wider choice of
  // floors. A fern is therefore accepted on podzol where a poppy is refused, given the same light.
  const bool flower = item && item->group("flower") == 1;
  // Plants without a palette get 0, so the floor's colour index does not leak into their param2.
  const uint8_t param2 = coloured ? floor_palette_index(*floor) : 0;
  // The light is read in the cell the plant will occupy, not in the floor's cell. It is read only
  // when the floor fits, and the colour is returned even with a refusal.
  return {floor_fits(*floor, !flower) && light_good(api.world(), place_at), param2};
}

// Hands small_plant_condition to the shared placing function of vkt_util, which calls it with the
// cell to be filled and the stack in hand.
void set_place(Api& api, ItemDef& def) {
  VktUtil* util = api.modules().table<VktUtil>("vkt_util");
  // Without the vkt_util table the plant keeps the on_place of a fresh ItemDef and is still
  // registered, but small_plant_condition is not asked. The table therefore has to be set before
  // the plants are registered.
  if (!util) return;
  def.on_place = util->generate_on_place_plant_function(
      [&api](const Pos& place_at, const Node&, const ItemStack& stack) {
        return small_plant_condition(api, place_at, stack);
      });
}

} // namespace

// Both loops build a fresh definition for each row: the shared look first, then the differences,
// then the placing handler, and registration last because it moves the definition away.
void register_small_plants(Api& api) {
  const Translator S{"vkt_flowers"};
  const std::string longdesc =
      S("It is a small flower. Small flowers are mainly used for dye production and can be potted.");
  for (const SmallFlowerRow& row : small_flower_rows()) {
    ItemDef d;
    d.name = std::string("vkt_flowers:") + row.name;
    d.description = S(row.description);
    const std::string image = std::string(row.texture) + ".png";
    // Sets the tile, the light behaviour, walkability and the sound in one go. Fields that differ
    // between plants are filled in afterwards.
    plant_look(d, image);
    d.inventory_image = d.wield_image = image;
    d.waving = 1;
    d.stack_max = 64;
    d.selection_box = fixed_box(box(row.r, row.h));
    // The flower rating of 1 does two jobs: it makes small_plant_condition insist on dirt or a
    // grass block, and it puts the node under the "Pop out flowers" rule.
    d.groups = {{"dig_immediate", 3}, {"flammable", 2},     {"plant", 1},           {"flower", 1},
                {"place_flowerlike", 1}, {"non_mycelium_plant", 1}, {"attached_node", 1}, {"dig_by_water", 1},
                {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}, {"enderman_takable", 1}, {"deco_block", 1}};
    d.custom["_doc_items_longdesc"] = longdesc;
    d.custom["_doc_items_usagehelp"] = plant_usage_help();
    // Has to come before register_node, since d is moved from there and must not be used again.
    set_place(api, d);
    api.items().register_node(std::move(d));
  }
  for (const GrassRow& row : grass_rows()) {
    ItemDef d;
    d.name = row.name;
    d.description = S(row.description);
    plant_look(d, row.texture);
    d.inventory_image = d.wield_image = row.inventory_image;
    d.waving = 1;
    // With this type param2 is an index into the palette; small_plant_condition supplies the value
    // from the floor when the plant is placed.
    d.paramtype2 = ParamType2::color;
    d.palette = kGrassPalette;
    // Another node can be placed straight into the cell of a grass plant, whereas the small
    // flowers do not set this.
    d.buildable_to = true;
    d.is_ground_content = true;
    d.selection_box = fixed_box(box(6, row.h));
    // There is no flower rating here, so these plants are accepted on podzol and coarse dirt and
    // are not visited by the pop-out rule.
    d.groups = {{"handy", 1},         {"shearsy", 1},       {"flammable", 3},      {"attached_node", 1},
                {"plant", 1},         {"place_flowerlike", 2}, {"non_mycelium_plant", 1}, {"dig_by_water", 1},
                {"destroy_by_lava_flow", 1}, {"deco_block", 1}};
    // Replaces the default of dropping the plant itself; _vkt_shears_drop below marks the plant
    // for the separate case of shears.
    d.drop = wheat_seed_drop();
    d.custom["_vkt_shears_drop"] = true;
    d.custom["_vkt_hardness"] = 0;
    d.custom["_vkt_blast_resistance"] = 0;
    d.custom["_doc_items_hidden"] = false;
    d.custom["_doc_items_longdesc"] = S(row.longdesc);
    d.custom["_doc_items_usagehelp"] = plant_usage_help();
    set_place(api, d);
    api.items().register_node(std::move(d));
  }
}

} // namespace vk
