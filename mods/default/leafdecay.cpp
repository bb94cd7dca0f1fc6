/*
 * Makes leaves disappear some seconds after a trunk near them is gone. Registration hooks handlers
 * into nodes that already exist: destroying a trunk starts timers on the leaves around it, and a
 * leaf's timer runs the decay check. The world holds the state between these steps: a nonzero
 * param2 exempts a leaf, and a running node timer shows it is already scheduled.
 */
#include "mods/default/leafdecay.h"

#include <algorithm>
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {

// Timer lengths 2.0 to 12.0 s in steps of 0.1 s spread one tree's decay out.
constexpr int kMinTenths = 20, kMaxTenths = 120;

// Searches a cube centred on the trunk, so radius 3 covers 7 x 7 x 7 nodes.
void start_leaf_timers(Api& api, const LeafDecayDef& def, Pos trunk) {
  World& world = api.world();
  const Pos r{def.radius, def.radius, def.radius};
  for (const Pos& p : world.find_nodes_in_area(trunk - r, trunk + r, def.leaves).positions) {
    if (world.get_node(p).param2 != 0) continue; // placed by a player
    // Without this check, felling a second trunk nearby would draw a new delay for leaves already
    // waiting.
    if (world.get_timer(p)) continue;            // already counting down
    world.start_timer(p, api.random().range(kMinTenths, kMaxTenths) / 10.0);
  }
}

void decay(Api& api, const LeafDecayDef& def, Pos leaf) {
  World& world = api.world();
  if (world.find_node_near(leaf, def.radius, def.trunks)) return; // still held: idle until another trunk goes
  // The drops are worked out while the leaf still stands, because the lookup reads the node from
  // the world.
  for (const ItemStack& item : world.node_drops(world.get_node(leaf))) {
    const bool is_leaf = std::find(def.leaves.begin(), def.leaves.end(), item.name()) != def.leaves.end();
    // Items from the leaves list, apples included, need a nonzero leafdecay_drop rating to fall;
    // anything else is always dropped.
    if (is_leaf && api.items().group_rating(item.name(), "leafdecay_drop") == 0) continue;
    SharedRandom& rng = api.random();
    const Vec3d offset{rng.uniform() - 0.5, rng.uniform() - 0.5, rng.uniform() - 0.5};
    world.drop_item(to_real(leaf) + offset, item);
  }
  world.remove_node(leaf);
  world.check_for_falling(leaf);
}

} // namespace

void DefaultTable::register_leafdecay(const LeafDecayDef& def) {
  if (def.trunks.empty() || def.leaves.empty() || def.radius <= 0)
    api.modules().fatal("register_leafdecay needs trunks, leaves and a radius");
  ItemRegistry& items = api.items();
  for (const auto* names : {&def.trunks, &def.leaves})
    for (const std::string& name : *names)
      if (!items.registered(name)) api.modules().fatal("register_leafdecay: node \"" + name + "\" is not registered");
  // The handlers outlive this call and the caller's definition, so they share one copy of it.
  auto record = std::make_shared<const LeafDecayDef>(def);
  Api& a = api;
  for (const std::string& trunk : def.trunks)
    items.override_item(trunk, [&a, record](ItemDef& d) {
      // Assigning replaces an earlier handler, so a trunk named in two registrations follows the
      // later one.
      d.after_destruct = [&a, record](Pos p, const Node&) { start_leaf_timers(a, *record, p); };
    });
  for (const std::string& leaf : def.leaves)
    items.override_item(leaf, [&a, record](ItemDef& d) {
      d.on_timer = [&a, record](Pos p, double) {
        decay(a, *record, p);
        return false; // one-shot
      };
    });
}

// The nonzero param2 set here is what start_leaf_timers skips. Sneaking, or a placer that is null
// or no player, leaves the node as placed.
bool DefaultTable::after_place_leaves(Pos pos, ObjectRef* placer, ItemStack&, const PointedThing&) const {
  const auto* player = dynamic_cast<const Player*>(placer);
  if (!player || player->controls().sneak) return false;
  Node node = api.world().get_node(pos);
  node.param2 = 1;
  api.world().set_node(pos, node);
  return false;
}

void register_base_leafdecay(DefaultTable& table) {
  // With v6 the apple tree gets radius 2 and the jungle tree 3; otherwise the two values are the
  // other way round.
  const bool v6 = table.api.settings().get_string("mg_name", "v7") == "v6";
  const LeafDecayDef registrations[] = {
      {{"default:tree"}, {"default:apple", "default:leaves"}, v6 ? 2 : 3},
      {{"default:jungletree"}, {"default:jungleleaves"}, v6 ? 3 : 2},
      {{"default:pine_tree"}, {"default:pine_needles"}, 3},
      {{"default:acacia_tree"}, {"default:acacia_leaves"}, 2},
      {{"default:aspen_tree"}, {"default:aspen_leaves"}, 3},
      {{"default:bush_stem"}, {"default:bush_leaves"}, 1},
      {{"default:acacia_bush_stem"}, {"default:acacia_bush_leaves"}, 1},
      {{"default:pine_bush_stem"}, {"default:pine_bush_needles"}, 1},
  };
  for (const auto& def : registrations) table.register_leafdecay(def);
}

} // namespace vk
