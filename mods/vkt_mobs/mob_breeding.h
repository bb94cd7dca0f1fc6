#pragma once
// Two routines of the behaviour tick: growing up and mating (`breed`), and
// changing the node a mob stands at, such as grazing (`replace`).
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Mob;
class Mobs;

void breed(Mob& mob);
void replace(Mob& mob, const Vec3d& pos);
// Whether two mob type names are of one kind for mating: the same name, or
// the same module and the same first word of the local name.
bool same_kind(const std::string& a, const std::string& b);
// Puts both routines into the behaviour tick.
void install_breeding(Mobs& mobs);

} // namespace vk
