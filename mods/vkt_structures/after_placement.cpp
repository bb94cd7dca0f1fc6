// Changes made to placed structures: chest loot, the shrine's aged bricks,
// stairs and frame eyes, and the temple's pressure plates.
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_structures/vkt_structures.h"

namespace vk {

namespace {

constexpr int kShrineBrickMossy = 30;   // t at most this: mossy
constexpr int kShrineBrickCracked = 50; // else at most this: cracked
constexpr int kShrineInfested = 5;      // i at most this: infested
constexpr int kTemplePlateRemovals = 5;
constexpr int kTemplePlateRemoveFrom = 50;

struct StairShape {
  const char* plain;
  const char* mossy;
  const char* cracked;
};

constexpr StairShape kShrineStairs[] = {
    {"vkt_stairs:stair_stonebrick", "vkt_stairs:stair_stonebrickmossy", "vkt_stairs:stair_stonebrickcracked"},
    {"vkt_stairs:stair_stonebrick_outer", "vkt_stairs:stair_stonebrickmossy_outer",
     "vkt_stairs:stair_stonebrickcracked_outer"},
    {"vkt_stairs:stair_stonebrick_inner", "vkt_stairs:stair_stonebrickmossy_inner",
     "vkt_stairs:stair_stonebrickcracked_inner"},
};

const char* aged_brick(int t, int i) {
  if (i <= kShrineInfested) {
    if (t <= kShrineBrickMossy) return "vkt_monster_eggs:monster_egg_stonebrickmossy";
    if (t <= kShrineBrickCracked) return "vkt_monster_eggs:monster_egg_stonebrickcracked";
    return "vkt_monster_eggs:monster_egg_stonebrick";
  }
  if (t <= kShrineBrickMossy) return "vkt_core:stonebrickmossy";
  if (t <= kShrineBrickCracked) return "vkt_core:stonebrickcracked";
  return nullptr;
}

// Only the name changes: the node keeps its rotation.
void rename_node(World& world, const Pos& p, const char* name) {
  Node node = world.get_node(p);
  node.name = name;
  world.swap_node(p, node);
}

} // namespace

void VktStructures::run_construct(const Pos& pos) {
  const ItemDef& def = api_.world().def_at(pos);
  if (def.on_construct) def.on_construct(pos);
}

void VktStructures::fill_chest(const Pos& pos, const std::vector<LootTable>& tables) {
  const VktLoot* loot = api_.modules().table<VktLoot>("vkt_loot");
  if (!loot) return;
  const std::vector<std::string> items = loot->get_multi_loot(tables, sequence_);
  run_construct(pos);
  if (NodeMeta* meta = api_.world().meta_for_write(pos)) loot->fill_inventory(meta->inventory(), "main", items);
}

void VktStructures::age_shrine(const Pos& corner) {
  World& world = api_.world();
  const Pos far = corner + Pos{13, 8, 13};
  // Spawners need the set-up operation of the mob spawner module, which
  // this game does not have; they are left as placed.
  for (const Pos& p : world.find_nodes_in_area(corner, far, {"vkt_core:stonebrick"}).positions) {
    const int t = sequence_.next(1, 100);
    const int i = sequence_.next(1, 100);
    if (const char* name = aged_brick(t, i)) world.set_node(p, Node{name});
  }
  std::vector<std::string> stair_names;
  for (const StairShape& s : kShrineStairs) stair_names.push_back(s.plain);
  for (const Pos& p : world.find_nodes_in_area(corner, far, stair_names).positions) {
    const std::string name = world.get_node(p).name;
    const int t = sequence_.next(1, 100);
    for (const StairShape& s : kShrineStairs) {
      if (name != s.plain) continue;
      if (t <= kShrineBrickMossy) rename_node(world, p, s.mossy);
      else if (t <= kShrineBrickCracked) rename_node(world, p, s.cracked);
    }
  }
  const std::vector<Pos> frames =
      world.find_nodes_in_area(corner, far, {"vkt_portals:end_portal_frame"}).positions;
  size_t eyes = 0;
  for (const Pos& p : frames) {
    if (sequence_.next(1, 10) != 1) continue;
    ++eyes;
    // At least one frame stays without an eye.
    if (eyes < frames.size()) rename_node(world, p, "vkt_portals:end_portal_frame_eye");
  }
}

void VktStructures::furnish_temple(const Pos& corner) {
  World& world = api_.world();
  // Covers the temple in every rotation.
  const Pos low = corner - Pos{22, 0, 22}, high = corner + Pos{22, 24, 22};
  for (const Pos& p : world.find_nodes_in_area(low, high, {"vkt_chests:chest"}).positions)
    fill_chest(p, desert_temple_loot());
  int removals = kTemplePlateRemovals;
  for (const Pos& p :
       world.find_nodes_in_area(low, high, {"mesecons_pressureplates:pressure_plate_stone_off"}).positions) {
    if (removals > 0 && sequence_.next(1, 100) >= kTemplePlateRemoveFrom) {
      world.remove_node(p);
      --removals;
    } else {
      run_construct(p);
    }
  }
}

} // namespace vk
