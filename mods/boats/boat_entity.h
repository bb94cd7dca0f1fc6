#pragma once
// The boat entity "boats:boat". Its fields live in the entity's own record:
// `driver` (the driving player's name, absent when nobody drives), `v` (the
// signed forward speed along the yaw), `removed` (picked up) and `auto`
// (cruise mode).
#include "engine/objects/entity_def.h"

namespace vk {

class Api;

inline constexpr const char* kBoatEntity = "boats:boat";
inline constexpr const char* kBoatItem = "boats:boat";

EntityDef boat_entity(Api& api);

// The step: speed from motion, the driver's keys, drag, the speed cap and
// floating (boat_step.cpp).
void boat_step(Api& api, Entity& self, double dtime);

// The signed forward speed and the driver's name of a boat.
double boat_speed(const Entity& self);
void set_boat_speed(Entity& self, double v);
std::string boat_driver(const Entity& self);

} // namespace vk
