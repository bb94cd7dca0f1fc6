#pragma once
// The one death check every change of a mob's health goes through, and the
// drops of a dying mob.
#include <optional>
#include <string>

namespace vk {

class Mob;

// nullopt: health unchanged and above 0; false: the mob lives; true: it died.
// The cause "lava" cooks the drops.
std::optional<bool> check_for_death(Mob& mob, const std::string& cause);
// Drops the mob's items at its position and empties its drop list.
void item_drop(Mob& mob, bool cooked);

} // namespace vk
