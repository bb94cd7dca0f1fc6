/*
 * Grows saplings into trees and bushes and handles the placing of a sapling. A node timer runs the
 * table's growth step, which tests soil and light, finds the row of kGrowths for the node and
 * calls a builder through the table. A builder either draws into a voxel buffer that it writes
 * back at the end, or places a schematic file. The table is the shared state:
 * install_tree_functions has to fill it before a timer fires. The functions stored there hold
 * references to the Api or the table, so both must outlive them.
 */
#include "mods/default/trees.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/content/stack_ops.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/area_protection.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {

constexpr int kGrowMinSeconds = 300, kGrowMaxSeconds = 1500;
// A sapling that fails the growth test waits this long and is then tested again, for as long as
// the test keeps failing.
constexpr double kRetrySeconds = 300;
constexpr int kGrowLight = 13;

// ---- voxel builders

// A buffer with the content numbers the builders write.
struct Builder {
  // The drawing changes only this copy of the map; nothing shows in the world until the builder
  // passes it to write_area.
  VoxelBuffer buf;
  const ItemRegistry& items;
  SharedRandom& rng;

  content_t id(const char* name) const { return items.content_id(name); }
  bool inside(const Pos& p) const { return buf.area.contains(p); }
  // Neither at() nor put() checks bounds, so ask inside() or free() first unless the cell is known
  // to lie in the area that was read.
  content_t at(const Pos& p) const { return buf.content[buf.area.index(p)]; }
  void put(const Pos& p, content_t c) { buf.content[buf.area.index(p)] = c; }
  // Air, or a cell the map does not hold.
  bool free(const Pos& p) const { return inside(p) && (at(p) == CONTENT_AIR || at(p) == CONTENT_IGNORE); }
  void fill_if_free(const Pos& p, content_t c) {
    if (free(p)) put(p, c);
  }
};

// Occupied cells and cells outside the buffer are left alone. The random draw happens only when
// apples are wanted, and then about one filled cell in 8 becomes an apple.
void leaf_or_apple(Builder& b, const Pos& p, content_t leaf, content_t apple, bool apples) {
  if (!b.free(p)) return;
  b.put(p, apples && b.rng.range(1, 8) == 1 ? apple : leaf);
}

// Draws a trunk of h nodes, a 3x3 block of leaves round its top and n random leaf clusters of
// 2x2x2. The trunk goes first: leaves fill only free cells, so they cannot cut into it. The buffer
// must reach s nodes to each side and h + 1 nodes up to hold the whole crown.
void add_trunk_and_leaves(Builder& b, const Pos& pos, content_t trunk, content_t leaf, int h, int s, int n,
                          bool apples) {
  const content_t apple = b.id("default:apple");
  b.put(pos, trunk); // replaces the sapling
  for (int dy = 1; dy < h; ++dy) {
    const Pos p = pos + Pos{0, dy, 0};
    // Leaves of the same kind, such as those of a neighbouring tree, give way to the trunk; other
    // occupied cells stay and leave a gap in it.
    if (b.free(p) || (b.inside(p) && b.at(p) == leaf)) b.put(p, trunk);
  }
  // With h = 5 and s = 2 this block spans heights 3 to 6 above the sapling, while the trunk ends
  // at height 4.
  for (int x = pos.x - 1; x <= pos.x + 1; ++x)
    for (int y = pos.y + h - s; y <= pos.y + h + 1; ++y)
      for (int z = pos.z - 1; z <= pos.z + 1; ++z) leaf_or_apple(b, {x, y, z}, leaf, apple, apples);
  for (int i = 0; i < n; ++i) {
    // The corner stops at s - 1 because a cluster reaches one node further. With s = 2, corners
    // from -2 to 1 cover -2 to 2, which is exactly the width grow_tree reads.
    const int cx = pos.x + b.rng.range(-s, s - 1);
    const int cy = pos.y + h + b.rng.range(-s, 0);
    const int cz = pos.z + b.rng.range(-s, s - 1);
    for (int x = cx; x <= cx + 1; ++x)
      for (int y = cy; y <= cy + 1; ++y)
        for (int z = cz; z <= cz + 1; ++z) leaf_or_apple(b, {x, y, z}, leaf, apple, apples);
  }
}

