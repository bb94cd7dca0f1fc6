/*
 * Changes nodes over time through periodic rules: lava hardens, cactus and papyrus grow upwards,
 * grass spreads and dies back, and cobble gathers moss. register_world_rules stores the lava,
 * cactus and papyrus actions in the shared table, and their rules call them from there, so a
 * replacement takes effect; the grass and moss rules call their functions directly. The rule's
 * node and neighbour lists do the first selection, and the actions test the rest, such as light,
 * soil and height. The rules keep references to the table and the Api, which must outlive them.
 */
#include "mods/default/world_rules.h"

#include <map>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {

constexpr int kGrowthLight = 13;
constexpr int kMaxColumn = 4;

Pos above(const Pos& p) { return {p.x, p.y + 1, p.z}; }
Pos below(const Pos& p) { return {p.x, p.y - 1, p.z}; }

// Light that cannot be read counts as darkness, so growth and spreading wait.
int light_at(World& world, const Pos& p) { return world.get_light(p).value_or(0); }

// Grows a column of `name` standing at `pos` by one node into the air above
// it, unless the column already holds kMaxColumn nodes or the air is too dark.
bool grow_column(World& world, Pos pos, const std::string& name) {
  // The climb starts at the bottom node and ends at the first other node or after four. A column
  // of 2 ends with height 2 and pos on the third cell, which is then filled; a column of 4 is
  // refused before the name is tested.
  int height = 0;
  Node node = world.get_node(pos);
  while (node.name == name && height < kMaxColumn) {
    ++height;
    pos = above(pos);
    node = world.get_node(pos);
  }
  if (height == kMaxColumn || node.name != "air") return false;
  if (light_at(world, pos) < kGrowthLight) return false;
  world.set_node(pos, Node{name});
  return true;
}

// Turns a source into obsidian and other lava into stone. It does not look for water itself; the
// rule's neighbour list does that, so a direct caller has to decide.
void cool_lava(Api& api, const Pos& pos, const Node& node) {
  bool source = node.name == "default:lava_source";
  api.world().set_node(pos, Node{source ? "default:obsidian" : "default:stone"});
  api.effects().sound_play({"default_cool_lava", 0.25}, {.pos = to_real(pos), .max_hear_distance = 16});
}

bool grow_cactus(Api& api, const Pos& pos, const Node& node) {
  // In facedir numbering 0 to 3 are the upright turns, so a cactus lying on its side does not
  // grow.
  if (node.param2 >= 4) return false;
  World& world = api.world();
  // The rule runs for each cactus node, but only one standing on sand passes, so growth is counted
  // from the foot of the column.
  if (api.items().group_rating(world.get_node(below(pos)).name, "sand") == 0) return false;
  return grow_column(world, pos, "default:cactus");
}

bool grow_papyrus(Api& api, const Pos& pos, const Node&) {
  World& world = api.world();
  Pos soil = below(pos);
  std::string soil_name = world.get_node(soil).name;
  if (soil_name != "default:dirt_with_grass" && soil_name != "default:dirt") return false;
  // The distance is measured from the soil, not from the plant: water must lie within 3 nodes of
  // the dirt.
  if (!world.find_node_near(soil, 3, {"group:water"})) return false;
  return grow_column(world, pos, "default:papyrus");
}

// Bare dirt in daylight takes the cover of a covered neighbour, or of what lies on it.
void spread_grass(Api& api, const Pos& pos) {
  World& world = api.world();
  Pos up = above(pos);
  if (light_at(world, up) < kGrowthLight) return;
  // A covered neighbour comes first and its exact name is copied, so each kind of cover spreads as
  // itself. Only without one does the node on top decide.
  if (auto near = world.find_node_near(pos, 1, {"group:spreading_dirt_type"})) {
    world.set_node(pos, Node{world.get_node(*near).name});
    return;
  }
  std::string name = world.get_node(up).name;
  const ItemRegistry& items = api.items();
  if (name == "default:snow") world.set_node(pos, Node{"default:dirt_with_snow"});
  else if (items.group_rating(name, "grass") != 0) world.set_node(pos, Node{"default:dirt_with_grass"});
  else if (items.group_rating(name, "dry_grass") != 0) world.set_node(pos, Node{"default:dirt_with_dry_grass"});
}

