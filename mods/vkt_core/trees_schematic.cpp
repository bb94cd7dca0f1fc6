// Trees from the module's schematic files. Each file keeps its trunk over the
// sapling cell (or the 2x2 square) in every rotation, and is placed without
// forcing, so it fills only free cells and grows around obstacles; only its
// forced cells replace the sapling's own.
#include <string>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_core/trees.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

void place_tree(Api& api, const Pos& pos, const std::string& file, const Pos& offset, bool random_rotation) {
  const std::string path = api.modules().folder("vkt_core") + "/schematics/" + file;
  // A file that cannot be read is logged by the placement and places nothing.
  api.world().place_schematic_file(pos + offset, path, random_rotation ? "random" : "0", false);
}

// The corner offset of files whose sapling cell is the centre column of a
// square footprint `side` nodes wide; the layer below the sapling comes first.
Pos centred(int side) { return {-(side / 2), -1, -(side / 2)}; }

std::string numbered(const char* stem, int n) { return std::string(stem) + std::to_string(n) + ".mts"; }

} // namespace

void install_schematic_trees(VktCore& core) {
  Api& api = core.api();
  core.generate_oak_tree = [&api](const Pos& pos) {
    SharedRandom& rng = api.random();
    if (rng.range(1, 12) != 1) return place_tree(api, pos, "vkt_core_oak_classic.mts", centred(5), true);
    if (rng.range(1, 12) == 1) return place_tree(api, pos, "vkt_core_oak_balloon.mts", centred(5), true);
    const int n = rng.range(1, 4);
    place_tree(api, pos, numbered("vkt_core_oak_large_", n), centred(n % 2 == 1 ? 7 : 9), true);
  };
  core.generate_birch_tree = [&api](const Pos& pos) {
    place_tree(api, pos, "vkt_core_birch.mts", centred(5), true);
  };
  core.generate_spruce_tree = [&api](const Pos& pos) {
    place_tree(api, pos, numbered("vkt_core_spruce_", api.random().range(1, 3)), centred(7), false);
  };
  core.generate_huge_spruce_tree = [&api](const Pos& pos) {
    place_tree(api, pos, numbered("vkt_core_spruce_huge_", api.random().range(1, 4)), {-4, -1, -5}, false);
  };
  core.generate_acacia_tree = [&api](const Pos& pos) {
    const int n = api.random().range(1, 7);
    const int side = (n == 2 || n == 3) ? 9 : (n == 1 || n == 5) ? 11 : 7;
    place_tree(api, pos, numbered("vkt_core_acacia_", n), centred(side), true);
  };
  core.generate_dark_oak_tree = [&api](const Pos& pos) {
    place_tree(api, pos, "vkt_core_dark_oak.mts", {-3, -1, -4}, true);
  };
  core.generate_jungle_tree = [&api](const Pos& pos) {
    place_tree(api, pos, "vkt_core_jungle_tree.mts", centred(5), true);
  };
  core.generate_huge_jungle_tree = [&api](const Pos& pos) {
    place_tree(api, pos, numbered("vkt_core_jungle_tree_huge_", api.random().range(1, 2)), {-6, -1, -7}, true);
  };
}

} // namespace vk
