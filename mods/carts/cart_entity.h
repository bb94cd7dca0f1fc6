#pragma once
// The cart entity "carts:cart". Its fields are kept typed in the entity's
// game data and copied into its own record after every change, so that the
// record shows what the cart holds: `driver`, `punched`, `velocity` (what a
// punch adds on the next step), `old_dir`, `old_pos`, `old_switch`,
// `railtype`, `sound_ttl` and `sound_handle`. The items it carries are not
// saved and not in the record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/entity_def.h"
#include "mods/carts/carts_table.h"

namespace vk {

class Api;

inline constexpr const char* kCartEntity = "carts:cart";
inline constexpr const char* kCartItem = "carts:cart";

struct CartState {
  std::string driver;
  bool punched = false;
  Vec3d velocity;
  RailDir old_dir{1, 0, 0};
  std::optional<Pos> old_pos;
  int old_switch = kNoSwitch;
  std::optional<int> railtype;
  std::vector<std::weak_ptr<ObjectRef>> attached_items;
  std::optional<double> sound_ttl; // none before the first step
  int64_t sound_handle = 0;
};

CartState& cart_state(Entity& self);
// Copies the state into the own record.
void publish(Entity& self, const CartState& state);

EntityDef cart_entity(Api& api, CartsTable& carts);

// The rail step and the moving sound (cart_step.cpp).
void cart_step(Api& api, CartsTable& carts, Entity& self, double dtime);

} // namespace vk
