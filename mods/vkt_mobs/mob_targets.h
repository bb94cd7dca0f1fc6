#pragma once
// Whom a mob attacks, flees from and follows: the target searches of
// monsters and npcs, fleeing from listed creatures, and the tests on names,
// the time of day and the wielded food they rely on.
#include <optional>
#include <string>

#include "engine/core/serialize.h"

namespace vk {

class Mob;
class ObjectRef;

// A monster picks the nearest visible player or npc (or animal) and attacks.
void monster_attack(Mob& mob);
// An npc that attacks monsters picks the nearest visible one.
void npc_attack(Mob& mob);
// Turns away from the nearest visible creature of `runaway_from` and runs.
void runaway_from(Mob& mob);

// False when `docile_by_day` is false; true by day (time of day strictly
// between 0.2 and 0.8) when it is true; nothing otherwise.
std::optional<bool> day_docile(const Mob& mob);
// The player is seen and wields the item (or one of the items) of `follow`.
bool follow_holding(const Mob& mob, ObjectRef* player);
// True when there is no list (null or not a list) or it holds the name.
bool specific_attack(const Json& list, const std::string& name);
// False when there is no list, else whether it holds the name.
bool specific_runaway(const Json& list, const std::string& name);

} // namespace vk
