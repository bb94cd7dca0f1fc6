#pragma once
// Fills the behaviour slots of the mob table with the engine's routines.
namespace vk {

class Mobs;

void install_behaviour(Mobs& mobs);

} // namespace vk
