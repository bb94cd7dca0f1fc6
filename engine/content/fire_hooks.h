#pragma once
// The base family's two fire hooks, stored under these names in
// ItemDef::custom_ops (the extended family's hook is ItemDef::on_ignite).
// Their results are never used.
#include <functional>

#include "engine/core/vec.h"

namespace vk {

class ObjectRef;

// Asked to set the node at pos alight; the igniter is nullptr when nobody lit it.
inline constexpr const char* kIgniteOp = "ignite";
using IgniteFn = std::function<void(Pos, ObjectRef* igniter)>;

// Called by the rules that consume flammable nodes, in place of removing or
// replacing the node.
inline constexpr const char* kBurnAwayOp = "burn_away";
using BurnAwayFn = std::function<void(Pos)>;

} // namespace vk
