#pragma once
// The actions of the module's liquid, growth and soil rules, each in the file
// of its concern; world_rules.cpp registers them.
#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class PseudoRandom;
class VktCore;

// ---- liquid_contact.cpp
// Lava meeting water: the water below turns to stone, the lava to cobble or obsidian.
void cool_lava(VktCore& core, const Pos& pos, const Node& lava);
// A node beside water flowing towards it, or under water, is removed and drops its items.
void wash_away(VktCore& core, const Pos& pos);
// A node beside lava flowing towards it, or under lava, burns up without drops.
void destroy_by_lava_flow(VktCore& core, const Pos& pos);

// ---- plant_growth.cpp
// After a dig at `dug`: the sugar cane standing on it falls as dropped items.
void drop_cane_column(VktCore& core, const Pos& dug);

// ---- soil_rules.cpp
// Bare dirt takes the cover of a grass block or mycelium near it.
void spread_grass(VktCore& core, PseudoRandom& randomizer, const Pos& dirt);
// Grass and mycelium under an opaque node or a liquid die back to dirt.
void grass_die_back(VktCore& core, const Pos& pos);
// A grass path under a solid node becomes dirt.
void grass_path_to_dirt(VktCore& core, const Pos& pos);
// After a placement: a solid node or a dirtifier turns the path or farmland below into dirt.
void dirtify_below_placed(VktCore& core, const Pos& pos, const Node& placed);

} // namespace vk
