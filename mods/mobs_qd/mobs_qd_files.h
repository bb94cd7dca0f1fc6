#pragma once
// The files of the creature module, loaded in order by its entry.
#include <string>

#include "engine/content/item_def.h"

namespace vk {

class Api;
class MobsQd;

// The craft items that the game's drops, loot and recipes name.
void load_mobs_qd_items(Api& api, const MobsQd& qd);
// The head node of "zombie", "creeper", "skeleton" or "wither_skeleton".
ItemDef head_node_def(const std::string& creature);
void load_mobs_qd_heads(Api& api, const MobsQd& qd);

} // namespace vk
