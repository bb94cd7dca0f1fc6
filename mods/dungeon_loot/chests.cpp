// The chests of a generated chunk and their filling.
#include <cmath>
#include <cstdlib>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/mapgen/noise.h"
#include "engine/server/api.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace vk {

namespace {

// Later notices of a chunk are ignored, which bounds the wall searches.
constexpr size_t kNoticesPerChunk = 8;
// Room sizes are doubled half-sizes and therefore even, so 4 means at least two free nodes between
// the notice and the nearest wall on each axis.
constexpr int kRoomMinSize = 4;
constexpr size_t kRoomMinWalls = 3;
// Wear runs from 13107 to 49151, so a looted tool is between 20 and 75 percent worn.
constexpr int kToolWearMin = int(0.20 * 65535);
constexpr int kToolWearMax = int(0.75 * 65535);

// Four octaves at persistence 0.5 have amplitudes 1, 0.5, 0.25 and 0.125, together 1.875. Changing
// any value here changes the chests of every world.
const NoiseParams kSeedNoise = [] {
  NoiseParams np;
  np.offset = 0;
  np.scale = 1;
  np.spread = {1, 1, 1};
  np.seed = 10115;
  np.octaves = 4;
  np.persistence = 0.5;
  return np;
}();

// Takes `count` distinct elements out of `from`, each at a drawn index.
template <class T>
std::vector<T> random_sample(std::vector<T> from, size_t count, PcgRandom& random) {
  // Works on its own copy, so the caller's list stays whole. Asking for more than there is returns
  // everything in drawn order: 8 out of 3 gives 3.
  std::vector<T> out;
  while (out.size() < count && !from.empty()) {
    const int i = random.range(1, int(from.size())) - 1;
    out.push_back(std::move(from[size_t(i)]));
    from.erase(from.begin() + i);
  }
  return out;
}

} // namespace

// The same world seed and position give the same result. The absolute value folds negative noise:
// -0.5 becomes -1073741824 after the floor and 1073741824 as the seed.
uint64_t DungeonLoot::seed_at(const Pos& p) const {
  const double n = perlin_3d(kSeedNoise, p.x, p.y, p.z, api_.mapgen().params().seed);
  // In 64 bits: the noise reaches past 1, so the product leaves 32 bits.
  return uint64_t(std::llabs(int64_t(std::floor(n * 2147483647.0))));
}

void DungeonLoot::place_chests() {
  const GenNotices& notices = api_.mapgen().notices();
  std::vector<Pos> positions = notices.dungeon;
  positions.insert(positions.end(), notices.temple.begin(), notices.temple.end());
  // Also guards the front() below, which needs at least one position.
  if (positions.empty()) return;
  PcgRandom random(seed_at(positions.front()));
  std::vector<DungeonRoom> candidates;
  for (size_t i = 0; i < positions.size() && i < kNoticesPerChunk; ++i) {
    DungeonRoom room = find_walls(positions[i]);
    if (std::min(room.size_x, room.size_z) >= kRoomMinSize && room.walls.size() >= kRoomMinWalls)
      candidates.push_back(std::move(room));
  }
  // A draw of 0 leaves the chunk without chests. The draws share one generator, so adding or
  // reordering one changes all that follow.
  const size_t count = std::min(size_t(random.range(CHESTS_MIN, CHESTS_MAX)), candidates.size());
  World& world = api_.world();
  for (const DungeonRoom& room : random_sample(candidates, count, random)) {
    const DungeonWall& wall = room.walls[size_t(random.range(1, int(room.walls.size())) - 1)];
    // A wall facing along x extends along z, so the chest is shifted in z, and the other way
    // round.
    const bool along_z = wall.facing.x != 0;
    const int h = (along_z ? room.size_z : room.size_x) / 2;
    // Stays clear of the corners. The size check above makes h at least 2, so the range is never
    // empty: size 4 gives -1 to 1.
    const int shift = random.range(-h + 1, h - 1);
    const Pos chest = wall.pos + wall.facing + (along_z ? Pos{0, 0, shift} : Pos{shift, 0, 0});
    // An occupied place drops this chest; no other wall is tried.
    if (world.get_node(chest).name != "air") continue;
    const uint8_t facing = dir_to_facedir(to_real(-wall.facing));
    if (!world.set_node(chest, Node{"default:chest", 0, facing})) continue;
    // A generator of its own, seeded at the chest, keeps the contents independent of how many
    // draws the placing took.
    PcgRandom chest_random(seed_at(chest));
    populate_chest(chest, chest_random, room.type);
  }
}

void DungeonLoot::populate_chest(const Pos& pos, PcgRandom& random, const std::string& type) {
  NodeMeta* meta = api_.world().meta_for_write(pos);
  InventoryList* main = meta ? meta->inventory().list("main") : nullptr;
  if (!main || main->size() == 0) return;
  std::vector<DungeonLootEntry> loot = _internal_get_loot(pos.y, type);
  if (loot.size() < size_t(STACKS_PER_CHEST_MAX))
    api_.log().error("[dungeon_loot] Only " + std::to_string(loot.size()) + " loot entries match the chest at " +
                     pos_to_string(pos) + "; all of them are sampled.");
  const ItemRegistry& items = api_.items();
  std::vector<ItemStack> stacks;
  for (const DungeonLootEntry& e : random_sample(loot, size_t(STACKS_PER_CHEST_MAX), random)) {
    // With chance 0.05 the draws 0 to 50 pass, 51 of 1001. Equality counts as a hit.
    if (random.range(0, 1000) / 1000.0 > e.chance) continue;
    // Drawn even for items no module registers.
    const int amount = e.count ? random.range(e.count->first, e.count->second) : 1;
    const ItemDef* def = items.find(e.name);
    if (!def) continue;
    // Tools are split into single pieces so that each gets its own wear. Other unstackable items
    // are split too, while the rest go in as one stack of the full amount.
    if (def->tool_capabilities) {
      for (int i = 0; i < amount; ++i) stacks.emplace_back(e.name, 1, random.range(kToolWearMin, kToolWearMax));
    } else if (items.stack_max(e.name) == 1) {
      for (int i = 0; i < amount; ++i) stacks.emplace_back(e.name, 1);
    } else {
      stacks.emplace_back(e.name, amount);
    }
  }
  if (stacks.size() > size_t(main->size()))
    api_.log().error("[dungeon_loot] " + std::to_string(stacks.size()) + " loot stacks for the " +
                     std::to_string(main->size()) + " slots of the chest at " + pos_to_string(pos) +
                     "; what finds no slot is left out.");
  for (const ItemStack& stack : stacks) {
    // A taken slot is not drawn again: the stack is then merged or put elsewhere by add_item. The
    // size check at the top keeps the range valid.
    const int slot = random.range(1, main->size()) - 1;
    if (main->get(slot).empty()) main->set(slot, stack);
    else add_item(*main, stack, items);
  }
}

} // namespace vk