void grow_tree(Api& api, Pos pos, bool apples) {
  const int h = api.random().range(4, 5);
  Builder b{api.world().read_area(pos + Pos{-2, 0, -2}, pos + Pos{2, h + 1, 2}), api.items(), api.random()};
  add_trunk_and_leaves(b, pos, b.id("default:tree"), b.id("default:leaves"), h, 2, 8, apples);
  api.world().write_area(b.buf);
}

void grow_jungle_tree(Api& api, Pos pos) {
  const int h = api.random().range(8, 12);
  // The box starts one node below the sapling to make room for roots, and its 3 nodes to each side
  // match the s of 3 passed below.
  Builder b{api.world().read_area(pos + Pos{-3, -1, -3}, pos + Pos{3, h + 1, 3}), api.items(), api.random()};
  const content_t trunk = b.id("default:jungletree");
  add_trunk_and_leaves(b, pos, trunk, b.id("default:jungleleaves"), h, 3, 30, false);
  for (int z = pos.z - 1; z <= pos.z + 1; ++z)
    for (int x = pos.x - 1; x <= pos.x + 1; ++x) {
      if (b.rng.range(1, 3) == 1) continue; // roots in 2 of 3 columns
      // A root goes one node down if that cell is free, otherwise beside the foot of the trunk; if
      // both cells are taken, the column gets none.
      const Pos below{x, pos.y - 1, z}, level{x, pos.y, z};
      if (b.free(below)) b.put(below, trunk);
      else if (b.free(level)) b.put(level, trunk);
    }
  api.world().write_area(b.buf);
}

// Draws a pine from the crown down: three shrinking layers at the top, random flat patches lower
// down, two layers over those patches, and the trunk last. The variable t is the height of the
// topmost trunk node, not the trunk's length.
void grow_pine_tree(Api& api, Pos pos, bool snow) {
  const int t = pos.y + api.random().range(9, 13);
  Builder b{api.world().read_area(pos + Pos{-3, 0, -3}, Pos{pos.x + 3, t + 3, pos.z + 3}), api.items(), api.random()};
  const content_t needles = b.id("default:pine_needles"), snow_c = b.id("default:snow"),
                  trunk = b.id("default:pine_tree");
  auto needle = [&](const Pos& p) {
    // Snow laid on a lower layer can sit where a higher layer needs needles, so needles replace
    // snow as well as air.
    if (b.free(p) || (b.inside(p) && b.at(p) == snow_c)) b.put(p, needles);
    if (snow) b.fill_if_free(p + Pos{0, 1, 0}, snow_c);
  };
  auto layer = [&](int y, int half) {
    // Smaller layers are denser: a half width of 3 keeps about 80% of its cells, 2 keeps 85% and 1
    // keeps 90%.
    const double keep = 0.95 - 0.05 * half;
    for (int x = pos.x - half; x <= pos.x + half; ++x)
      for (int z = pos.z - half; z <= pos.z + half; ++z)
        if (b.rng.uniform() < keep) needle({x, y, z});
  };
  layer(t - 1, 3);
  layer(t, 2);
  layer(t + 1, 1);
  // The layer above may have skipped its centre cell by chance; this fills it, so the tip has
  // needles directly over the trunk.
  needle({pos.x, t + 1, pos.z});
  needle({pos.x, t + 2, pos.z});
  if (snow) b.fill_if_free({pos.x, t + 3, pos.z}, snow_c);
  // The two layers further down sit on the highest patch drawn. With t = 20 the patches lie at 14
  // or 15, and if one is at 15 the layers go to 16 and 17.
  int highest = t - 6;
  for (int i = 0; i < 20; ++i) {
    const int xi = pos.x + b.rng.range(-3, 2);
    const int y = t + b.rng.range(-6, -5);
    const int zi = pos.z + b.rng.range(-3, 2);
    highest = std::max(highest, y);
    for (int x = xi; x <= xi + 1; ++x)
      for (int z = zi; z <= zi + 1; ++z) needle({x, y, z});
  }
  layer(highest + 1, 2);
  layer(highest + 2, 1);
  b.put(pos, trunk);
  // The trunk comes last and cuts through needles and snow, but not through other nodes. It stops
  // at t, so the needles at t + 1 and t + 2 remain as the tip.
  for (int y = pos.y + 1; y <= t; ++y) {
    const Pos p{pos.x, y, pos.z};
    if (b.free(p) || (b.inside(p) && (b.at(p) == needles || b.at(p) == snow_c))) b.put(p, trunk);
  }
  api.world().write_area(b.buf);
}

