/*
 * Turns settings and mob definitions into entity types that the engine can run. read_mob_settings
 * collects the settings, the constructor keeps them unchanged, and register_mob uses the
 * difficulty while building each type's fields. The callbacks it installs wrap the engine's entity
 * in a Mob for the length of one call and pass it to the step, saving, riding or blast code, or to
 * the type's hooks. Behaviour slots are looked up when a callback runs, so they may be filled
 * after types are registered.
 */
#include "mods/vkt_mobs/mobs_table.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_blast.h"
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_lifecycle.h"
#include "mods/vkt_mobs/mob_riding.h"
#include "mods/vkt_mobs/mob_saved_state.h"
#include "mods/vkt_mobs/mob_step.h"
#include "mods/vkt_mobs/mob_type_fields.h"

namespace vk {

namespace {

// Both bounds are inclusive, and the fallback is used without being checked against them.
struct NumberSetting {
  const char* key;
  double fallback, min, max;
};

// A missing setting takes the fallback silently; only text that is present but unusable is logged.
// A mob_difficulty of "-1" is below the minimum 0, so it gives a warning and 1.0.
double read_number(Api& api, const NumberSetting& s) {
  auto text = api.settings().get(s.key);
  if (!text) return s.fallback;
  auto value = parse_double(*text);
  if (value && std::isfinite(*value) && *value >= s.min && *value <= s.max) return *value;
  api.log().warning(std::string("[vkt_mobs] Setting ") + s.key + " = \"" + *text + "\" is not a number from " +
                    format_real(s.min) + " to " + format_real(s.max) + "; using " + format_real(s.fallback));
  return s.fallback;
}

// A flat list of texture names is one set.
Json nested_textures(const Json& textures) {
  // ["a.png", "b.png"] becomes [["a.png", "b.png"]]. Only the first entry is examined, so a list
  // that already starts with a set is returned unchanged.
  if (!textures.is_array() || textures.empty() || !textures[0].is_string()) return textures;
  return Json::array({textures});
}

// The reaction to a blast without a hook of its own: the mob punches itself
// with the blast damage, and the explosion deals nothing more.
BlastResult do_tnt(Api& api, Entity& self, double damage) {
  // Going through a punch lets blast damage take the same path as any other hit. The amount is
  // rounded down and bounded, so 7.9 counts as 7 and a negative value as 0.
  ToolCapabilities caps;
  caps.full_punch_interval = 1.0;
  caps.damage_groups["fleshy"] = int(std::clamp(std::floor(damage), 0.0, 65535.0));
  api.objects().punch(self, &self, 1.0, &caps, std::nullopt);
  // do_damage is false because the punch has already dealt the damage; true would count it twice.
  // Knockback is still left to the explosion.
  return BlastResult{.do_damage = false, .do_knockback = true, .drops = {}};
}

} // namespace

MobSettings read_mob_settings(Api& api) {
  Settings& s = api.settings();
  MobSettings m;
  m.spawn = s.get_bool("mobs_spawn", true);
  m.only_peaceful = s.get_bool("only_peaceful_mobs", false);
  m.disable_blood = s.get_bool("mobs_disable_blood", false);
  m.drop_items = s.get_bool("mobs_drop_items", true);
  m.griefing = s.get_bool("mobs_griefing", true);
  m.spawn_protected = s.get_bool("mobs_spawn_protected", true);
  // Defaults to false, so without this setting monster_attack never looks for a target.
  m.enable_damage = s.get_bool("enable_damage", false);
  m.creative_mode = s.get_bool("creative_mode", false);
  m.difficulty = read_number(api, {"mob_difficulty", 1.0, 0, 1000});
  // The whole-number settings are read as reals and cut toward zero after the range check, so
  // "4.7" gives 4.
  m.max_objects_per_block = int64_t(read_number(api, {"max_objects_per_block", 99, 0, 65535}));
  m.spawn_chance = read_number(api, {"mobs_spawn_chance", 1.0, -1e9, 1e9});
  m.active_object_send_range_blocks = int64_t(read_number(api, {"active_object_send_range_blocks", 4, 0, 1000}));
  m.active_block_range = int64_t(read_number(api, {"active_block_range", 3, 0, 1000}));
  return m;
}

Mobs::Mobs(Api& api, MobSettings settings, std::string fallback_node)
    : api(api), settings(settings), fallback_node(std::move(fallback_node)) {
  // Gives the slot a callable from the start, as calling an empty std::function would throw.
  spawn_abm_check = [](const Pos&, const Node&, const std::string&) { return false; };
}

// Completes the shared MobType first, then builds the entity definition whose callbacks hold it.
// Registering a name again replaces the table entry, while callbacks made earlier keep the older
// type alive.
void Mobs::register_mob(const std::string& name, MobDefinition definition) {
  auto type = std::make_shared<MobType>();
  type->name = name;
  type->definition = std::move(definition.fields);
  // The lookups by key below need an object, so any other value becomes an empty definition and
  // the mob is made from defaults.
  if (!type->definition.is_object()) type->definition = Json::object();
  if (type->definition.contains("textures"))
    type->definition["textures"] = nested_textures(type->definition["textures"]);
  type->hooks = std::move(definition.hooks);
  type->monster = type->definition.value("type", Json()) == "monster";
  type->side_drawn = type->definition.value("drawtype", Json()) == "side";
  spawning_mobs.insert(name);
  types_[name] = type;

  EntityDef def;
  def.name = name;
  def.initial_properties.physical = true;
  // Reads type->definition, because definition.fields was moved from above and the texture list
  // has been nested since.
  def.fields = mob_type_fields(name, type->definition, settings.difficulty);
  std::shared_ptr<const MobType> t = type; // live mobs keep their type across a new registration
  // This and the callbacks below capture the table by pointer, so the table must outlive the
  // registered entity type.
  def.on_rightclick = [this, t](Entity& self, ObjectRef* clicker) {
    Mob mob(self, *t, *this);
    // The name-tag step comes first and may use up the click. It may also remove the mob, hence
    // the gone() test before the type's own hook.
    if (behaviour.nametag_step && behaviour.nametag_step(mob, clicker)) return;
    if (t->hooks.on_rightclick && !mob.gone()) t->hooks.on_rightclick(mob, clicker);
  };
  def.on_detach_child = [this, t](Entity& self, ObjectRef& child) {
    Mob mob(self, *t, *this);
    rider_detached(mob, child);
  };
  def.on_blast = [this, t](Entity& self, double damage) {
    Mob mob(self, *t, *this);
    // A hook replaces the default reaction entirely: do_tnt does not run as well, and the hook's
    // result decides damage, knockback and drops.
    if (t->hooks.on_blast) return t->hooks.on_blast(mob, damage);
    return do_tnt(api, self, damage);
  };
  def.on_step = [this, t](Entity& self, double dtime, const MoveResult&) {
    Mob mob(self, *t, *this);
    mob_step(mob, dtime);
  };
  // Mobs keep their own health: the engine deals them nothing itself.
  def.on_punch = [this, t](Entity& self, ObjectRef* hitter, double tflp, const ToolCapabilities* caps,
                           std::optional<Vec3d> dir, int) {
    Mob mob(self, *t, *this);
    if (behaviour.mob_punch) behaviour.mob_punch(mob, hitter, tflp, caps, dir);
    // True is returned even while the mob_punch slot is empty, in which case a punch has no
    // effect.
    return true;
  };
  def.on_activate = [this, t](Entity& self, const std::string& staticdata, double dtime_s) {
    Mob mob(self, *t, *this);
    activate_mob(mob, staticdata, dtime_s);
  };
  def.get_staticdata = [this, t](Entity& self) {
    Mob mob(self, *t, *this);
    return save_mob(mob);
  };
  using RestoreField = std::function<bool(Entity&, const std::string&, const Json&)>;
  def.custom_ops["restore_field"] = RestoreField([this, t](Entity& self, const std::string& key, const Json& value) {
    Mob mob(self, *t, *this);
    return restore_mob_field(mob, key, value);
  });
  api.objects().register_entity(std::move(def));
}

// The pointer is borrowed from the table, and a new registration of the same name may end its
// life, so callers should not store it. An unknown name gives nullptr.
const MobType* Mobs::type(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// The setting covers every player without a lookup. Otherwise a player with no privilege record
// counts as not creative.
bool Mobs::is_creative(const std::string& player) const {
  if (settings.creative_mode) return true;
  auto privs = api.players().get_privileges(player);
  return privs && privs->count("creative") != 0;
}

void Mobs::yaw(Mob& mob, double yaw, int steps) const { set_yaw(mob, yaw, steps); }

// The vk:: prefix is required here and in the like-named calls below: inside the class the bare
// name would find the member itself instead of the free function.
void Mobs::set_animation(Mob& mob, const std::string& name) const { vk::set_animation(mob, name); }

void Mobs::register_arrow(const std::string& name, ArrowDefinition def) { vk::register_arrow(*this, name, std::move(def)); }

// Supplies a sound table with only the "explode" entry, then goes through boom to safe_boom, so
// all three entry points end in the same routine.
void Mobs::explosion(const Vec3d& pos, double radius) { boom(Json{{"explode", "tnt_explode"}}, pos, radius); }

void Mobs::boom(const Json& sounds, const Vec3d& pos, double radius) { safe_boom(sounds, pos, radius); }

void Mobs::safe_boom(const Json& sounds, const Vec3d& pos, double radius) { vk::safe_boom(api, sounds, pos, radius); }

} // namespace vk
