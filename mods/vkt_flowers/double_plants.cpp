// The six two-node plants: a bottom node that is the item and a top node
// ("_top"); each half removes the other when it goes, so a plant is always
// whole or wholly gone.
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/doc/doc.h"
#include "mods/vkt_flowers/vkt_flowers_parts.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using base_catalogue::fixed_box;

const Pos kUp{0, 1, 0};

// One plant, from which both of its nodes are built. r is half the width of the selection boxes;
// top_h is the height of the upper box above the centre of its cell, so 6 gives 6/16 = 0.375.
struct DoublePlantRow {
  const char* name;
  const char* description;
  const char* longdesc;
  const char* bottom_texture;
  const char* top_texture;
  const char* inventory_image;
  int r, top_h;            // sixteenths
  bool grass_like;         // grass-coloured, wheat seed drop, cut by shears
  const char* shears_drop; // grass-like plants only
};

constexpr const char* kTallFlowerHelp = "This is a flower which occupies two blocks. It is mainly used for dye.";

// The rows live in a static vector because the on_place handlers keep references to them after
// registration. Nothing may add to or rebuild the vector later.
const std::vector<DoublePlantRow>& double_plant_rows() {
  static const std::vector<DoublePlantRow> rows = {
      {.name = "peony",
       .description = "Peony",
       .longdesc = kTallFlowerHelp,
       .bottom_texture = "vkt_flowers_double_plant_paeonia_bottom.png",
       .top_texture = "vkt_flowers_double_plant_paeonia_top.png",
       .inventory_image = "vkt_flowers_double_plant_paeonia_top.png",
       .r = 5, .top_h = 6, .grass_like = false, .shears_drop = nullptr},
      {.name = "rose_bush",
       .description = "Rose Bush",
       .longdesc = kTallFlowerHelp,
       .bottom_texture = "vkt_flowers_double_plant_rose_bottom.png",
       .top_texture = "vkt_flowers_double_plant_rose_top.png",
       .inventory_image = "vkt_flowers_double_plant_rose_top.png",
       .r = 5, .top_h = 1, .grass_like = false, .shears_drop = nullptr},
      {.name = "lilac",
       .description = "Lilac",
       .longdesc = kTallFlowerHelp,
       .bottom_texture = "vkt_flowers_double_plant_syringa_bottom.png",
       .top_texture = "vkt_flowers_double_plant_syringa_top.png",
       .inventory_image = "vkt_flowers_double_plant_syringa_top.png",
       .r = 5, .top_h = 6, .grass_like = false, .shears_drop = nullptr},
      {.name = "sunflower",
       .description = "Sunflower",
       .longdesc = kTallFlowerHelp,
       .bottom_texture = "vkt_flowers_double_plant_sunflower_bottom.png",
       .top_texture = "vkt_flowers_double_plant_sunflower_top.png^vkt_flowers_double_plant_sunflower_front.png",
       .inventory_image = "vkt_flowers_double_plant_sunflower_front.png",
       .r = 6, .top_h = 6, .grass_like = false, .shears_drop = nullptr},
      {.name = "double_grass",
       .description = "Double Tallgrass",
       .longdesc = "Double tallgrass is a variant of tall grass and occupies two blocks. It can be cut for wheat seeds.",
       .bottom_texture = "vkt_flowers_double_plant_grass_bottom.png",
       .top_texture = "vkt_flowers_double_plant_grass_top.png",
       .inventory_image = "vkt_flowers_double_plant_grass_inv.png",
       .r = 6, .top_h = 4, .grass_like = true, .shears_drop = "vkt_flowers:tallgrass 2"},
      {.name = "double_fern",
       .description = "Large Fern",
       .longdesc = "Large fern is a variant of fern and occupies two blocks. It can be cut for wheat seeds.",
       .bottom_texture = "vkt_flowers_double_plant_fern_bottom.png",
       .top_texture = "vkt_flowers_double_plant_fern_top.png",
       .inventory_image = "vkt_flowers_double_plant_fern_inv.png",
       .r = 5, .top_h = 5, .grass_like = true, .shears_drop = "vkt_flowers:fern 2"},
  };
  return rows;
}

