// Where a torch may stand: full solid opaque blocks on every face, a few
// light-passing blocks on their top only, and nothing else.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/rotation.h"
#include "mods/vkt_torches/vkt_torches_table.h"

namespace vk {

namespace {

constexpr uint8_t kFloor = 1;
constexpr uint8_t kLastFacing = 23;

// Not solid, yet they hold a torch on every face.
constexpr std::array<std::string_view, 2> kEveryFaceByName = {"vkt_nether:soul_sand", "vkt_mobspawners:spawner"};
// Not solid, yet they hold a torch on their top.
constexpr std::array<std::string_view, 4> kTopOnlyByName = {
    "vkt_hoppers:hopper", "vkt_hoppers:hopper_side", "vkt_hoppers:hopper_disabled",
    "vkt_hoppers:hopper_side_disabled"};
// Solid and opaque, yet they hold no torch: a torch would block their push.
constexpr std::array<std::string_view, 6> kRefusedByName = {
    "mesecons_pistons:piston_up_normal_off",   "mesecons_pistons:piston_up_sticky_off",
    "mesecons_pistons:piston_normal_off",      "mesecons_pistons:piston_sticky_off",
    "mesecons_pistons:piston_down_normal_off", "mesecons_pistons:piston_down_sticky_off"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An upper slab, or a stair turned onto its side (its facing points up or down).
bool flat_topped_shape(const ItemDef& def, const Node& node) {
  if (def.group("slab_top") == 1) return true;
  if (def.group("stair") != 1) return false;
  // A facing outside the 24 rotations points nowhere.
  return node.param2 <= kLastFacing && facedir_to_dir(node.param2).y != 0;
}

bool top_only(const ItemDef& def, const Node& node) {
  return def.group("glass") != 0 || listed(kTopOnlyByName, node.name) || def.group("fence") == 1 ||
         def.group("wall") != 0 || flat_topped_shape(def, node);
}

} // namespace

bool supports_torch(const ItemDef* def, const Node& node, uint8_t mounting) {
  if (!def) return false;
  const bool full_block = def->group("solid") != 0 && def->group("opaque") != 0;
  if (!listed(kEveryFaceByName, node.name) && !full_block) return mounting == kFloor && top_only(*def, node);
  return !listed(kRefusedByName, node.name);
}

} // namespace vk
