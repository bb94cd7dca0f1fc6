// Ladders and vines: where they may be placed, and vines that take the
// hanging vines below them along when they are dug.
#include <string>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_core/block_row.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;

constexpr Pos kUp{0, 1, 0};
const char* const kVine = "vkt_core:vine";

// Nodes a ladder never hangs on, whatever their shape.
bool refuses_ladders(const ItemDef& def) {
  static const char* const groups[] = {"glass", "leaves", "slab"};
  for (const char* g : groups)
    if (def.groups.count(g)) return true;
  static const char* const names[] = {"vkt_core:ladder", "vkt_core:ice", "vkt_nether:glowstone",
                                      "vkt_ocean:sea_lantern"};
  for (const char* n : names)
    if (def.name == n) return true;
  return false;
}

// The first steps of a climbing node's place operation: nothing pointed, an
// unknown pointed node or one that `refuses` (tested first) gives the stack
// back, and a pointed node with a right-click takes the click unless the
// placer sneaks. Answers the stack to return, or nothing to go on placing.
std::optional<ItemStack> pointed_node_answer(VktCore& core, const ItemStack& stack, ObjectRef* placer,
                                             const PointedThing& pt, bool (*refuses)(const ItemDef&)) {
  if (pt.type != PointedThing::Type::node) return stack;
  const Node under = core.api().world().get_node(pt.under);
  const ItemDef* def = core.api().items().find(under.name);
  if (!def) return stack;
  if (refuses && refuses(*def)) return stack;
  if (def->on_rightclick && !placer_sneaks(placer)) return def->on_rightclick(pt.under, under, placer, stack, pt);
  return std::nullopt;
}

// Places on a side face only, with the place sound when a node was placed.
ItemStack place_on_side(VktCore& core, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  if (pt.under.y != pt.above.y) return stack;
  const ItemDef* item = core.api().items().find(stack.name());
  NodePlacement placed = core.api().actions().item_place_node(std::move(stack), placer, pt);
  if (placed.pos && item && !item->sound.place.empty())
    core.api().effects().sound_play({item->sound.place.name, 1.0}, {.pos = to_real(pt.above)});
  return placed.stack;
}

// Digs the vine and then, one after the other, each vine below it that no
// longer holds. A loop, not nested digs: downward growth has no limit, so a
// chain may be very long.
bool dig_vines(VktCore& core, Pos pos, Node node, ObjectRef* digger) {
  World& world = core.api().world();
  Actions& actions = core.api().actions();
  bool dug_any = false;
  for (;;) {
    const Pos below = pos - kUp;
    const Node under = world.get_node(below);
    if (!actions.node_dig(pos, node, digger)) return dug_any;
    dug_any = true;
    if (under.name != kVine || core.check_vines_supported(below, under)) return true;
    pos = below;
    node = under;
  }
}

NodeBox wallmounted_plate() {
  NodeBox box;
  box.type = "wallmounted";
  const double face = -0.5 + 1.0 / 16;
  box.wall_side = {{-0.5, -0.5, -0.5, face, 0.5, 0.5}};
  return box;
}

void add_climbing_fields(ItemDef& def, const std::string& texture) {
  def.drawtype = DrawType::signlike;
  def.tiles = {texture};
  def.inventory_image = def.wield_image = texture;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.paramtype2 = ParamType2::wallmounted;
  def.climbable = true;
  def.on_rotate = [](Pos, const Node&, ObjectRef*, uint8_t) { return false; };
}

} // namespace

void load_vkt_core_nodes_climb(VktCore& core) {
  ItemRegistry& items = core.api().items();

  ItemDef ladder = make_block(
      core,
      {"ladder", "Ladder",
       {{"handy", 1}, {"axey", 1}, {"attached_node", 1}, {"deco_block", 1}, {"dig_by_piston", 1}}, 0.4, 2, {},
       P::wood, {}, "A piece of ladder which allows you to climb vertically. Ladders can be placed on the side of most "
       "blocks, but not on glass, leaves, ice, slabs, glowstone, sea lanterns or other ladders.",
       Help::own, false, false});
  add_climbing_fields(ladder, "default_ladder.png");
  ladder.node_box = ladder.selection_box = wallmounted_plate();
  ladder.on_place = [&core](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    if (auto answer = pointed_node_answer(core, stack, placer, pt, refuses_ladders)) return *answer;
    return place_on_side(core, std::move(stack), placer, pt);
  };
  items.register_node(std::move(ladder));

  ItemDef vine = make_block(
      core,
      {"vine", "Vines",
       {{"handy", 1}, {"axey", 1}, {"shearsy", 1}, {"swordy", 1}, {"flammable", 2}, {"deco_block", 1},
        {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}},
       0.2, 1, DropSpec::nothing(), P::leaves, {},
       "Vines are climbable blocks which can be placed on the sides of solid full-cube blocks. Vines very slowly "
       "grow upwards and downwards."});
  add_climbing_fields(vine, "vkt_core_vine.png");
  vine.walkable = false;
  vine.buildable_to = true;
  vine.selection_box.type = "wallmounted";
  vine.custom["_vkt_shears_drop"] = true;
  vine.on_place = [&core](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    if (auto answer = pointed_node_answer(core, stack, placer, pt, nullptr)) return *answer;
    if (!core.supports_vines(core.api().world().get_node(pt.under).name)) return stack;
    return place_on_side(core, std::move(stack), placer, pt);
  };
  vine.on_dig = [&core](Pos pos, const Node& node, ObjectRef* digger) { return dig_vines(core, pos, node, digger); };
  items.register_node(std::move(vine));
}

} // namespace vk
