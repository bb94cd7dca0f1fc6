/*
 * Turns a click with a stack of top snow into a placed node and returns the stack the placer is
 * left with. The clicked node's own right-click operation goes first unless the placer sneaks;
 * then the target cell decides between thickening the snow there and laying new snow on solid
 * ground. Both ways place through the vkt_util table, and the sound is played only when that
 * placement reports a position.
 */
#include "mods/vkt_core/top_snow.h"

#include <algorithm>
#include <string>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

void play_snow_place(Api& api, const Pos& at) {
  SimpleSound s = VktSounds::make(VktSounds::Preset::snow).place;
  if (!s.empty()) api.effects().sound_play(SoundSpec{s.name, s.gain}, SoundParams{.pos = to_real(at)});
}

int rating(const ItemRegistry& items, const std::string& name, const std::string& group) {
  const ItemDef* def = items.find(name);
  return def ? def->group(group) : 0; // a node without a definition rates nothing
}

} // namespace

ItemStack place_top_snow(VktCore& core, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::node) return stack;
  Api& api = core.api();
  World& world = api.world();
  const ItemRegistry& items = api.items();
  VktUtil* util = api.modules().table<VktUtil>("vkt_util");
  if (!util) return stack;

  const Node under = world.get_node(pt.under);
  const ItemDef* under_def = items.find(under.name);
  if (under_def && under_def->on_rightclick && !placer_sneaks(placer))
    return under_def->on_rightclick(pt.under, under, placer, stack, pt);

  // A node that can be built into is itself the target; otherwise the target is the cell in front
  // of the clicked face.
  const Pos target = under_def && under_def->buildable_to ? pt.under : pt.above;
  const Pos below = target - Pos{0, 1, 0};
  if (int lying = rating(items, world.get_node(target).name, "top_snow")) {
    // A held item without a rating still adds one level. Holding level 2 over level 3 gives
    // snow_5, while 6 over 5 is capped at snow_8.
    const int held = std::max(1, rating(items, stack.name(), "top_snow"));
    const std::string held_name = stack.name();
    ItemStack thicker = stack;
    thicker.set_name("vkt_core:snow_" + std::to_string(std::min(8, held + lying)));
    NodePlacement placed = util->place_node(thicker, placer, pt);
    if (placed.pos) play_snow_place(api, below);
    // The placer keeps the held kind; an emptied stack stays empty.
    if (!placed.stack.empty()) placed.stack.set_name(held_name);
    return placed.stack;
  }
  if (rating(items, world.get_node(below).name, "solid") == 0) return stack;
  NodePlacement placed = util->place_node(stack, placer, pt);
  if (placed.pos) play_snow_place(api, below);
  return placed.stack;
}

} // namespace vk
