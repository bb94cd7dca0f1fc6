// The boat's operations other than its step: boarding and leaving on
// right-click, the rider-detached operation, the saved speed and the
// pick-up punch.
#include "mods/boats/boat_entity.h"

#include <memory>

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/default/functions.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

namespace {

constexpr double kAnimationSpeed = 30;
const Vec3d kSeatOffset{0.5, 1, -3};

Player* as_player(ObjectRef* object) {
  return object && object->is_player() && !object->removed() ? static_cast<Player*>(object) : nullptr;
}

void mark_attached(Api& api, const std::string& name, bool attached) {
  if (PlayerApi* player_api = find_player_api(api)) player_api->player_attached[name] = attached;
}

void play(Api& api, Player& player, const std::string& animation) {
  if (PlayerApi* player_api = find_player_api(api)) player_api->set_animation(player, animation, kAnimationSpeed);
}

void clear_driver(Entity& self) {
  self.own().erase("driver");
  self.set_field("auto", false);
}

void leave(Api& api, Entity& self, Player& player) {
  clear_driver(self);
  api.objects().set_detach(player);
  mark_attached(api, player.player_name(), false);
  play(api, player, "stand");
  // The player steps out where they sat, once the detachment has settled;
  // by then they may have left or boarded something else.
  const std::string name = player.player_name();
  const Vec3d out = player.pos() + Vec3d{0, 0.2, 0};
  api.server().after(0.1, [&api, name, out] {
    PlayerPtr p = api.players().get(name);
    if (p && !api.objects().attached_to(*p)) p->set_pos(out);
  });
}

void board(Api& api, Entity& self, Player& player) {
  const std::string name = player.player_name();
  if (ObjectPtr parent = api.objects().attached_to(player)) {
    // Only a seat this player holds is given up.
    if (Entity* other = entity_of(parent); other && other->field("driver") == Json(name)) other->own().erase("driver");
    api.objects().set_detach(player);
  }
  self.set_field("driver", name);
  api.objects().set_attach(player, self, "", kSeatOffset, {});
  mark_attached(api, name, true);
  std::weak_ptr<ObjectRef> boat = self.shared_from_this();
  api.server().after(0.2, [&api, name, boat] {
    PlayerPtr p = api.players().get(name);
    ObjectPtr b = boat.lock();
    Entity* e = entity_of(b);
    if (p && e && boat_driver(*e) == name) play(api, *p, "sit");
  });
  player.set_look(self.yaw(), player.pitch());
}

void on_rightclick(Api& api, Entity& self, ObjectRef* clicker) {
  Player* player = as_player(clicker);
  if (!player || self.field("removed", false) == Json(true)) return;
  const std::string driver = boat_driver(self);
  if (driver == player->player_name()) leave(api, self, *player);
  else if (driver.empty()) board(api, self, *player);
}

bool on_punch(Api& api, Entity& self, ObjectRef* puncher) {
  Player* player = as_player(puncher);
  if (!player || self.field("removed", false) == Json(true)) return true;
  if (boat_driver(self) == player->player_name()) {
    clear_driver(self);
    api.objects().set_detach(*player);
    mark_attached(api, player->player_name(), false);
  }
  if (!boat_driver(self).empty()) return true;
  self.set_field("removed", true);
  give_picked_up(api, *player, kBoatItem, self.pos());
  // Removed at once: a boat still standing after its item was handed out
  // would be stored again with an unloading block.
  api.objects().remove(&self);
  return true;
}

} // namespace

double boat_speed(const Entity& self) {
  const Json v = self.field("v", 0.0);
  return v.is_number() ? v.get<double>() : 0.0;
}

void set_boat_speed(Entity& self, double v) { self.set_field("v", v); }

std::string boat_driver(const Entity& self) {
  const Json d = self.field("driver");
  return d.is_string() ? d.get<std::string>() : "";
}

EntityDef boat_entity(Api& api) {
  EntityDef def;
  def.name = kBoatEntity;
  ObjectProperties& p = def.initial_properties;
  p.physical = true;
  p.collisionbox = {-0.5, -0.35, -0.5, 0.5, 0.3, 0.5};
  p.visual = "mesh";
  p.mesh = "boats_boat.obj";
  p.textures = {"default_wood.png"};
  def.fields = {{"v", 0.0}, {"removed", false}, {"auto", false}};
  def.on_rightclick = [&api](Entity& self, ObjectRef* clicker) { on_rightclick(api, self, clicker); };
  def.on_detach_child = [](Entity& self, ObjectRef& child) { clear_driver(self); };
  def.on_activate = [](Entity& self, const std::string& staticdata, double) {
    self.set_armor_groups({{"immortal", 1}});
    // Only a finite decimal number is a speed: "nan", "inf" or "1e999" would
    // poison the physics.
    if (auto v = parse_double(staticdata)) set_boat_speed(self, *v);
  };
  def.get_staticdata = [](Entity& self) { return format_number(boat_speed(self)); };
  def.on_punch = [&api](Entity& self, ObjectRef* puncher, double, const ToolCapabilities*, std::optional<Vec3d>,
                        int) { return on_punch(api, self, puncher); };
  def.on_step = [&api](Entity& self, double dtime, const MoveResult&) { boat_step(api, self, dtime); };
  return def;
}

} // namespace vk
