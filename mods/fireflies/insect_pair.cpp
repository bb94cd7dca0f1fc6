/*
 * Builds the callbacks that keep an insect's node in step with the light. The first timer is
 * started from outside insect_timer(), by insect_place() or after terrain generation, and from
 * then on each run starts the next. The callbacks own their copies of the names but hold the Api
 * by reference, so it must outlive them.
 */
#include "mods/fireflies/insect_pair.h"

#include <algorithm>
#include <optional>

#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"

namespace vk {

namespace {

// The short first delay lets a new insect soon take the form its light calls for.
constexpr double kFirstRun = 1, kCycle = 30;

} // namespace

std::function<bool(Pos, double)> insect_timer(Api& api, InsectPair pair) {
  // The pair's content numbers, taken at the first run once both nodes are
  // registered, so that a run reads the cell without its name.
  struct Contents {
    content_t visible, hidden;
  };
  // Mutable, because the first run stores the content numbers in the callback itself.
  return [&api, pair = std::move(pair), contents = std::optional<Contents>()](Pos pos, double) mutable {
    World& world = api.world();
    if (!contents) contents = Contents{api.items().content_id(pair.visible), api.items().content_id(pair.hidden)};
    const content_t here = world.get_content(pos);
    // Without a light value the node stays as it is, but the timer is still restarted.
    if (const auto light = world.get_light(pos)) {
      const bool show = pair.shows(*light);
      // Both tests name the node expected in the cell, so some other node that has taken its place
      // is not overwritten.
      if ((here == contents->visible && !show) || (here == contents->hidden && show)) {
        const Node node = world.get_node(pos);
        // Swapping, unlike setting, runs no construct or destruct callbacks and keeps the cell's
        // metadata.
        world.swap_node(pos, Node{show ? pair.visible : pair.hidden, node.param1, node.param2});
      }
    }
    // Started explicitly, because returning true would repeat the delay just used, which is 1 s
    // after the first run.
    world.start_timer(pos, kCycle);
    return false;
  };
}

std::function<ItemStack(ItemStack, ObjectRef*, const PointedThing&)> insect_place(Api& api, std::string node) {
  return [&api, node = std::move(node)](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    if (pt.type != PointedThing::Type::node) return stack;
    World& world = api.world();
    const std::string player = placer ? placer->player_name() : "";
    const Pos target = pt.above;
    if (world.is_protected(target, player) || world.is_protected(pt.under, player)) return stack;
    if (world.get_node(target).name != "air") return stack;
    if (!world.set_node(target, Node{node, 0, 0})) return stack;
    world.start_timer(target, kFirstRun);
    // Taken only once the node is set, so a failed placement costs nothing.
    stack.take(1);
    return stack;
  };
}

void start_timers_at_notices(Api& api, const std::vector<std::pair<std::string, int>>& decorations_above,
                             std::vector<std::string> insects) {
  std::vector<std::pair<uint32_t, int>> ids;
  // Ids are looked up once, here; a decoration not registered by now is left out and its insects
  // get no timer.
  for (const auto& [name, above] : decorations_above)
    if (auto id = api.mapgen().registry.decoration_id(name)) ids.emplace_back(*id, above);
  api.mapgen().register_on_generated([&api, ids, insects = std::move(insects)](const Pos&, const Pos&, uint64_t) {
    World& world = api.world();
    const auto& noticed = api.mapgen().notices().decoration;
    for (const auto& [id, above] : ids) {
      auto it = noticed.find(id);
      if (it == noticed.end()) continue;
      for (const Pos& ground : it->second) {
        const Pos cell = ground + Pos{0, above, 0};
        // Only where an insect stands: a later decoration may have replaced it.
        if (std::find(insects.begin(), insects.end(), world.get_node(cell).name) != insects.end())
          world.start_timer(cell, kFirstRun);
      }
    }
  });
}

} // namespace vk
