/*
 * Runs the arrow entity through flight, hit, sticking, saving and loading. A flying arrow first
 * looks for a target nearby, then for a node that stopped it; a stuck one waits to be picked up,
 * to lose its node or to time out. The state lives in the entity's JSON fields, save for the
 * shooter, which is a weak reference in `refs`. Helpers that may remove the arrow answer true, and
 * the step must then end without touching it again.
 */
#include "mods/vkt_bows/arrow.h"

#include <cmath>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/serialize.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_bows/vkt_bows_table.h"

namespace vk {

namespace {

// Own fields of an arrow, with their start values.
Json start_fields() {
  // Null means not set. The empty `_lastpos` is no valid position, so a new arrow skips the node
  // test in its first step.
  return Json{{"_lastpos", Json::object()}, {"_startpos", nullptr},  {"_damage", 1},
              {"_stuck", false},            {"_stucktimer", nullptr}, {"_stuckrechecktimer", nullptr},
              {"_stuckin", nullptr},        {"_viscosity", 0},       {"_deflection_cooloff", 0}};
}

Json vec_json(const Vec3d& v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// A position of three finite numbers, else nothing.
std::optional<Vec3d> json_vec(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  Vec3d v;
  // All three coordinates must pass. One that is missing, no number or not finite rejects the
  // whole position, so half-read vectors never get out.
  for (auto [key, field] : {std::pair{"x", &v.x}, std::pair{"y", &v.y}, std::pair{"z", &v.z}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>())) return std::nullopt;
    *field = it->get<double>();
  }
  return v;
}

std::optional<double> json_number(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>())) return std::nullopt;
  return it->get<double>();
}

// Anything but a number reads as 0, so a timer that is still null starts counting from 0.
double number_field(const Entity& e, const char* key) {
  const Json v = e.field(key);
  return v.is_number() ? v.get<double>() : 0;
}

// Null when no shooter was set, when the object no longer exists, or when it is marked as removed;
// callers must expect that.
ObjectPtr shooter_of(const Entity& e) {
  auto it = e.refs.find("_shooter");
  ObjectPtr s = it == e.refs.end() ? nullptr : it->second.lock();
  return s && !s->removed() ? s : nullptr;
}

// Heading angle of a horizontal direction (yaw 0 looks along +z).
double heading_of(const Vec3d& v) { return std::atan2(-v.x, v.z); }

// Unregistered content and "ignore" don't count as walkable, so an arrow doesn't stick where the
// real node is unknown.
bool is_walkable_node(VktBows& bows, const Node& node) {
  const ItemDef* def = bows.api.items().find(node.name);
  return def && !def->placeholder && def->walkable && node.name != "ignore";
}

// The arrow drops out as an item (none in creative mode) and goes.
void spawn_item(VktBows& bows, Entity& self) {
  // Position and yaw are read for the item first; the arrow is removed last.
  if (!bows.creative())
    if (ObjectPtr item = add_item(bows.api.objects(), self.pos(), ItemStack(VktBows::kArrow))) {
      item->set_velocity({});
      item->set_yaw(self.yaw());
    }
  bows.api.objects().remove(&self);
}