// ---- schematic builders

void place(Api& api, Pos pos, const char* file, Pos offset, const char* rotation) {
  const std::string path = api.modules().folder("default") + "/schematics/" + file;
  // A schematic that cannot be placed is only logged; the caller is not told and no new timer is
  // started here.
  if (!api.world().place_schematic_file(pos + offset, path, rotation, false))
    api.log().error(std::string("[default] cannot place schematic ") + file);
}

// The returned function keeps the two char pointers, not copies of the text, so pass string
// literals or other text that outlives it.
std::function<void(Pos)> schematic_builder(Api& api, const char* file, Pos offset, const char* rotation) {
  return [&api, file, offset, rotation](Pos pos) { place(api, pos, file, offset, rotation); };
}

// ---- growth step

struct Growth {
  const char* sapling;
  const char* log_text;
  // The builder, given the table, the position and whether the generator is "v6".
  void (*grow)(DefaultTable&, Pos, bool v6);
};

bool snow_near(Api& api, Pos pos) { return api.world().find_node_near(pos, 1, {"group:snowy"}, false).has_value(); }

// The rows call the functions in the table, not the builders above, so a module that replaces one
// of them changes what the sapling grows into. The bush, acacia, aspen and emergent jungle rows
// ignore the generator.
const Growth kGrowths[] = {
    {"default:sapling", "A sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool v6) {
       if (v6) t.grow_tree(p, t.api.random().range(1, 4) == 1);
       else t.grow_new_apple_tree(p);
     }},
    {"default:junglesapling", "A jungle sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool v6) { v6 ? t.grow_jungle_tree(p) : t.grow_new_jungle_tree(p); }},
    {"default:pine_sapling", "A pine sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool v6) {
       // Snow is looked for before anything is built, while the surroundings are still as the
       // sapling found them; the result picks the snowy form under either generator.
       const bool snow = snow_near(t.api, p);
       if (v6) t.grow_pine_tree(p, snow);
       else if (snow) t.grow_new_snowy_pine_tree(p);
       else t.grow_new_pine_tree(p);
     }},
    {"default:acacia_sapling", "An acacia sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_new_acacia_tree(p); }},
    {"default:aspen_sapling", "An aspen sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_new_aspen_tree(p); }},
    {"default:bush_sapling", "A bush sapling grows into a bush at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_bush(p); }},
    {"default:blueberry_bush_sapling", "A blueberry bush sapling grows into a bush at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_blueberry_bush(p); }},
    {"default:acacia_bush_sapling", "An acacia bush sapling grows into a bush at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_acacia_bush(p); }},
    {"default:pine_bush_sapling", "A pine bush sapling grows into a bush at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_pine_bush(p); }},
    {"default:emergent_jungle_sapling", "An emergent jungle sapling grows into a tree at ",
     [](DefaultTable& t, Pos p, bool) { t.grow_new_emergent_jungle_tree(p); }},
};

// Needs a node of group "soil" directly below and a light of at least 13 at the sapling. If the
// node below or the light cannot be read, the answer is no, which makes grow_sapling try later.
bool can_grow(Api& api, Pos pos) {
  World& world = api.world();
  const auto below = world.get_node_or_nothing(pos - Pos{0, 1, 0});
  if (!below || api.items().group_rating(below->name, "soil") == 0) return false;
  const auto light = world.get_light(pos);
  return light && *light >= kGrowLight;
}

void grow_sapling(DefaultTable& t, Pos pos) {
  Api& api = t.api;
  // The test goes through the table, so a replaced can_grow is obeyed here too.
  if (!t.can_grow(pos)) {
    api.world().start_timer(pos, kRetrySeconds);
    return;
  }
  const bool v6 = api.settings().get_string("mg_name", "v7") == "v6";
  const std::string name = api.world().get_node(pos).name;
  // The node may have changed since the timer was started; a name without a row grows nothing and
  // starts no timer.
  for (const Growth& g : kGrowths) {
    if (name != g.sapling) continue;
    api.log().action(g.log_text + pos_to_string(pos));
    g.grow(t, pos, v6);
    return;
  }
}

// ---- placement

ItemStack sapling_on_place(DefaultTable& t, ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                           const std::string& sapling, Pos box_min, Pos box_max, int interval) {
  Api& api = t.api;
  World& world = api.world();
  if (pointed.type != PointedThing::Type::node) return stack;
  auto* player = dynamic_cast<Player*>(placer);
  Pos target = pointed.under;
  const auto under = world.get_node_or_nothing(target);
  const ItemDef* under_def = under ? api.items().find(under->name) : nullptr;
  // The pointed node takes the click unless the player sneaks; only a player clicks.
  if (player && under_def && under_def->on_rightclick && !player->controls().sneak)
    return under_def->on_rightclick(target, *under, placer, stack, pointed);
  // A pointed node that can be built over, such as one marked buildable_to, is replaced itself;
  // otherwise the node in front of it is tried and must be buildable_to as well. Nodes without a
  // definition refuse.
  if (!under_def || !under_def->buildable_to) {
    target = pointed.above;
    const auto front = world.get_node_or_nothing(target);
    const ItemDef* front_def = front ? api.items().find(front->name) : nullptr;
    if (!front_def || !front_def->buildable_to) return stack;
  }
  const std::string name = player ? player->player_name() : std::string();
  if (world.is_protected(target, name)) {
    world.record_protection_violation(target, name);
    return stack;
  }
  // The single node passed, but the crown may reach into a protected area, so the whole box is
  // tested before the sapling is set.
  if (is_area_protected(world, target + box_min, target + box_max, name, interval)) {
    world.record_protection_violation(target, name);
    if (player) api.chat().send_player(name, shown_description(stack, api.items()) + " will intersect protection on growth");
    return stack;
  }
  api.log().action(name + " places node " + sapling + " at " + pos_to_string(target));
  // Read before set_node, because the callbacks below are given the node that was replaced.
  const Node oldnode = world.get_node(target);
  const Node newnode{sapling, 0, 0};
  world.set_node(target, newnode);
  // The placer keeps the item in creative play, or when the sapling's own
  // after-place operation or any place callback says so; all of them run.
  bool keep = creative_enabled_for(api.modules(), name);
  if (const ItemDef* def = api.items().find(sapling); def && def->after_place_node) {
    // The operation works on its own copy, so the place callbacks still get the pointed thing as
    // it was.
    PointedThing copy = pointed;
    if (def->after_place_node(target, placer, stack, copy)) keep = true;
  }
  if (api.actions().run_on_placenode(target, newnode, placer, oldnode, stack, pointed)) keep = true;
  if (!keep) stack.take(1);
  return stack;
}

} // namespace

// Fills the table. Schematic offsets are added to the sapling's position: {-3, -5, -3} starts the
// emergent jungle tree five nodes below the sapling, while the blueberry bush starts at the
// sapling's own height.
void install_tree_functions(DefaultTable& t) {
  Api& api = t.api;
  t.can_grow = [&api](Pos p) { return can_grow(api, p); };
  t.grow_sapling = [&t](Pos p) { grow_sapling(t, p); };
  t.grow_tree = [&api](Pos p, bool apples) { grow_tree(api, p, apples); };
  t.grow_jungle_tree = [&api](Pos p) { grow_jungle_tree(api, p); };
  t.grow_pine_tree = [&api](Pos p, bool snow) { grow_pine_tree(api, p, snow); };
  t.grow_new_apple_tree = schematic_builder(api, "apple_tree_from_sapling.mts", {-3, -1, -3}, "random");
  t.grow_new_jungle_tree = schematic_builder(api, "jungle_tree_from_sapling.mts", {-2, -1, -2}, "random");
  t.grow_new_emergent_jungle_tree =
      schematic_builder(api, "emergent_jungle_tree_from_sapling.mts", {-3, -5, -3}, "random");
  // The file is drawn at each growth, tall or small with about equal chance; schematic_builder
  // fixes its file once and cannot do that.
  t.grow_new_pine_tree = [&api](Pos p) {
    const bool tall = api.random().uniform() > 0.5;
    place(api, p, tall ? "pine_tree_from_sapling.mts" : "small_pine_tree_from_sapling.mts", {-2, -1, -2}, "0");
  };
  t.grow_new_snowy_pine_tree = [&api](Pos p) {
    const bool tall = api.random().uniform() > 0.5;
    place(api, p, tall ? "snowy_pine_tree_from_sapling.mts" : "snowy_small_pine_tree_from_sapling.mts",
          {-2, -1, -2}, "random");
  };
  t.grow_new_acacia_tree = schematic_builder(api, "acacia_tree_from_sapling.mts", {-4, -1, -4}, "random");
  t.grow_new_aspen_tree = schematic_builder(api, "aspen_tree_from_sapling.mts", {-2, -1, -2}, "0");
  t.grow_bush = schematic_builder(api, "bush.mts", {-1, -1, -1}, "0");
  t.grow_blueberry_bush = schematic_builder(api, "blueberry_bush.mts", {-1, 0, -1}, "0");
  t.grow_acacia_bush = schematic_builder(api, "acacia_bush.mts", {-1, -1, -1}, "0");
  t.grow_pine_bush = schematic_builder(api, "pine_bush.mts", {-1, -1, -1}, "0");
  t.grow_large_cactus = schematic_builder(api, "large_cactus.mts", {-2, -1, -2}, "random");
  t.sapling_on_place = [&t](ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                            const std::string& sapling, Pos box_min, Pos box_max, int interval) {
    return sapling_on_place(t, std::move(stack), placer, pointed, sapling, box_min, box_max, interval);
  };
}

std::function<void(Pos)> sapling_construct(Api& api) {
  return [&api](Pos p) { api.world().start_timer(p, api.random().range(kGrowMinSeconds, kGrowMaxSeconds)); };
}

std::function<bool(Pos, double)> sapling_timer(DefaultTable& t) {
  // Looked up at each firing, so that a module replacing the growth step is obeyed.
  return [&t](Pos p, double) {
    // The growth step starts its own retry timer when the site is not ready, so the result below
    // does not ask for a repeat.
    t.grow_sapling(p);
    return false;
  };
}

void register_sapling_timer_conversion(Api& api) {
  LoadRule rule;
  rule.name = "default:convert_saplings_to_node_timer";
  rule.nodenames = {"default:sapling", "default:junglesapling", "default:pine_sapling", "default:acacia_sapling",
                    "default:aspen_sapling"};
  rule.action = [&api](const Pos& p, const Node&) {
    // Each sapling draws its own delay, so the saplings of one block do not all grow at the same
    // moment.
    api.world().start_timer(p, api.random().range(kGrowMinSeconds, kGrowMaxSeconds));
  };
  api.world().register_lbm(std::move(rule));
}

} // namespace vk
