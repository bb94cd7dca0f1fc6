#pragma once
// The dropped item: an entity carrying one item stack. It falls, comes to
// rest on the ground, merges with an equal stack resting near it, is
// collected by a player near it whose main list has room (through the
// manager's item collector), and expires after `item_entity_ttl` seconds
// (900; 0 or less keeps it forever). Its saved state holds the item string
// and its age. While attached to another object (a cart carrying it) it
// does none of that until it is detached.
//
// Game code may extend the type: copy `item_entity_def()`, change fields or
// operations, and register it under the same name; an extended step,
// activation or set-item operation (custom operation "set_item") calls the
// base one first.
//
// A resting item costs little: its move is answered from its last one while
// the cells around it stay the same (see MoveMemo), and it looks for stacks
// to merge with only where it came to rest and when its stack changes.
#include <any>
#include <string>

#include "engine/content/item_stack.h"
#include "engine/objects/entity.h"

namespace vk {

inline constexpr const char* kItemEntityName = "__builtin:item";

EntityDef item_entity_def();

namespace item_entity {
// Seconds before a dropped item may be collected, so that a player's own
// drop is not taken back at once.
inline constexpr double kCollectDelay = 1.0;
inline constexpr double kCollectRadius = 1.5;
inline constexpr double kMergeRadius = 1.0;

// The set-item operation: takes an item string.
using SetItemFn = std::function<void(Entity& self, const std::string& itemstring)>;
inline constexpr const char* kSetItemOp = "set_item";

// The base set-item operation.
void set_item(Entity& self, const std::string& itemstring);
// Sets the item through the type's own set-item operation (the base one
// when the type has none).
void give_item(Entity& self, const ItemStack& stack);
ItemStack get_item(const Entity& self);
double age(const Entity& self);
// What game code that extends the type keeps per item, typed (empty at first).
std::any& extension(Entity& self);
// The physics flag: false while the item rests on the ground, true while it
// falls or slides (and before its first step).
bool under_physics(const Entity& self);
void on_activate(Entity& self, const std::string& staticdata, double dtime_s);
void on_step(Entity& self, double dtime, const MoveResult& moveresult);
std::string get_staticdata(Entity& self);
// Gives the stack to `player` through the collector; true when all of it was taken.
bool collect(Entity& self, ObjectRef& player);
} // namespace item_entity

// Drops `stack` at `pos` with a little random velocity; nullptr for an empty
// stack or when the item could not be added.
ObjectPtr add_item(ObjectManager& objects, const Vec3d& pos, const ItemStack& stack);

} // namespace vk