// Answers true when the step ends here.
bool step_stuck(VktBows& bows, Entity& self, double dtime) {
  const double stucktimer = number_field(self, "_stucktimer") + dtime;
  double recheck = number_field(self, "_stuckrechecktimer") + dtime;
  self.set_field("_stucktimer", stucktimer);
  if (stucktimer > VktBows::ARROW_TIMEOUT) {
    bows.api.objects().remove(&self);
    return true;
  }
  // The node the arrow sticks in is looked up only once per interval. If it has become one that
  // can be walked through, such as air, the arrow drops; unknown nodes and "ignore" leave it
  // stuck, since they don't prove the node is gone.
  if (recheck > VktBows::STUCK_RECHECK_TIME) {
    const std::optional<Vec3d> in = json_vec(self.field("_stuckin"));
    const Node node = bows.api.world().get_node(round_to_node(in.value_or(self.pos())));
    const ItemDef* def = bows.api.items().find(node.name);
    if (def && !def->placeholder && !def->walkable && node.name != "ignore") {
      spawn_item(bows, self);
      return true;
    }
    recheck = 0;
  }
  self.set_field("_stuckrechecktimer", recheck);
  // The first player found within 1 node ends the arrow. The item is added only outside creative
  // mode and when the main list has room, but the arrow goes in each case.
  for (const ObjectPtr& o : bows.api.objects().objects_in_radius(self.pos(), 1)) {
    auto* player = dynamic_cast<Player*>(o.get());
    if (!player) continue;
    InventoryList* main = player->inventory().list("main");
    if (!bows.creative() && main && room_for_item(*main, ItemStack(VktBows::kArrow), bows.api.items())) {
      add_item(*main, ItemStack(VktBows::kArrow), bows.api.items());
      bows.api.effects().sound_play({"item_drop_pickup", 1.0}, {.pos = self.pos(), .max_hear_distance = 16});
    }
    bows.api.objects().remove(&self);
    return true;
  }
  return false;
}

// The nearest player other than the shooter, or creature, within 3 nodes is
// hit. Answers true when the step ends here.
bool hit_target(VktBows& bows, Entity& self, const ObjectPtr& shooter) {
  ObjectPtr target;
  double best = 0;
  for (const ObjectPtr& o : bows.api.objects().objects_in_radius(self.pos(), 3)) {
    if (o.get() == &self || o == shooter) continue;
    // An entity counts as a creature only if `_pfe_is_mob` is a boolean and true; the type is
    // tested before the value is read. Dropped items and other arrows without that field are
    // passed over.
    const Entity* e = entity_of(o);
    if (!o->is_player() && !(e && e->field("_pfe_is_mob").is_boolean() && e->field("_pfe_is_mob").get<bool>()))
      continue;
    const double d = o->pos().distance(self.pos());
    if (!target || d < best) {
      target = o;
      best = d;
    }
  }
  if (!target) return false;
  // A target with no hp left still uses up the arrow but isn't punched. The time given equals the
  // full punch interval, so the punch counts as fully charged; the damage loses its fraction, 4.7
  // becoming 4.
  if (target->hp() > 0) {
    ToolCapabilities caps;
    caps.full_punch_interval = 1.0;
    caps.damage_groups = {{"fleshy", int(number_field(self, "_damage"))}};
    bows.api.objects().punch(*target, &self, 1.0, &caps);
    if (target->is_player() && shooter && shooter->is_player())
      bows.api.effects().sound_play({"vkt_bows_hit_player", 0.1}, {.to_player = shooter->player_name()});
  }
  bows.api.objects().remove(&self);
  return true;
}

