#pragma once
// Riding: seating a player on a mob, unseating, and steering a ridden
// walker, swimmer or flyer. The creature's hooks call these as plain
// functions; the game callbacks unseat riders who leave, die or are on the
// server at shutdown.
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Mob;
class Mobs;
class ObjectRef;
class Player;

// Unseats a player from whatever it rides: the mob's `driver` is cleared
// and the seat, eye offsets, animation and size are undone. A player who
// rides nothing and was not seated by riding is left as it is.
void force_detach(Mobs& mobs, Player& player);
// The mob's rider-detached operation: the engine took a rider off the mob
// (the mob was removed, or the player left).
void rider_detached(Mob& mob, ObjectRef& child);
void attach(Mob& mob, Player& player);
// Unseats the player and sets it down at `offset` from where it sat, 0.1 s later.
void detach(Mobs& mobs, Player& player, const Vec3d& offset);
// One steering step of a ridden walking or swimming mob (every server step).
void drive(Mob& mob, const std::string& move_animation, const std::string& stand_animation, bool can_fly,
           double dtime);
// One steering step of a ridden flyer; with `shoots`, attack and sneak fire an arrow.
void fly(Mob& mob, double dtime, double speed, bool shoots, const std::string& arrow,
         const std::string& move_animation, const std::string& stand_animation);
// Unseats riders at leave, death and shutdown.
void register_riding_callbacks(Mobs& mobs);

} // namespace vk
