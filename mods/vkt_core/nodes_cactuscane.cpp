// Cactus and sugar cane, and where each of them may be placed.
#include <string>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_core/block_row.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;
using Verdict = std::pair<bool, std::optional<uint8_t>>;

// Registers the cactus and the sugar cane and decides where each may be placed. The load function
// builds a definition, gives it its shape and hands a placing rule to the plant helper of
// vkt_util, whose table must already be there. A rule receives the target position, reads the node
// below it and, for cane, the nodes beside that soil, then answers a Verdict whose first part is
// the permission and whose second part stays empty. Nothing is remembered between calls; the world
// is read anew each time.
constexpr Pos kUp{0, 1, 0};
constexpr double kSixteenth = 1.0 / 16;

NodeBox fixed_box(std::vector<Box> boxes) {
  NodeBox box;
  box.type = "fixed";
  box.fixed = std::move(boxes);
  return box;
}

// On another cactus or on sand of either family.
Verdict cactus_may_stand(VktCore& core, const Pos& place_at) {
  // Nothing comes back when the node cannot be read, and placing is then refused.
  std::optional<Node> below = core.api().world().get_node_or_nothing(place_at - kUp);
  if (!below) return {false, std::nullopt};
  // The sand rating has to be exactly 1, so a node rated 2 is refused, whereas cane_may_stand
  // accepts ratings other than 0. Cactus is matched by name, which lets a column be built upward.
  const bool allowed =
      below->name == "vkt_core:cactus" || core.api().items().group_rating(below->name, "sand") == 1;
  return {allowed, std::nullopt};
}

// On another cane, or on a sugar cane soil with water or frosted ice on one of its four sides.
Verdict cane_may_stand(VktCore& core, const Pos& place_at) {
  World& world = core.api().world();
  const ItemRegistry& items = core.api().items();
  const Pos soil = place_at - kUp;
  std::optional<Node> soil_node = world.get_node_or_nothing(soil);
  if (!soil_node) return {false, std::nullopt};
  // Has to come before the soil test: cane is accepted on cane without looking for water, so only
  // the lowest one of a column is checked for it.
  if (soil_node->name == "vkt_core:reeds") return {true, std::nullopt};
  if (items.group_rating(soil_node->name, "soil_sugarcane") == 0) return {false, std::nullopt};
  static const Pos sides[4] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
  // Looks beside the soil, not beside the cane: for a cane at (10, 5, 10) the soil is (10, 4, 10)
  // and the first side tried is (10, 4, 11). Diagonals do not count, one match is enough, and a
  // side that cannot be read is passed over.
  for (const Pos& d : sides) {
    std::optional<Node> n = world.get_node_or_nothing(soil + d);
    if (n && (items.group_rating(n->name, "water") != 0 || items.group_rating(n->name, "frosted_ice") != 0))
      return {true, std::nullopt};
  }
  return {false, std::nullopt};
}

void add_cactus_shape(ItemDef& def) {
  // 7/16 is 0.4375, so the body is 14/16 wide and stays 1/16 inside the node on each side.
  const double body = 7 * kSixteenth;
  def.drawtype = DrawType::nodebox;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  // The body and, on each of its sides, a plane of spikes as wide as the node.
  def.node_box = fixed_box({{-body, -0.5, -body, body, 0.5, body},
                            {-0.5, -0.5, -body, 0.5, 0.5, -body},
                            {-0.5, -0.5, body, 0.5, 0.5, body},
                            {-body, -0.5, -0.5, -body, 0.5, 0.5},
                            {body, -0.5, -0.5, body, 0.5, 0.5}});
  // Ends at 0.4375 instead of 0.5, so whatever stands on a cactus sinks 1/16 into the drawn body.
  // The selection box keeps the full height.
  def.collision_box = fixed_box({{-body, -0.5, -body, body, 0.5 - kSixteenth, body}});
  def.selection_box = fixed_box({{-body, -0.5, -body, body, 0.5, body}});
}

void add_cane_shape(ItemDef& def) {
  def.drawtype = DrawType::plantlike;
  def.paramtype = ParamType::light;
  // Players pass through the cane, so it gets no collision box; the selection box, 12/16 wide, is
  // there for pointing.
  def.walkable = false;
  def.inventory_image = def.wield_image = "vkt_core_reeds.png";
  const double half = 6 * kSixteenth;
  def.selection_box = fixed_box({{-half, -0.5, -half, half, 0.5, half}});
}

} // namespace

void load_vkt_core_nodes_cactuscane(VktCore& core) {
  Api& api = core.api();
  VktUtil* util = api.modules().table<VktUtil>("vkt_util");
  // Both on_place assignments below call through util, so a missing table has to stop the loading
  // here.
  if (!util) api.modules().fatal("vkt_core needs the placement helpers of vkt_util loaded before it");
  ItemRegistry& items = api.items();

  ItemDef cactus = make_block(
      core,
      {"cactus", "Cactus",
       {{"handy", 1}, {"attached_node", 1}, {"plant", 1}, {"deco_block", 1}, {"dig_by_piston", 1},
        {"enderman_takable", 1}},
       0.4, 2, {}, P::wood,
       {"vkt_core_cactus_top.png", "vkt_core_cactus_bottom.png", "vkt_core_cactus_side.png"},
       "This is a piece of cactus commonly found in dry areas, especially deserts. Over time, cacti grow up to "
       "3 blocks high on sand or red sand. A cactus breaks when the block below it goes."});
  cactus.custom["_doc_items_usagehelp"] =
      core.S("A cactus can only be placed on top of another cactus or of any sand.");
  add_cactus_shape(cactus);
  // The rule holds a reference to core, so core must outlive the registered node.
  cactus.on_place = util->generate_on_place_plant_function(
      [&core](const Pos& place_at, const Node&, const ItemStack&) { return cactus_may_stand(core, place_at); });
  // Moves the definition away, so its fields must be complete before this line.
  items.register_node(std::move(cactus));

  ItemDef reeds = make_block(
      core,
      {"reeds", "Sugar Canes",
       {{"dig_immediate", 3}, {"craftitem", 1}, {"deco_block", 1}, {"plant", 1}, {"non_mycelium_plant", 1},
        {"dig_by_piston", 1}},
       0, 0, {}, P::leaves, {"default_papyrus.png"},
       "Sugar canes are a plant which has some uses in crafting. Sugar canes grow slowly on sand, dirt, podzol "
       "and grass blocks next to water or frosted ice, up to 3 blocks high."});
  reeds.custom["_doc_items_usagehelp"] = core.S(
      "Sugar canes can only be placed on top of other sugar canes, or on sand, dirt, podzol or a grass block "
      "with water or frosted ice directly beside it. When the block below a sugar cane goes, all the sugar canes "
      "above it break, too.");
  add_cane_shape(reeds);
  reeds.on_place = util->generate_on_place_plant_function(
      [&core](const Pos& place_at, const Node&, const ItemStack&) { return cane_may_stand(core, place_at); });
  items.register_node(std::move(reeds));
}

} // namespace vk
