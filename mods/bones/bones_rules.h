#pragma once
// The parts of the bones module: the bones node, and the death callback
// that fills or drops the dead player's lists.
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Api;
class ItemStack;
class ObjectRef;
struct BonesTable;

inline constexpr const char* kBonesNode = "bones:bones";
inline constexpr int kBonesSlots = 32;
inline constexpr double kBonesTimerSeconds = 10;

// Read once while loading.
struct BonesSharing {
  double share_time = 1200;        // age at which bones become everybody's; 0 never
  double share_time_early = 300;   // the same in cells protected against the owner; 0 not earlier
};

void register_bones_node(Api& api, const BonesSharing& sharing);
void register_bones_death(Api& api, const BonesTable& table, const BonesSharing& sharing);

// The form of the bones at pos: its 32 slots over the player's main list.
std::string bones_formspec(Pos pos);
// Empty owner, the owner, or a holder of `protection_bypass`.
bool owns_bones(Api& api, Pos pos, const ObjectRef* player);
// Drops the stack at pos with a death's scatter velocity; false when no
// dropped item could be made (nothing is made in an unloaded block, where it
// would be lost with the block).
bool drop_scattered(Api& api, Vec3d pos, const ItemStack& stack);
// One bones item into the player's main list, or dropped at pos when it has no room.
void give_bones_item(Api& api, ObjectRef* player, Pos pos);

} // namespace vk
