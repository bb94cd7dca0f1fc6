// Liquids meeting nodes: lava cooling against water, and the nodes that
// flowing water washes away or flowing lava burns up.
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_core/world_rules.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
constexpr double kHearing = 16;

void play_at(Api& api, const char* sound, const Pos& pos) {
  api.effects().sound_play({sound, 0.25}, {.pos = to_real(pos), .max_hear_distance = kHearing});
}

bool is_side(const Pos& d) { return d.y == 0 && std::abs(d.x) + std::abs(d.z) == 1; }

// Runs `action` once for each of the four side cells and the cell above that
// holds the liquid group flowing towards `pos`: the cell above always counts,
// a side cell when it holds a source or a flow still inside the liquid's range.
void liquid_flow_action(VktCore& core, const Pos& pos, const std::string& group,
                        const std::function<void(const Pos&)>& action) {
  static const Pos cells[5] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, kUp};
  World& world = core.api().world();
  const ItemRegistry& items = core.api().items();
  for (const Pos& d : cells) {
    std::optional<Node> node = world.get_node_or_nothing(pos + d);
    if (!node) continue;
    const ItemDef* def = items.find(node->name);
    if (!def || !def->is_node() || def->group(group) == 0) continue;
    const bool reaches = d == kUp || def->liquidtype == LiquidType::source ||
                         (def->liquidtype == LiquidType::flowing && node->param2 > 8 - def->liquid_range &&
                          node->param2 < 9);
    if (reaches) action(pos);
  }
}

// Removes the node and spills its drops for a dig without a tool around it.
void drop_attached_node(VktCore& core, const Pos& pos) {
  World& world = core.api().world();
  const Node node = world.get_node(pos);
  if (node.name == "air" || node.name == "ignore") return;
  const std::vector<ItemStack> drops = world.node_drops(node);
  world.remove_node(pos);
  SharedRandom& random = world.random();
  auto offset = [&random] { return random.uniform() * 0.5 - 0.25; };
  for (const ItemStack& stack : drops) {
    const Vec3d at = to_real(pos) + Vec3d{offset(), offset(), offset()};
    world.drop_item(at, stack);
  }
}

} // namespace

void cool_lava(VktCore& core, const Pos& pos, const Node& lava) {
  Api& api = core.api();
  World& world = api.world();
  const ItemRegistry& items = api.items();
  const ItemDef* lava_def = items.find(lava.name);
  // The kind of the lava as it was at the start: it may change below.
  const LiquidType kind = lava_def ? lava_def->liquidtype : LiquidType::none;
  const bool source = kind == LiquidType::source, flowing = kind == LiquidType::flowing;
  const FoundNodes water = world.find_nodes_in_area(pos - Pos{1, 1, 1}, pos + Pos{1, 1, 1}, {"group:water"});
  for (const Pos& w : water.positions) {
    const Pos d = w - pos;
    const ItemDef* water_def = items.find(world.get_node(w).name);
    const bool water_flows = water_def && water_def->liquidtype == LiquidType::flowing;
    Pos changed = pos;
    if (d == Pos{0, -1, 0}) {
      world.set_node(w, Node{"vkt_core:stone"});
      changed = w;
    } else if (flowing && is_side(d)) {
      world.set_node(pos, Node{"vkt_core:cobble"});
    } else if (source && (d == kUp || is_side(d))) {
      world.set_node(pos, Node{"vkt_core:obsidian"});
    } else if (flowing && water_flows && d == kUp) {
      world.set_node(pos, Node{"vkt_core:cobble"});
    } else {
      continue;
    }
    play_at(api, "fire_extinguish_flame", changed);
  }
}

void wash_away(VktCore& core, const Pos& pos) {
  liquid_flow_action(core, pos, "water", [&core](const Pos& p) { drop_attached_node(core, p); });
}

void destroy_by_lava_flow(VktCore& core, const Pos& pos) {
  liquid_flow_action(core, pos, "lava", [&core](const Pos& p) {
    World& world = core.api().world();
    // Each reaching flow hisses; the node itself goes only once.
    if (world.get_node(p).name != "air") world.remove_node(p);
    play_at(core.api(), "builtin_item_lava", p);
    world.check_for_falling(p);
  });
}

} // namespace vk
