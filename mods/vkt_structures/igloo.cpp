// The igloo: its top, and below a trapdoor a ladder shaft walled with
// bricks down to a basement with a loot chest.
#include <cmath>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_init/vkt_vars.h"
#include "mods/vkt_structures/vkt_structures.h"

namespace vk {

namespace {

// The shallowest basement, and how far above the lava layer it stays.
constexpr int kMinDepth = 19;
constexpr int kLavaClearance = 10;

struct Hatch {
  const char* rotation;
  Pos offset;        // the trapdoor, from the position handed in
  uint8_t facing;    // upside-down trapdoor facing rotation
  uint8_t mounting;  // wall mounting of the shaft's ladder
  Pos chest;         // the basement chest, from the basement corner
};

constexpr Hatch kHatches[] = {
    {.rotation = "0", .offset = {7, -1, 3}, .facing = 23, .mounting = 2, .chest = {5, 1, 5}},
    {.rotation = "90", .offset = {3, -1, 1}, .facing = 22, .mounting = 5, .chest = {5, 1, 3}},
    {.rotation = "180", .offset = {1, -1, 3}, .facing = 21, .mounting = 3, .chest = {3, 1, 1}},
    {.rotation = "270", .offset = {3, -1, 7}, .facing = 20, .mounting = 4, .chest = {1, 1, 5}},
};

const Hatch* hatch_for(const std::string& rotation) {
  for (const Hatch& h : kHatches)
    if (rotation == h.rotation) return &h;
  return nullptr;
}

// One wall brick of the shaft: c from 1 to 3, then m from 1 to 10.
const char* shaft_brick(SharedRandom& random) {
  const int c = random.range(1, 3);
  const int m = random.range(1, 10);
  if (m == 1) return c == 1 ? "vkt_monster_eggs:monster_egg_stonebrickcracked" : "vkt_monster_eggs:monster_egg_stonebrick";
  return c == 1 ? "vkt_core:stonebrickcracked" : "vkt_core:stonebrick";
}

} // namespace

Placement VktStructures::igloo(const Pos& pos) {
  const Placement top = generate_igloo_top(pos);
  if (top.result != true) return top;
  const VktVars* vars = api_.modules().table<VktVars>("vkt_vars");
  if (!vars) return {std::nullopt, top.rotation};
  const double buffer = pos.y - (vars->mg_lava_overworld_max + kLavaClearance);
  if (buffer <= kMinDepth) return {std::nullopt, top.rotation}; // the top stays alone
  const int depth = api_.random().range(kMinDepth, int(std::floor(buffer)));
  dig_igloo_shaft(pos, depth, top.rotation);
  generate_igloo_basement(pos - Pos{0, depth, 0}, top.rotation);
  return top;
}

void VktStructures::dig_igloo_shaft(const Pos& pos, int depth, const std::string& rotation) {
  const Hatch* hatch = hatch_for(rotation);
  if (!hatch) return;
  World& world = api_.world();
  const Pos door = pos + hatch->offset;
  // The shaft reaches below the ground that is generated so far.
  world.emerge_area(door - Pos{1, depth, 1}, door + Pos{1, 0, 1});
  // Refused while no module registers the trapdoor: the hatch stays open.
  world.set_node(door, Node{"vkt_doors:trapdoor", 0, hatch->facing});
  static const Pos kSides[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int k = 1; k <= depth - 5; ++k) {
    const Pos cell = door - Pos{0, k, 0};
    for (const Pos& side : kSides) world.set_node(cell + side, Node{shaft_brick(api_.random())});
    world.set_node(cell, Node{"vkt_core:ladder", 0, hatch->mounting});
  }
}

PlaceResult VktStructures::generate_igloo_basement(const Pos& pos, const std::string& rotation) {
  const PlaceResult result = place("vkt_structures_igloo_basement.mts", pos, rotation, true).result;
  if (result != true) return result;
  const Hatch* hatch = hatch_for(rotation);
  if (!hatch) return result;
  fill_chest(pos + hatch->chest, igloo_basement_loot());
  return result;
}

} // namespace vk
