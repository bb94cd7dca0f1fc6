// Cactus and sugar cane columns: their growth, and the sugar cane that falls
// when the node it stands on is dug.
#include <string>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_core/world_rules.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
constexpr int kTallest = 3;
const char* const kCactus = "vkt_core:cactus";
const char* const kReeds = "vkt_core:reeds";

// How many nodes named `name` stand in a row upward from `pos`, counting at most `limit`.
int column_height(const World& world, Pos pos, const std::string& name, int limit) {
  int height = 0;
  while (height < limit && world.get_node(pos).name == name) {
    ++height;
    pos += kUp;
  }
  return height;
}

// Adds one node on top of a column shorter than kTallest when air is there.
void grow_column(World& world, const Pos& base, const std::string& name, int count_limit) {
  const int height = column_height(world, base, name, count_limit);
  const Pos top = base + Pos{0, height, 0};
  if (height < kTallest && world.get_node(top).name == "air") world.set_node(top, Node{name});
}

} // namespace

void VktCore::grow_cactus(const Pos& pos, const Node&) {
  World& world = api_.world();
  // Only the lowest cactus, the one on sand, grows its column.
  if (api_.items().group_rating(world.get_node(pos - kUp).name, "sand") == 0) return;
  grow_column(world, pos, kCactus, 4);
}

void VktCore::grow_reeds(const Pos& pos, const Node&) {
  World& world = api_.world();
  const Pos soil = pos - kUp;
  if (api_.items().group_rating(world.get_node(soil).name, "soil_sugarcane") == 0) return;
  // Growing asks less than placing: water anywhere around the soil will do.
  if (!world.find_node_near(soil, 1, {"group:water", "group:frosted_ice"})) return;
  grow_column(world, pos, kReeds, kTallest);
}

void drop_cane_column(VktCore& core, const Pos& dug) {
  World& world = core.api().world();
  for (Pos p = dug + kUp; world.get_node(p).name == kReeds; p += kUp) {
    world.remove_node(p);
    world.drop_item(to_real(p), ItemStack(kReeds));
  }
}

} // namespace vk
