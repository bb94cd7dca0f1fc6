#pragma once
// An insect kept as a pair of nodes, a visible and a hidden one, swapped by
// the insect's own 30 s timer according to the light; shared by the
// butterflies and fireflies modules.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class Api;

struct InsectPair {
  std::string visible, hidden;
  // Whether the insect shows at a light value.
  std::function<bool(int light)> shows;
};

// The timer operation of either node of the pair.
std::function<bool(Pos, double)> insect_timer(Api& api, InsectPair pair);
// The place operation of an insect node: into exactly "air", neither cell
// protected; starts a 1 s timer and takes one item, in creative too.
std::function<ItemStack(ItemStack, ObjectRef*, const PointedThing&)> insect_place(Api& api, std::string node);
// A chunk-generated callback starting 1 s timers `above` nodes over each
// position noticed for a decoration, where one of the insect nodes stands.
void start_timers_at_notices(Api& api, const std::vector<std::pair<std::string, int>>& decorations_above,
                             std::vector<std::string> insects);

} // namespace vk
