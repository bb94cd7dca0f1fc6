#pragma once
// Activation and saving of a mob: the operations the engine calls when a
// mob is added or its block loads, and when its saved state is asked for.
#include <string>

namespace vk {

class Mob;

void activate_mob(Mob& mob, const std::string& staticdata, double dtime_s);
// The saved state. An unload or shutdown save may despawn the mob (then "")
// and ends its attack and following; a crash-safety copy changes nothing.
std::string save_mob(Mob& mob);

} // namespace vk