// A square box around the middle of the cell, from the cell's floor up to `top`. With r = 5 it is
// 10 sixteenths wide.
Box box(int r, double top) { return {-r * kSixteenth, -0.5, -r * kSixteenth, r * kSixteenth, top, r * kSixteenth}; }

// A missing definition counts as not buildable, so callers may pass null.
bool buildable(const ItemDef* def) { return def && def->buildable_to; }

// Both cells must be buildable, the floor fit and the light good; both cells
// are asked for protection. One item is taken unless creative_mode is on.
ItemStack place_double_plant(Api& api, const DoublePlantRow& row, ItemStack stack, ObjectRef* placer,
                             const PointedThing& pt) {
  if (pt.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  const ItemRegistry& items = api.items();
  const auto pointed = world.get_node_or_nothing(pt.under);
  const ItemDef* pointed_def = registered_node(items, pointed);
  // The clicked node's own right-click goes first unless the placer sneaks; no plant is then
  // placed here.
  if (placer && !placer_sneaks(placer) && pointed_def && pointed_def->on_rightclick)
    return pointed_def->on_rightclick(pt.under, *pointed, placer, stack, pt);
  if (!pointed_def) return stack;
  // A replaceable node, such as another plant of this kind, gives up its own cell; otherwise the
  // plant goes to the cell in front of the face. The top half stands above the bottom one even
  // when a side face was clicked.
  const Pos bottom = pointed_def->buildable_to ? pt.under : pt.above;
  const Pos top = bottom + kUp;
  const ItemDef* bottom_def = registered_node(items, world.get_node_or_nothing(bottom));
  const ItemDef* floor = registered_node(items, world.get_node_or_nothing(bottom - kUp));
  // The floor is dereferenced below, so it must be known by then. top_def may still be null, since
  // buildable refuses that.
  if (!bottom_def || !floor) return stack;
  const ItemDef* top_def = registered_node(items, world.get_node_or_nothing(top));
  // All conditions for both cells are settled before the world changes, so a refusal leaves no
  // half plant and costs no item.
  if (!light_good(world, bottom) || !floor_fits(*floor, row.grass_like) || !buildable(bottom_def) ||
      !buildable(top_def))
    return stack;
  const std::string player = placer ? placer->player_name() : "";
  // The first protected cell is reported and stops the placing, so one attempt records at most one
  // violation.
  for (const Pos& cell : {bottom, top})
    if (world.is_protected(cell, player)) {
      world.record_protection_violation(cell, player);
      return stack;
    }
  const std::string name = std::string("vkt_flowers:") + row.name;
  // Grass-like plants take their palette colour from the floor. Both halves are set with the same
  // index so that they match; flowers have no palette and use 0.
  const uint8_t param2 = row.grass_like ? floor_palette_index(*floor) : 0;
  if (const ItemDef* plant = items.find(name); plant && !plant->sound.place.empty())
    api.effects().sound_play(SoundSpec{plant->sound.place.name, 1.0}, SoundParams{.pos = to_real(bottom)});
  // If the bottom cannot be set, neither the top nor the payment follows.
  if (!world.set_node(bottom, Node{name, 0, param2})) return stack;
  world.set_node(top, Node{name + "_top", 0, param2});
  if (!api.settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

// The after-destruct operation of one half: removes the other half at
// `other_offset` when this cell lost its half and the other still holds its
// own. The removal runs the other half's operation, which finds nothing to do.
std::function<void(Pos, const Node&)> remove_other_half(Api& api, std::string self, std::string other,
                                                        Pos other_offset) {
  // The names are moved into the closure because it outlives this call; api is held by reference
  // and must outlive the nodes.
  return [&api, self = std::move(self), other = std::move(other), other_offset](Pos pos, const Node&) {
    World& world = api.world();
    // The cell already holds its new content here. If that is the same half again, as when a peony
    // is placed on a peony, nothing was lost and the top must stay.
    if (world.get_node(pos).name == self) return;
    // The name test protects whatever else stands there. Example: once a peony's bottom is dug,
    // "peony_top" above it matches and is removed; its own operation then finds no peony below and
    // stops.
    if (world.get_node(pos + other_offset).name == other) world.remove_node(pos + other_offset);
  };
}

} // namespace

// Registers two nodes for each row. The bottom is completed first because the top copies its
// description, palette, groups and shears drop, and both are moved into the registry only at the
// end.
void register_double_plants(Api& api) {
  const Translator S{"vkt_flowers"};
  ItemRegistry& items = api.items();
  for (const DoublePlantRow& row : double_plant_rows()) {
    const std::string name = std::string("vkt_flowers:") + row.name, top_name = name + "_top";

    ItemDef bottom;
    bottom.name = name;
    bottom.description = S(row.description);
    plant_look(bottom, row.bottom_texture);
    bottom.inventory_image = bottom.wield_image = row.inventory_image;
    // Lets another node be placed straight into the plant's cell. place_double_plant depends on
    // this for putting one double plant in place of another.
    bottom.buildable_to = true;
    // Reaches the top of the cell, so the box meets the upper half's without a gap.
    bottom.selection_box = fixed_box(box(row.r, 0.5));
    bottom.groups = {{"flammable", 2},   {"non_mycelium_plant", 1}, {"attached_node", 1}, {"dig_by_water", 1},
                     {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}, {"plant", 1}, {"double_plant", 1},
                     {"deco_block", 1}};
    if (row.grass_like) {
      for (auto [g, r] : {std::pair{"place_flowerlike", 2}, {"handy", 1}, {"shearsy", 1}}) bottom.groups[g] = r;
      bottom.paramtype2 = ParamType2::color;
      bottom.palette = kGrassPalette;
      bottom.drop = wheat_seed_drop();
      // shears_drop is null in the flower rows, so it may be read only in this branch.
      bottom.custom["_vkt_shears_drop"] = Json::array({row.shears_drop});
    } else {
      for (auto [g, r] : {std::pair{"flower", 1}, {"place_flowerlike", 1}, {"dig_immediate", 3}}) bottom.groups[g] = r;
    }
    bottom.custom["_doc_items_longdesc"] = S(row.longdesc);
    bottom.custom["_doc_items_usagehelp"] = plant_usage_help();

    ItemDef top;
    top.name = top_name;
    top.description = bottom.description + " " + S("(Top Part)");
    plant_look(top, row.top_texture);
    top.buildable_to = true;
    // Ends at the plant's visible height instead of the cell's: 1/16 above the centre for the rose
    // bush, 6/16 for the peony.
    top.selection_box = fixed_box(box(row.r, row.top_h * kSixteenth));
    top.paramtype2 = bottom.paramtype2;
    top.palette = bottom.palette;
    // The upper half of a flower drops the plant's item, which is the bottom node, and not a
    // "_top" node. Grass-like plants drop by the wheat seed rule from either half.
    top.drop = row.grass_like ? wheat_seed_drop() : DropSpec::of(name);
    top.groups = bottom.groups;
    // The top stands on the other half and not on a floor. Its tie to the bottom is the
    // after_destruct pair below.
    top.groups.erase("attached_node");
    top.groups["not_in_creative_inventory"] = 1;
    // The rating tells the halves apart: 1 is the bottom, 2 the top.
    top.groups["double_plant"] = 2;
    if (row.grass_like) top.custom["_vkt_shears_drop"] = bottom.custom["_vkt_shears_drop"];
    // The top gets no help entry of its own; the alias at the end of the loop leads to the
    // bottom's entry.
    top.custom["_doc_items_create_entry"] = false;

    // Only the bottom gets the placing handler, since it is the item that players hold. The
    // captured row belongs to the static table, not to the loop.
    bottom.on_place = [&api, &row](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      return place_double_plant(api, row, std::move(stack), placer, pt);
    };
    // The two calls mirror each other: names swapped and offsets opposite. A mismatch would leave
    // one half standing.
    bottom.after_destruct = remove_other_half(api, name, top_name, kUp);
    top.after_destruct = remove_other_half(api, top_name, name, Pos{0, -1, 0});
    items.register_node(std::move(bottom));
    items.register_node(std::move(top));
    // The doc module may be absent, and the plants work without it.
    if (Doc* doc = find_doc(api)) doc->add_entry_alias("nodes", name, "nodes", top_name);
  }
}

} // namespace vk
