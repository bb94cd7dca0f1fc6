// The eight flowers of `datas`, the two mushrooms, the water lily with its
// place operation, and the old names that lead to them.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/players/chat.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"
#include "mods/flowers/flowers_parts.h"
#include "mods/flowers/flowers_table.h"

namespace vk {

namespace {

using base_catalogue::fixed_box;

// One sixteenth of a node. Boxes run from -0.5 to 0.5 around the node's centre, so a top of 5 * k
// lies at 0.3125, 13 sixteenths above the floor of the cell.
constexpr double k = 1.0 / 16;

// Unlike FlowerData, the name is the full node name with its prefix. hunger_points may be
// negative: the red mushroom has -5, the brown one 1.
struct MushroomRow {
  const char* name;
  const char* description;
  Groups groups;
  Box selection_box;
  int hunger_points;
};

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid.
const std::vector<MushroomRow>& mushroom_rows() {
  static const std::vector<MushroomRow> rows = {
      {"flowers:mushroom_red", "Red Mushroom", {{"snappy", 3}, {"attached_node", 1}, {"flammable", 1}},
       {-4 * k, -0.5, -4 * k, 4 * k, -1 * k, 4 * k}, -5},
      {"flowers:mushroom_brown", "Brown Mushroom",
       {{"food_mushroom", 1}, {"snappy", 3}, {"attached_node", 1}, {"flammable", 1}},
       {-3 * k, -0.5, -3 * k, 3 * k, -2 * k, 3 * k}, 1},
  };
  return rows;
}

// Sets the look and behaviour shared by flowers and mushrooms. Being buildable_to, these plants
// give way to a node placed on them, and a lily can take their cell too. Name, groups and
// selection box are left to the caller.
void plant_images(ItemDef& d, const std::string& image) {
  d.drawtype = DrawType::plantlike;
  d.tiles = {image};
  d.inventory_image = d.wield_image = image;
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.walkable = false;
  d.buildable_to = true;
  d.sound = base_sounds::node_sound_leaves_defaults();
}

// The lily goes onto a water source (either family's), into the cell in
// front of the clicked face when that cell can be built into.
ItemStack place_waterlily(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  // Each early return hands back the stack uncounted, so a refused placement costs no item.
  if (pt.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  // Without a placer the name is empty; the protection test still runs with it, but no chat
  // message is sent.
  const std::string name = placer ? placer->player_name() : "";
  auto under = world.get_node_or_nothing(pt.under);
  // A position without a node and a node name without a definition both end in a null def.
  const ItemDef* def = under ? api.items().find(under->name) : nullptr;
  if (!def) return stack;
  // The pointed node's click goes first, even for a sneaking player.
  if (def->on_rightclick) return def->on_rightclick(pt.under, *under, placer, stack, pt);
  // Flowing water fails the first test, and a source of another liquid, with no "water" group,
  // fails the second.
  if (def->liquidtype != LiquidType::source || def->group("water") == 0) return stack;
  const Pos target = pt.above;
  // Protection is tested where the lily would go, not at the water that was clicked. The violation
  // is recorded even when there is no name to send a message to.
  if (world.is_protected(target, name)) {
    if (!name.empty()) api.chat().send_player(name, "Node is protected");
    world.record_protection_violation(target, name);
    return stack;
  }
  auto front = world.get_node_or_nothing(target);
  const ItemDef* front_def = front ? api.items().find(front->name) : nullptr;
  if (!front_def || !front_def->buildable_to) return stack; // never over a chest or a wall
  // The last field turns the lily to one of four random facings. If the node can't be set, the
  // function returns before an item is taken.
  if (!world.set_node(target, Node{"flowers:waterlily", 0, uint8_t(api.random().range(0, 3))})) return stack;
  // Reached only after the lily stands, so one item is paid for one lily, and none in creative
  // mode.
  if (!creative_enabled_for(api.modules(), name)) stack.take(1);
  return stack;
}

} // namespace

// Names have no prefix, since register_flowers builds both "flowers:rose" and "flowers_rose.png"
// from "rose". Each row carries its colour group alone; the common groups are added there as well.
std::vector<FlowerData> base_flower_datas() {
  return {
      {"rose", "Red Rose", {-2 * k, -0.5, -2 * k, 2 * k, 5 * k, 2 * k}, {{"color_red", 1}}},
      {"tulip", "Orange Tulip", {-2 * k, -0.5, -2 * k, 2 * k, 3 * k, 2 * k}, {{"color_orange", 1}}},
      {"dandelion_yellow", "Yellow Dandelion", {-4 * k, -0.5, -4 * k, 4 * k, -2 * k, 4 * k}, {{"color_yellow", 1}}},
      {"chrysanthemum_green", "Green Chrysanthemum", {-4 * k, -0.5, -4 * k, 4 * k, -1 * k, 4 * k},
       {{"color_green", 1}}},
      {"geranium", "Blue Geranium", {-2 * k, -0.5, -2 * k, 2 * k, 2 * k, 2 * k}, {{"color_blue", 1}}},
      {"viola", "Viola", {-5 * k, -0.5, -5 * k, 5 * k, -1 * k, 5 * k}, {{"color_violet", 1}}},
      {"dandelion_white", "White Dandelion", {-5 * k, -0.5, -5 * k, 5 * k, -2 * k, 5 * k}, {{"color_white", 1}}},
      {"tulip_black", "Black Tulip", {-2 * k, -0.5, -2 * k, 2 * k, 3 * k, 2 * k}, {{"color_black", 1}}},
  };
}

void register_flowers(Api& api, const FlowersTable& flowers) {
  for (const FlowerData& f : flowers.datas) {
    ItemDef d;
    d.name = "flowers:" + f.name;
    d.description = f.description;
    plant_images(d, "flowers_" + f.name + ".png");
    d.waving = 1;
    d.selection_box = fixed_box(f.selection_box);
    // Works on a copy, so the groups added below don't show up in flowers.datas.
    d.groups = f.groups;
    // "flora" is the group the "Flower spread" rule looks for and counts, so a flower without it
    // would neither spread nor hold back others.
    for (const char* g : {"flower", "flora", "attached_node"}) d.groups[g] = 1;
    d.groups["flammable"] = 1;
    d.groups["snappy"] = 3;
    api.items().register_node(std::move(d));
  }
}

void register_mushrooms(Api& api) {
  for (const MushroomRow& m : mushroom_rows()) {
    ItemDef d;
    d.name = m.name;
    d.description = m.description;
    // Swaps the 8 characters of "flowers:" for "flowers_", so "flowers:mushroom_red" gives
    // "flowers_mushroom_red.png". A row with a prefix of another length would get a wrong file
    // name.
    plant_images(d, std::string(m.name).replace(0, 8, "flowers_") + ".png");
    // The rows have no "flora" group, which keeps mushrooms out of the flower rule; their own rule
    // finds them by name.
    d.groups = m.groups;
    d.selection_box = fixed_box(m.selection_box);
    // The eating function is made once per mushroom and held by the handler, which therefore needs
    // neither the row nor api later.
    d.on_use = [eat = api.eating().item_eat(m.hunger_points)](ItemStack stack, ObjectRef* user,
                                                               const PointedThing& pointed) {
      return std::optional<ItemStack>(eat(std::move(stack), user, pointed));
    };
    api.items().register_node(std::move(d));
  }
}

void register_waterlily(Api& api) {
  ItemDef d;
  d.name = "flowers:waterlily";
  d.description = "Waterlily";
  d.drawtype = DrawType::nodebox;
  // A sheet 1/64 of a node thick, from -31/64 to -30/64, just above the floor of its cell.
  d.node_box = fixed_box({-0.5, -31.0 / 64, -0.5, 0.5, -15.0 / 32, 0.5});
  d.selection_box = fixed_box({-7 * k, -0.5, -7 * k, 7 * k, -15.0 / 32, 7 * k});
  d.tiles = {"flowers_waterlily.png", "flowers_waterlily_bottom.png"};
  d.inventory_image = d.wield_image = "flowers_waterlily.png";
  d.paramtype = ParamType::light;
  d.paramtype2 = ParamType2::facedir;
  // Lets the item point at water; otherwise the click would pass through the surface and
  // place_waterlily would not see a source.
  d.liquids_pointable = true;
  d.walkable = false;
  d.buildable_to = true;
  d.floodable = true;
  // No "flora" here, so the flower rule passes lilies by.
  d.groups = {{"snappy", 3}, {"flower", 1}, {"flammable", 1}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  d.node_placement_prediction = "";
  d.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    return place_waterlily(api, std::move(stack), placer, pt);
  };
  api.items().register_node(std::move(d));
}

// Maps names such as "flowers:flower_rose" to "flowers:rose". Green chrysanthemum and black tulip
// get no alias.
void register_flower_aliases(Api& api) {
  for (const char* f : {"rose", "tulip", "dandelion_yellow", "geranium", "viola", "dandelion_white"})
    api.items().register_alias(std::string("flowers:flower_") + f, std::string("flowers:") + f);
}

// Three old names lead to each mushroom: for brown these are "flowers:mushroom_spores_brown",
// "flowers:mushroom_fertile_brown" and "mushroom:brown_natural".
void register_mushroom_aliases(Api& api) {
  for (const char* colour : {"brown", "red"}) {
    const std::string c = colour, to = "flowers:mushroom_" + c;
    for (const std::string& from : {"flowers:mushroom_spores_" + c, "flowers:mushroom_fertile_" + c,
                                    "mushroom:" + c + "_natural"})
      api.items().register_alias(from, to);
  }
}

} // namespace vk