// An arrow stopped on an axis sticks in the walkable node ahead, or is slowed
// down once a second at most.
void touch_nodes(VktBows& bows, Entity& self, const Pos& cell, const Vec3d& lastpos) {
  Vec3d v = self.velocity();
  // A collision takes away the speed on the blocked axis, so a component near zero hints at a hit.
  // An arrow flying straight along an axis looks the same, which is why the node ahead is checked
  // before it sticks.
  if (std::abs(v.x) < 0.0001 || std::abs(v.z) < 0.0001 || std::abs(v.y) < 0.00001) {
    Pos d;
    if (std::abs(v.y) < 0.00001) {
      // The vertical speed is gone by now, so the last position tells the direction: an arrow that
      // was rising looks above, any other below.
      d = lastpos.y < self.pos().y ? Pos{0, 1, 0} : Pos{0, -1, 0};
    } else {
      // The yaw still shows the direction of an earlier step, from before the speed was lost. This
      // undoes `heading_of`: heading 0 gives dx 0, dz 1 and looks to +z, a quarter turn gives dx
      // -1 and looks to -x.
      const double heading = self.yaw() - VktBows::YAW_OFFSET;
      const double dx = -std::sin(heading), dz = std::cos(heading);
      d = std::abs(dx) > std::abs(dz) ? Pos{dx > 0 ? 1 : -1, 0, 0} : Pos{0, 0, dz > 0 ? 1 : -1};
    }
    const Pos ahead = cell + d;
    if (!is_walkable_node(bows, bows.api.world().get_node(ahead))) {
      // A speed of 30 drops to about 20. The cooloff of one second, counted down in `arrow_step`,
      // keeps the next steps from slowing the arrow again and again.
      if (number_field(self, "_deflection_cooloff") <= 0) {
        self.set_velocity(v * 0.6667);
        self.set_field("_deflection_cooloff", 1.0);
      }
      return;
    }
    self.set_field("_stuck", true);
    self.set_field("_stucktimer", 0);
    self.set_field("_stuckrechecktimer", 0);
    self.set_velocity({});
    self.set_acceleration({});
    // Keeps the node that was hit, not the arrow's own cell, since `step_stuck` must later check
    // whether that node is still there.
    self.set_field("_stuckin", vec_json(to_real(ahead)));
    return;
  }
  const ItemDef* def = bows.api.items().find(bows.api.world().get_node(cell).name);
  if (def && def->liquidtype != LiquidType::none) {
    // The factor applies in each step: viscosity 1 gives 0.88, 7 gives 0.28, and from 9 upwards
    // the floor of 0.1 holds. Only the horizontal speed is cut, so gravity still pulls the arrow
    // down.
    const double penalty = std::max(0.1, 0.98 - 0.1 * def->liquid_viscosity);
    if (std::abs(v.x) > 0.001) v.x *= penalty;
    if (std::abs(v.z) > 0.001) v.z *= penalty;
    self.set_velocity(v);
    self.set_field("_viscosity", def->liquid_viscosity);
  }
}

void arrow_step(VktBows& bows, Entity& self, double dtime) {
  // Taken before anything moves or stops the arrow, and stored at the end as `_lastpos` for the
  // next step's comparison.
  const Vec3d pos = self.pos();
  const Pos cell = round_to_node(pos);
  if (self.field("_stuck") == true) {
    if (step_stuck(bows, self, dtime)) return;
  } else {
    const double cooloff = number_field(self, "_deflection_cooloff");
    if (cooloff > 0) self.set_field("_deflection_cooloff", cooloff - dtime);
    // Targets come before nodes, so an arrow reaching a wall beside a player hits the player.
    if (hit_target(bows, self, shooter_of(self))) return;
    if (auto lastpos = json_vec(self.field("_lastpos"))) touch_nodes(bows, self, cell, *lastpos);
    // Read again because `touch_nodes` may just have stopped the arrow. A velocity of zero has no
    // heading, and the stuck arrow must keep its angle.
    if (self.field("_stuck") != true) {
      const Vec3d v = self.velocity();
      self.set_yaw(heading_of(v) + VktBows::YAW_OFFSET);
    }
  }
  self.set_field("_lastpos", vec_json(pos));
}

std::string arrow_save(VktBows& bows, Entity& self) {
  Json out = {{"lastpos", self.field("_lastpos").is_object() ? self.field("_lastpos") : Json::object()},
              {"damage", number_field(self, "_damage")},
              {"stuck", self.field("_stuck") == true}};
  if (json_vec(self.field("_startpos"))) out["startpos"] = self.field("_startpos");
  if (self.field("_stuck") == true) {
    out["stuckin"] = self.field("_stuckin");
    const Json timer = self.field("_stucktimer");
    // Stored as a starting time, so time spent unloaded counts as well: saved at game time 1000
    // with 20 s on the timer it is 980, and loading at 1050 gives 70 s. A missing timer counts as
    // 60 s.
    out["stuckstarttime"] = bows.api.clock().game_time() - (timer.is_number() ? timer.get<double>() : 60);
  }
  // A reference can't be saved, so a player goes in by name; any other shooter is forgotten.
  if (ObjectPtr shooter = shooter_of(self); shooter && shooter->is_player())
    out["shootername"] = shooter->player_name();
  return serialize_table(out);
}