// Covered soil under a liquid or under a node that lets no light through
// turns back to dirt. Unloaded space and unknown nodes never cover.
void cover_grass(Api& api, const Pos& pos) {
  World& world = api.world();
  Node up = world.get_node(above(pos));
  if (up.name == "ignore") return;
  const ItemDef* def = api.items().find(up.name);
  if (!def) return;
  // Either property is enough to let the soil keep its cover. The liquid test below stands apart,
  // so a liquid covers even when light passes through it.
  bool blocks_light = !def->sunlight_propagates && def->paramtype != ParamType::light;
  if (def->liquidtype != LiquidType::none || blocks_light) world.set_node(pos, Node{"default:dirt"});
}

void grow_moss(Api& api, const Pos& pos, const Node& node) {
  static const std::map<std::string, std::string> mossy = {
      {"default:cobble", "default:mossycobble"},
      {"stairs:slab_cobble", "stairs:slab_mossycobble"},
      {"stairs:stair_cobble", "stairs:stair_mossycobble"},
      {"walls:cobble", "walls:mossycobble"},
  };
  auto it = mossy.find(node.name);
  // param2 is carried over so that a stair or slab keeps its orientation.
  if (it != mossy.end()) api.world().set_node(pos, Node{it->second, 0, node.param2});
}

} // namespace

void register_world_rules(DefaultTable& t) {
  Api& api = t.api;
  // Stored even when the cooling rule is switched off, so other code can still call it through the
  // table.
  t.cool_lava = [&api](Pos p, const Node& n) { cool_lava(api, p, n); };
  t.grow_cactus = [&api](Pos p, const Node& n) { return grow_cactus(api, p, n); };
  t.grow_papyrus = [&api](Pos p, const Node& n) { return grow_papyrus(api, p, n); };

  World& world = api.world();
  if (api.settings().get_bool("enable_lavacooling", true)) {
    world.register_abm({.label = "Lava cooling",
                        .nodenames = {"default:lava_source", "default:lava_flowing"},
                        .neighbors = {"group:cools_lava", "group:water"},
                        .interval = 2,
                        .chance = 2,
                        .catch_up = false,
                        .action = [&t](const Pos& p, const Node& n) { t.cool_lava(p, n); }});
  }
  // Every 12 s a cactus node has a chance of 1 in 83, so a column that may grow gains a node about
  // every 996 s on average. The action's result is not needed here and is dropped.
  world.register_abm({.label = "Grow cactus",
                      .nodenames = {"default:cactus"},
                      .neighbors = {"group:sand"},
                      .interval = 12,
                      .chance = 83,
                      .catch_up = true,
                      .action = [&t](const Pos& p, const Node& n) { t.grow_cactus(p, n); }});
  world.register_abm({.label = "Grow papyrus",
                      .nodenames = {"default:papyrus"},
                      .neighbors = {"default:dirt", "default:dirt_with_grass"},
                      .interval = 14,
                      .chance = 71,
                      .catch_up = true,
                      .action = [&t](const Pos& p, const Node& n) { t.grow_papyrus(p, n); }});
  world.register_abm({.label = "Grass spread",
                      .nodenames = {"default:dirt"},
                      .neighbors = {"air", "group:grass", "group:dry_grass", "default:snow"},
                      .interval = 6,
                      .chance = 50,
                      .catch_up = false,
                      .action = [&api](const Pos& p, const Node&) { spread_grass(api, p); }});
  world.register_abm({.label = "Grass covered",
                      .nodenames = {"group:spreading_dirt_type"},
                      .interval = 8,
                      .chance = 50,
                      .catch_up = false,
                      .action = [&api](const Pos& p, const Node&) { cover_grass(api, p); }});
  // The names listed here must match the keys of the map in grow_moss; a name without a key would
  // be visited and left unchanged.
  world.register_abm({.label = "Moss growth",
                      .nodenames = {"default:cobble", "stairs:slab_cobble", "stairs:stair_cobble", "walls:cobble"},
                      .neighbors = {"group:water"},
                      .interval = 16,
                      .chance = 200,
                      .catch_up = false,
                      .action = [&api](const Pos& p, const Node& n) { grow_moss(api, p, n); }});
}

} // namespace vk
