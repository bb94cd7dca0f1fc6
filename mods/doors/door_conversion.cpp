// Older worlds stored a door's lower cell as name + "_b_1" (closed as
// placed) or name + "_b_2" (swung), with the hinge in metadata "right". One
// load rule per door turns them into the current variants, once per block.
#include <algorithm>
#include <charconv>

#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/node_rules.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/doors/door_nodes.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

struct Conversion {
  const char* variant;
  int state;
};
// By the older cell's last digit (1, 2) and its hinge ("right" 0, 1).
constexpr Conversion kConversions[2][2] = {
    {{.variant = "_a", .state = 0}, {.variant = "_a", .state = 3}},
    {{.variant = "_b", .state = 1}, {.variant = "_b", .state = 2}},
};
// How far the segment's facing turns from the lower cell's, by state.
constexpr uint8_t kSegmentTurn[4] = {0, 3, 3, 0};

// A "right" that is no whole number reads as a left hinge.
int hinge_of(const NodeMeta* meta) {
  const std::string text = meta ? meta->get_string("right") : std::string();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value == 1 ? 1 : 0;
}

// The upper cell may take the segment when it holds nothing worth keeping:
// air, a node that can be built into, or the door's own older upper cell.
bool segment_may_replace(const World& world, Pos above, const std::string& door) {
  if (!world.get_node_or_nothing(above)) return false;
  const ItemDef& def = world.def_at(above);
  if (def.placeholder) return def.name.rfind(door, 0) == 0;
  return def.name == "air" || def.buildable_to;
}

void convert(World& world, const std::string& door, Pos pos, const Node& node) {
  const int digit = node.name.back() == '2' ? 1 : 0;
  const Conversion& c = kConversions[digit][hinge_of(world.find_meta(pos))];
  world.swap_node(pos, Node{door + c.variant, node.param1, node.param2});
  world.meta_for_write(pos)->set_int("state", c.state);
  const Pos above = pos + Pos{0, 1, 0};
  if (!segment_may_replace(world, above, door)) return;
  world.set_node(above, Node{kHiddenSegment, 0, uint8_t((node.param2 % 4 + kSegmentTurn[c.state]) % 4)});
}

} // namespace

void register_door_conversion(DoorsTable& doors, const std::string& name) {
  std::string rule = name;
  std::replace(rule.begin(), rule.end(), ':', '_');
  World& world = doors.api.world();
  world.register_lbm(LoadRule{
      .name = "doors:replace_" + rule,
      .nodenames = {name + "_b_1", name + "_b_2"},
      .action = [&world, name](const Pos& pos, const Node& node) { convert(world, name, pos, node); }});
}

} // namespace vk