// Each key is taken only with its type; a stuck arrow without a place to
// stick in, or a state that is no table, starts fresh.
void arrow_activate(VktBows& bows, Entity& self, const std::string& staticdata) {
  self.set_armor_groups({{"immortal", 1}});
  const Json fields = start_fields();
  // All fields are reset first, so a saved key that is missing or rejected leaves its start value.
  for (const auto& [key, value] : fields.items()) self.set_field(key, value);
  const std::optional<Json> state = staticdata.empty() ? std::nullopt : deserialize_table(staticdata);
  const bool table = state && state->is_object();
  const bool stuck = table && state->value("stuck", Json()) == true;
  const std::optional<Vec3d> stuckin = table ? json_vec(state->value("stuckin", Json())) : std::nullopt;
  if (table && !(stuck && !stuckin)) {
    if (stuck) {
      self.set_field("_stuck", true);
      // An arrow whose time ran out while it was unloaded is removed here, before its first step.
      if (auto start = json_number(*state, "stuckstarttime")) {
        const double timer = bows.api.clock().game_time() - *start;
        self.set_field("_stucktimer", timer);
        if (timer > VktBows::ARROW_TIMEOUT) {
          bows.api.objects().remove(&self);
          return;
        }
      }
      // Already at the limit, so the first step with any time passed checks the node, which may
      // have changed meanwhile.
      self.set_field("_stuckrechecktimer", VktBows::STUCK_RECHECK_TIME);
      self.set_field("_stuckin", vec_json(*stuckin));
    }
    if (auto lastpos = json_vec(state->value("lastpos", Json()))) self.set_field("_lastpos", vec_json(*lastpos));
    if (auto startpos = json_vec(state->value("startpos", Json()))) self.set_field("_startpos", vec_json(*startpos));
    if (auto damage = json_number(*state, "damage")) self.set_field("_damage", *damage);
    auto name = state->find("shootername");
    // A shooter who can't be found by name leaves the arrow without one, and `hit_target` then
    // spares nobody.
    if (name != state->end() && name->is_string())
      if (PlayerPtr p = bows.api.players().get(name->get<std::string>())) self.refs["_shooter"] = p;
  }
  // Velocity and acceleration are not stored: a flying arrow falls again.
  if (self.field("_stuck") != true) self.set_acceleration({0, -VktBows::GRAVITY, 0});
}

} // namespace

// The callbacks hold `bows` by reference, so the table must outlive the entity definition.
void register_arrow(VktBows& bows) {
  EntityDef def;
  def.name = VktBows::kArrowEntity;
  ObjectProperties& p = def.initial_properties;
  p.physical = true;
  // Objects don't stop the arrow; `hit_target` finds them by distance instead. Nodes do, and
  // `touch_nodes` relies on that.
  p.collide_with_objects = false;
  p.visual = "wielditem";
  p.textures = {"vkt_bows:arrow_box"};
  p.visual_size = {0.4, 0.4, 0.4};
  p.collisionbox = {-0.19, -0.125, -0.19, 0.19, 0.125, 0.19};
  def.on_step = [&bows](Entity& self, double dtime, const MoveResult&) { arrow_step(bows, self, dtime); };
  def.on_punch = [](Entity& self, ObjectRef*, double, const ToolCapabilities*, std::optional<Vec3d>, int) {
    // A punch makes the next step check the node at once instead of waiting for the interval.
    if (self.field("_stuck") == true) self.set_field("_stuckrechecktimer", VktBows::STUCK_RECHECK_TIME);
    return true;
  };
  def.get_staticdata = [&bows](Entity& self) { return arrow_save(bows, self); };
  def.on_activate = [&bows](Entity& self, const std::string& staticdata, double) {
    arrow_activate(bows, self, staticdata);
  };
  bows.api.objects().register_entity(std::move(def));
}

} // namespace vk
