// Where vines hold, how they grow and when they fall.
#include <optional>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

const char* const kVine = "vkt_core:vine";

// The step from a wall-mounted node to the node it hangs on; none for a
// value no wall mounting has (old worlds or other modules may store any).
std::optional<Pos> wallmounted_to_dir(uint8_t param2) {
  static const Pos dirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  if (param2 >= 6) return std::nullopt;
  return dirs[param2];
}

bool is_regular(const NodeBox& box) { return box.type == "regular"; }

} // namespace

bool VktCore::supports_vines(const std::string& node_name) const {
  const ItemDef* def = api_.items().find(node_name);
  return def && def->is_node() && def->walkable && is_regular(def->node_box) && is_regular(def->collision_box);
}

bool VktCore::check_vines_supported(const Pos& pos, const Node& vine) const {
  std::optional<Pos> dir = wallmounted_to_dir(vine.param2);
  // A mounting we cannot read is taken as held: nothing is removed on a guess.
  if (!dir) return true;
  World& world = api_.world();
  Node wall = world.get_node(pos + *dir);
  if (wall.name == "ignore" || supports_vines(wall.name)) return true;
  if (dir->y != 0) return false;
  Node above = world.get_node(pos + Pos{0, 1, 0});
  return above.name == "ignore" || (above.name == kVine && above.param2 == vine.param2);
}

void VktCore::vines_decay(const Pos& pos, const Node& vine) {
  if (check_vines_supported(pos, vine)) return;
  World& world = api_.world();
  world.remove_node(pos);
  world.check_for_falling(pos);
}

void VktCore::vines_growth(const Pos& pos, const Node& vine) {
  World& world = api_.world();
  if (!check_vines_supported(pos, vine)) {
    world.remove_node(pos);
    world.check_for_falling(pos);
    return;
  }
  std::optional<Pos> wall = wallmounted_to_dir(vine.param2);
  if (!wall) return;
  static const Pos steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  SharedRandom& random = world.random();
  const Pos step = steps[random.range(0, 5)];
  const Pos target = pos + step;
  auto air_at = [&](const Pos& p) { return world.get_node(p).name == "air"; };
  auto grow = [&] { world.set_node(target, Node{kVine, 0, vine.param2}); };
  if (step.y < 0) {
    if (random.range(1, 2) == 1 && air_at(target)) grow();
    return;
  }
  auto crowded = [&] {
    FoundNodes near = world.find_nodes_in_area(pos - Pos{4, 1, 4}, pos + Pos{4, 1, 4}, {kVine});
    return near.positions.size() >= 5;
  };
  if (crowded()) return;
  auto wall_holds = [&] { return supports_vines(world.get_node(target + *wall).name); };
  if (step.y > 0) {
    if (random.range(1, 2) == 1 && air_at(target) && wall_holds()) grow();
    return;
  }
  if (step != *wall && air_at(target) && wall_holds()) grow();
}

} // namespace vk
