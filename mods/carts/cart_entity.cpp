// The cart's operations other than its step: boarding and leaving, the
// saved rail type and direction, the rider-detached operation and punches
// (a push along the rail, or a sneak-punch pick-up).
#include "mods/carts/cart_entity.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/serialize.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/default/functions.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

namespace {

// A saved state is a small record: anything larger or deeper is no cart's.
constexpr ParseLimits kStateLimits{4096, 4};
constexpr double kPunchSpeed = 2; // of a full punch, in nodes per second

// The removed check keeps a player who has already left from being boarded or treated as a
// puncher.
Player* as_player(ObjectRef* object) {
  return object && object->is_player() && !object->removed() ? static_cast<Player*>(object) : nullptr;
}

Json vec_json(const Vec3d& v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// Accepts a direction only when all three parts are exactly -1, 0 or 1. A missing part, 0.5 or NaN
// rejects the whole of it, so a half-read direction isn't returned.
std::optional<RailDir> dir_from(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  RailDir d;
  for (auto [key, slot] : {std::pair{"x", &d.x}, {"y", &d.y}, {"z", &d.z}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    const double c = it->get<double>();
    if (c != -1 && c != 0 && c != 1) return std::nullopt;
    *slot = int(c);
  }
  return d;
}

// Each field is restored on its own: a bad or missing one keeps the value st already had, and the
// other can still be read.
void restore(CartState& st, const std::string& staticdata) {
  auto record = deserialize_table(staticdata, nullptr, kStateLimits);
  if (!record || !record->is_object()) return;
  if (auto it = record->find("railtype"); it != record->end() && it->is_number()) {
    const double rt = it->get<double>();
    // The range is checked before the cast, since converting a double that doesn't fit an int is
    // undefined. A value such as 2.5 is ignored, not rounded.
    if (std::isfinite(rt) && rt == std::floor(rt) && std::abs(rt) < 1e9) st.railtype = int(rt);
  }
  if (auto it = record->find("old_dir"); it != record->end())
    if (auto d = dir_from(*it)) st.old_dir = *d;
}

// Just the direction and rail type are saved. Driver, velocity and carried items aren't, so a
// reloaded cart comes back without them.
std::string saved_state(const CartState& st) {
  Json record{{"old_dir", vec_json(to_real(st.old_dir))}};
  if (st.railtype) record["railtype"] = *st.railtype;
  return serialize_table(record);
}

// Works as a toggle: the driver gets off, and anyone else boards if the seat is free. A click on a
// cart driven by another player changes nothing.
void on_rightclick(Api& api, CartsTable& carts, Entity& self, ObjectRef* clicker) {
  Player* player = as_player(clicker);
  if (!player) return;
  CartState& st = cart_state(self);
  if (st.driver == player->player_name()) {
    // The driver is cleared before detaching, so the name test in on_detach_child no longer
    // matches this player.
    st.driver.clear();
    carts.manage_attachment(player, nullptr);
  } else if (st.driver.empty()) {
    st.driver = player->player_name();
    carts.manage_attachment(player, &self);
    if (PlayerApi* player_api = find_player_api(api)) player_api->set_animation(*player, "stand");
  }
  publish(self, st);
}

// Everything tied to the cart is released before the entity is removed: the sound, the rider, then
// the carried items.
void pick_up(Api& api, CartsTable& carts, Entity& self, Player& picker) {
  CartState& st = cart_state(self);
  if (st.sound_handle) api.effects().sound_stop(st.sound_handle);
  if (!st.driver.empty()) {
    // The cart goes back to its last stored rail position before the rider is detached from it.
    if (st.old_pos) api.objects().set_pos(self, to_real(*st.old_pos));
    PlayerPtr driver = api.players().get(st.driver);
    carts.manage_attachment(driver.get(), nullptr);
  }
  // Only items still riding on this cart are let go; collected or removed
  // ones are gone already.
  for (const auto& carried : st.attached_items) {
    ObjectPtr item = carried.lock();
    if (item && !item->removed() && item->attachment().parent == self.id()) api.objects().set_detach(*item);
  }
  give_picked_up(api, picker, kCartItem, self.pos());
  // The state lives inside the entity, so on_punch returns right after this call without
  // publishing.
  api.objects().remove(&self);
}

// Changes the state alone; callers publish it afterwards. Direction (1, 1, 0) at speed 2 gives
// velocity (2, 2, 0).
void push(CartState& st, RailDir dir, double speed) {
  st.velocity = to_real(dir) * speed;
  st.punched = true;
}

void on_punch(Api& api, CartsTable& carts, Entity& self, ObjectRef* puncher, double time_from_last_punch,
              const ToolCapabilities* caps) {
  CartState& st = cart_state(self);
  const Vec3d pos = self.pos();
  // A cart at rest, or one with no known type, takes the rail type of the node it stands on. A
  // moving cart keeps the type it has.
  if (!st.railtype || self.velocity() == Vec3d{}) {
    const Node node = api.world().get_node(round_to_node(pos));
    st.railtype = api.items().group_rating(node.name, "connect_to_raillike");
  }
  Player* player = as_player(puncher);
  // A puncher that isn't a player has no look direction here, so the cart is pushed on along
  // old_dir at full punch speed, whatever the time since the last punch.
  if (!player) {
    const RailDir d = carts.get_rail_direction(pos, st.old_dir, nullptr, kNoSwitch, st.railtype).first;
    if (d != Pos{}) push(st, d, kPunchSpeed);
    publish(self, st);
    return;
  }
  if (player->controls().sneak) {
    pick_up(api, carts, self, *player);
    return;
  }
  const Vec3d v = self.velocity();
  // The limit holds for the driver alone. On a straight rail one of x and z is zero, so their sum
  // is the signed horizontal speed: (-7, 0, 0) counts as 7.
  if (player->player_name() == st.driver && std::abs(v.x + v.z) > carts.punch_speed_max) return;
  RailDir toward = CartsTable::velocity_to_dir(player->look_dir());
  // Looking up or down shouldn't pick the slope; the rail lookup settles the final direction.
  toward.y = 0;
  const RailDir d = carts.get_rail_direction(pos, toward, nullptr, kNoSwitch, st.railtype).first;
  if (d == Pos{}) return;
  const double interval = caps ? caps->full_punch_interval : 1.0;
  // A negative time is no push; a non-finite one counts as a full interval.
  double t = std::isfinite(time_from_last_punch) ? std::max(0.0, time_from_last_punch) : interval;
  // The push grows with the wait up to one interval. With an interval of 1.0, a punch after 0.25
  // seconds gives speed 0.5, and one after 3 seconds gives 2. An interval of zero skips the
  // division and gives the full speed.
  t = std::min(t, interval);
  push(st, d, interval > 0 ? kPunchSpeed * t / interval : kPunchSpeed);
  st.old_dir = d;
  publish(self, st);
}

} // namespace

// Creates a default state on first use, so callers needn't check for one. The reference points
// into self.data and is valid until that is replaced or the entity is destroyed.
CartState& cart_state(Entity& self) {
  if (auto* st = std::any_cast<CartState>(&self.data)) return *st;
  return self.data.emplace<CartState>();
}

// Copies the state into the entity's own record. Nothing here reads it back, so code that changes
// the state must call this again. Empty driver, old_pos and railtype are erased so that old values
// don't linger.
void publish(Entity& self, const CartState& st) {
  ObjectRecord& own = self.own();
  if (self.removed()) return;
  if (st.driver.empty()) own.erase("driver");
  else own.set("driver", st.driver);
  own.set("punched", st.punched);
  own.set("velocity", vec_json(st.velocity));
  own.set("old_dir", vec_json(to_real(st.old_dir)));
  if (st.old_pos) own.set("old_pos", vec_json(to_real(*st.old_pos)));
  else own.erase("old_pos");
  own.set("old_switch", st.old_switch);
  if (st.railtype) own.set("railtype", *st.railtype);
  else own.erase("railtype");
  if (st.sound_ttl) own.set("sound_ttl", *st.sound_ttl);
  own.set("sound_handle", st.sound_handle);
}

// The callbacks capture api and carts by reference, so both must outlive the definition.
EntityDef cart_entity(Api& api, CartsTable& carts) {
  EntityDef def;
  def.name = kCartEntity;
  ObjectProperties& p = def.initial_properties;
  p.physical = false;
  p.collisionbox = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
  p.visual = "mesh";
  p.mesh = "carts_cart.b3d";
  p.visual_size = {1, 1, 1};
  p.textures = {"carts_cart.png"};
  def.on_rightclick = [&api, &carts](Entity& self, ObjectRef* clicker) { on_rightclick(api, carts, self, clicker); };
  def.on_activate = [](Entity& self, const std::string& staticdata, double) {
    // Immortal armor keeps punches from wearing the cart down; on_punch decides what they do.
    self.set_armor_groups({{"immortal", 1}});
    CartState& st = cart_state(self);
    restore(st, staticdata);
    publish(self, st);
  };
  def.get_staticdata = [](Entity& self) { return saved_state(cart_state(self)); };
  // Frees the seat when the rider comes off by some other way than a right-click. Carried items
  // are children too, hence the player and name tests.
  def.on_detach_child = [](Entity& self, ObjectRef& child) {
    CartState& st = cart_state(self);
    if (child.is_player() && child.player_name() == st.driver) {
      st.driver.clear();
      publish(self, st);
    }
  };
  def.on_punch = [&api, &carts](Entity& self, ObjectRef* puncher, double time_from_last_punch,
                                const ToolCapabilities* caps, std::optional<Vec3d>, int) {
    on_punch(api, carts, self, puncher, time_from_last_punch, caps);
    return true;
  };
  def.on_step = [&api, &carts](Entity& self, double dtime, const MoveResult&) { cart_step(api, carts, self, dtime); };
  return def;
}

} // namespace vk
