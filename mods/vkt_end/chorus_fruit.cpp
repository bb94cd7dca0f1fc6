// The chorus fruit: eaten through the game's eating routine, it moves the
// eater onto a random safe spot nearby.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/eating.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_end/vkt_end_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

constexpr int kAttempts = 16;
constexpr int kReach = 8;       // nodes from the player on each axis
constexpr int kScanDepth = 17;  // nodes scanned down from a drawn spot, the spot included

// Whether a player may stand inside the node: no liquid, no harm.
bool safe_to_stand_in(const ItemDef& def) {
  return def.liquidtype == LiquidType::none && def.damage_per_second <= 0;
}

} // namespace

ItemStack VktEnd::eat_chorus_fruit(ItemStack stack, ObjectRef* player, const PointedThing& pointed) {
  if (!player) return stack;
  if (pointed.type == PointedThing::Type::node && !placer_sneaks(player)) {
    const Node under = api_.world().get_node(pointed.under);
    const ItemDef* def = api_.items().find(under.name);
    if (def && def->on_rightclick) return def->on_rightclick(pointed.under, under, player, stack, pointed);
  }
  const int count_before = stack.count();
  ItemStack after = api_.eating().do_item_eat(0, "", stack, player, pointed);
  if (after.count() != count_before || after.name() != kChorusFruit ||
      api_.settings().get_bool("creative_mode", false))
    random_teleport(*player);
  return after;
}

bool VktEnd::random_teleport(ObjectRef& player) {
  const World& world = api_.world();
  const ItemRegistry& items = api_.items();
  SharedRandom& random = api_.random();
  const Vec3d at = player.pos();
  const int rx = int(std::floor(at.x + 0.5)), rz = int(std::floor(at.z + 0.5)), cy = int(std::ceil(at.y));
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int x = random.range(rx - kReach, rx + kReach);
    const int y = random.range(cy - kReach, cy + kReach);
    const int z = random.range(rz - kReach, rz + kReach);
    for (int g = y; g > y - kScanDepth; --g) {
      const Node node = world.get_node({x, g, z});
      const ItemDef* def = items.find(node.name);
      // Unloaded, unknown or the void: no ground below this spot.
      if (!def || !def->is_node() || node.name == "ignore" || node.name == "vkt_core:void") break;
      if (!def->walkable) continue;
      if (g + 2 > y || !safe_to_stand_in(world.def_at({x, g + 1, z})) ||
          !safe_to_stand_in(world.def_at({x, g + 2, z})))
        break;
      const Vec3d target{double(x), g + 0.5, double(z)};
      player.set_pos(target);
      api_.effects().sound_play(SoundSpec{"vkt_end_teleport", 0.8},
                                SoundParams{.pos = target, .max_hear_distance = 16});
      return true;
    }
  }
  return false;
}

} // namespace vk
