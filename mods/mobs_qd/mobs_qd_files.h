#pragma once
// The files of the creature module, loaded in order by its entry.
#include <string>

#include "engine/content/item_def.h"

namespace vk {

class Api;
class Mobs;
class MobsQd;
struct Node;

// The craft items that the game's drops, loot and recipes name.
void load_mobs_qd_items(Api& api, const MobsQd& qd);
// The head node of "zombie", "creeper", "skeleton" or "wither_skeleton".
ItemDef head_node_def(const std::string& creature);
void load_mobs_qd_heads(Api& api, const MobsQd& qd);
// The spawn veto: true refuses a mob of that type on the node.
bool qd_spawn_refused(Api& api, const Mobs& mobs, const Node& node, const std::string& mob_name);
// Puts the veto in place of the mob engine's own, when the engine is loaded.
void replace_spawn_check(Api& api);

} // namespace vk
