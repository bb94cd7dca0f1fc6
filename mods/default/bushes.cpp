// The bush nodes: three stem, leaf and sapling sets, and the blueberry bush
// whose berries regrow on a timer once picked.
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"
#include "mods/default/sounds.h"
#include "mods/default/trees.h"

namespace vk {

namespace {

constexpr int kBerryMinSeconds = 300, kBerryMaxSeconds = 1500;
// The wait before another try when the bush is too dark, shorter than the 5 to 25 minutes of a
// first regrowth.
constexpr double kBerryRetrySeconds = 200;
constexpr int kBerryLight = 11;

// One row yields up to three nodes. Stem and sapling names and textures are built from `id`, while
// the leaves are spelled out because they do not all follow the pattern: the pine bush has
// needles.
struct Bush {
  const char* id;          // "bush" -> "default:bush_stem", "default:bush_sapling"
  const char* name;        // "Bush"
  const char* leaves;      // node name of its leaves
  const char* leaves_desc;
  const char* leaves_tile;
  double sapling_half_width; // selection box, in sixteenths
  // False also marks the row that gets the berry operations in register_bush_nodes.
  bool has_stem;
};

constexpr Bush kBushes[] = {
    {"bush", "Bush", "default:bush_leaves", "Bush Leaves", "default_leaves_simple.png", 4, true},
    {"acacia_bush", "Acacia Bush", "default:acacia_bush_leaves", "Acacia Bush Leaves",
     "default_acacia_leaves_simple.png", 3, true},
    {"pine_bush", "Pine Bush", "default:pine_bush_needles", "Pine Bush Needles", "default_pine_needles.png", 4, true},
    {"blueberry_bush", "Blueberry Bush", "default:blueberry_bush_leaves", "Blueberry Bush Leaves",
     "default_blueberry_bush_leaves.png", 4, false},
};

// `hw` is half the width, but `top` is a coordinate, not a height: the box starts at the node's
// floor, -0.5, so a top of 2/16 makes it 0.625 high.
NodeBox box(double hw, double top) {
  NodeBox b;
  b.type = "fixed";
  b.fixed = {{-hw, -0.5, -hw, hw, top, hw}};
  return b;
}

ItemDef stem(const Bush& bush) {
  ItemDef d;
  d.name = std::string("default:") + bush.id + "_stem";
  d.description = std::string(bush.name) + " Stem";
  d.drawtype = DrawType::plantlike;
  d.visual_scale = 1.41;
  d.tiles = {std::string("default_") + bush.id + "_stem.png"};
  d.inventory_image = d.wield_image = d.tiles[0];
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}};
  d.sound = base_sounds::node_sound_wood_defaults();
  d.selection_box = box(7.0 / 16, 0.5);
  return d;
}

ItemDef leaves(DefaultTable& t, const Bush& bush) {
  ItemDef d;
  d.name = bush.leaves;
  d.description = bush.leaves_desc;
  d.drawtype = DrawType::allfaces_optional;
  d.waving = 1;
  d.tiles = {bush.leaves_tile};
  d.paramtype = ParamType::light;
  d.groups = {{"snappy", 3}, {"flammable", 2}, {"leaves", 1}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  d.drop.kind = DropSpec::Kind::list;
  d.drop.max_items = 1;
  // The sapling stands before the leaves because a dig gives one item at most: leaves of rarity 1
  // in front would take that place and no sapling would drop.
  d.drop.entries = {{{std::string("default:") + bush.id + "_sapling"}, 5, {}}, {{bush.leaves}, 1, {}}};
  d.after_place_node = [&t](Pos p, ObjectRef* placer, ItemStack& stack, const PointedThing& pt) {
    return t.after_place_leaves(p, placer, stack, pt);
  };
  return d;
}

ItemDef sapling(DefaultTable& t, const Bush& bush) {
  ItemDef d;
  d.name = std::string("default:") + bush.id + "_sapling";
  d.description = std::string(bush.name) + " Sapling";
  d.drawtype = DrawType::plantlike;
  d.tiles = {std::string("default_") + bush.id + "_sapling.png"};
  d.inventory_image = d.wield_image = d.tiles[0];
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.walkable = false;
  d.selection_box = box(bush.sapling_half_width / 16, 2.0 / 16);
  d.groups = {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}, {"sapling", 1}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  d.on_construct = sapling_construct(t.api);
  d.on_timer = sapling_timer(t);
  // The placing callback outlives `d`, so it captures its own copy of the name. The table is
  // captured by reference and must live as long as the node definitions.
  const std::string name = d.name;
  d.on_place = [&t, name](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    return t.sapling_on_place(std::move(stack), placer, pt, name, {-1, 0, -1}, {1, 1, 1}, 2);
  };
  return d;
}

// Each picked bush draws its own time, so bushes picked together do not all ripen together.
void start_berry_timer(Api& api, Pos p) {
  api.world().start_timer(p, api.random().range(kBerryMinSeconds, kBerryMaxSeconds));
}

// Sets up a cycle between two nodes: digging the berries puts plain leaves back with a timer, and
// when it runs out in enough light the leaves become the berry node again. The plain leaves are
// only changed here and registered by the caller, while the berry node is registered at the end.
void add_blueberry_operations(DefaultTable& t, ItemDef& plain_leaves) {
  Api& api = t.api;
  plain_leaves.on_timer = [&api](Pos p, double) {
    const auto light = api.world().get_light(p);
    // An unreadable light level counts as too dark. Light 10 waits another 200 seconds, light 11
    // brings the berries.
    if (!light || *light < kBerryLight) api.world().start_timer(p, kBerryRetrySeconds);
    else api.world().set_node(p, Node{"default:blueberry_bush_leaves_with_berries", 0, 0});
    // No automatic repeat is wanted: the dark case has started its own timer, and the other has
    // replaced the node.
    return false;
  };
  ItemDef d;
  d.name = "default:blueberry_bush_leaves_with_berries";
  d.description = "Blueberry Bush Leaves with Berries";
  d.drawtype = DrawType::allfaces_optional;
  d.waving = 1;
  d.tiles = {"default_blueberry_bush_leaves.png^default_blueberry_overlay.png"};
  d.paramtype = ParamType::light;
  d.groups = {{"snappy", 3}, {"flammable", 2}, {"leaves", 1}, {"dig_immediate", 3}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  d.drop = DropSpec::of("default:blueberries");
  d.after_dig_node = [&api](Pos p, const Node&, const NodeMeta&, ObjectRef*) {
    // The dig has removed the node, so the leaves go back first and the timer is then started for
    // them.
    api.world().set_node(p, Node{"default:blueberry_bush_leaves", 0, 0});
    start_berry_timer(api, p);
  };
  api.items().register_node(std::move(d));
}

} // namespace

void register_bush_nodes(DefaultTable& t) {
  ItemRegistry& items = t.api.items();
  for (const Bush& bush : kBushes) {
    if (bush.has_stem) items.register_node(stem(bush));
    // Held in a local so that the timer callback can be added before the definition is moved into
    // the registry.
    ItemDef l = leaves(t, bush);
    if (!bush.has_stem) add_blueberry_operations(t, l);
    items.register_node(std::move(l));
    items.register_node(sapling(t, bush));
  }
}

} // namespace vk
