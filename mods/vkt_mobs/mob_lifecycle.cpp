/*
 * Brings a mob into play and turns it back into stored text. activate_mob restores the saved
 * state, derives the current looks from the stored base looks, resets the fields that hold for one
 * activation and then fills the object's properties. That order matters, since set_properties
 * reads what restore and set_looks wrote. save_mob writes a crash copy that leaves the mob as it
 * was, removes a mob due to despawn, or puts the mob at rest and returns its record as text.
 */
#include "mods/vkt_mobs/mob_lifecycle.h"

#include <numbers>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_saved_state.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

Json halved_box(const Json& box) {
  Json out = Json::array();
  for (const Json& n : box) out.push_back(n.is_number() ? n.get<double>() / 2 : 0.0);
  return out;
}

// All six entries must be numbers, or the whole fallback is used; the result never mixes the two
// boxes.
Box to_box(const Json& v, const Box& fallback) {
  if (!v.is_array() || v.size() != 6) return fallback;
  double n[6];
  for (int i = 0; i < 6; ++i) {
    if (!v[i].is_number()) return fallback;
    n[i] = v[i].get<double>();
  }
  return Box{n[0], n[1], n[2], n[3], n[4], n[5]};
}

std::vector<std::string> texts(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& t : v)
      if (t.is_string()) out.push_back(t.get<std::string>());
  return out;
}

// False when the mob left the world to keep a saved state it cannot read.
bool restore(Mob& mob, const std::string& staticdata) {
  if (staticdata.empty()) return true;
  std::string error;
  auto refused = restore_mob_state(mob, staticdata, &error);
  std::string where = mob.type.name + " at " + pos_to_string(mob.pos());
  if (!refused) {
    // A state restored from a map block stays there as it is, so owner, taming
    // and name are not lost; a mob added anew with such a state starts fresh.
    if (mob.mobs.api.objects().keep_stored_record(mob.object)) {
      mob.mobs.api.log().warning("[vkt_mobs] Saved state of " + where + " unreadable (" + error +
                                 "); it stays stored unchanged in its map block");
      return false;
    }
    mob.mobs.api.log().warning("[vkt_mobs] Saved state of " + where + " unreadable (" + error +
                               "); it starts as a new mob");
    return true;
  }
  if (refused->empty()) return true;
  std::string names;
  for (const std::string& k : *refused) names += (names.empty() ? "" : ", ") + k.substr(0, 64);
  mob.mobs.api.log().warning("[vkt_mobs] Saved state of " + where + ": fields of the wrong kind or size dropped: " +
                             names);
  return true;
}

// Steps 3 to 6: the base looks at the first activation, then the looks in use.
void set_looks(Mob& mob) {
  const Json& def = mob.type.definition;
  // The base looks are stored once, and later activations start from them. Halving the current
  // size instead would shrink a child again at each load: 1 to 0.5, then to 0.25.
  if (!mob.object.own().contains("base_texture")) {
    const Json& sets = def.value("textures", Json::array());
    Json chosen = Json::array();
    if (sets.is_array() && !sets.empty()) chosen = sets[size_t(mob.mobs.api.random().range(1, int(sets.size())) - 1)];
    mob.set("base_texture", chosen);
    if (def.contains("mesh")) mob.set("base_mesh", def["mesh"]);
    mob.set("base_size", mob.get("visual_size"));
    mob.set("base_colbox", mob.get("collisionbox"));
    if (mob.has("selectionbox")) mob.set("base_selbox", mob.get("selectionbox"));
  }
  if (!mob.has("base_selbox")) mob.set("base_selbox", mob.has("selectionbox") ? mob.get("selectionbox") : mob.get("base_colbox"));

  Json textures = mob.get("base_texture"), mesh = mob.get("base_mesh"), size = mob.get("base_size");
  Json colbox = mob.get("base_colbox"), selbox = mob.get("base_selbox");
  if (mob.flag("gotten")) {
    if (def.contains("gotten_texture")) textures = def["gotten_texture"];
    if (def.contains("gotten_mesh")) mesh = def["gotten_mesh"];
  }
  if (mob.is_child()) {
    if (size.is_object())
      for (const char* axis : {"x", "y"})
        if (size.value(axis, Json()).is_number()) size[axis] = size[axis].get<double>() / 2;
    // This comes after the `gotten` choice, so for a child the child texture wins.
    if (const Json& child = def.value("child_texture", Json()); child.is_array() && !child.empty())
      textures = child[0];
    colbox = halved_box(colbox);
    selbox = halved_box(selbox);
  }
  mob.set("textures", textures);
  if (!mesh.is_null()) mob.set("mesh", mesh);
  mob.set("collisionbox", colbox);
  mob.set("selectionbox", selbox);
  mob.set("visual_size", size);
}

void set_properties(Mob& mob) {
  ObjectProperties& p = mob.object.mutable_properties();
  p.physical = true;
  p.collisionbox = to_box(mob.get("collisionbox"), p.collisionbox);
  // The fallback is the collision box assigned just above, so these two lines must keep their
  // order.
  p.selectionbox = to_box(mob.get("selectionbox"), p.collisionbox);
  if (mob.has("visual")) p.visual = mob.text("visual");
  const Json& size = mob.get("visual_size");
  // The depth follows x: a visual_size of x 2 and y 3 becomes 2, 3, 2.
  if (size.is_object()) p.visual_size = {size.value("x", 1.0), size.value("y", 1.0), size.value("x", 1.0)};
  p.mesh = mob.text("mesh");
  p.textures = texts(mob.get("textures"));
  p.stepheight = mob.number("stepheight", 1.1);
  p.makes_footstep_sound = mob.flag("makes_footstep_sound");
  p.glow = int(std::clamp(mob.number("glow"), -15.0, 15.0));
  p.nametag = mob.text("nametag");
  p.hp_max = int(std::clamp(mob.number("hp_max", 10), 1.0, 65535.0));
}

} // namespace

void activate_mob(Mob& mob, const std::string& staticdata, double dtime_s) {
  Api& api = mob.mobs.api;
  if (mob.type.monster && mob.mobs.settings.only_peaceful) {
    api.objects().remove(&mob.object);
    return;
  }
  if (!restore(mob, staticdata)) return;
  set_looks(mob);
  // A mob saved while dying stays dead: no second life, no second drops.
  if (mob.object.own().contains("health")) {
    if (mob.number("health") <= 0) {
      api.objects().remove(&mob.object);
      return;
    }
  } else {
    // With neither bound set, the mob starts with 5 to 10 health.
    mob.set("health", api.random().range(int(mob.number("hp_min", 5)), int(mob.number("hp_max", 10))));
  }
  // The path, the old values, standing_in and the cooloffs are overwritten at each activation,
  // whatever the saved state held.
  mob.set("path", Json{{"way", Json::array()},
                       {"lastpos", Json{{"x", 0}, {"y", 0}, {"z", 0}}},
                       {"stuck", false},
                       {"following", false},
                       {"stuck_timer", 0}});
  mob.object.set_armor_groups({{"immortal", 1}, {"fleshy", int(mob.number("armor", 100))}});
  mob.set("old_y", mob.pos().y);
  // Starting with equal values keeps the first check_for_death from taking an outdated old_health
  // for damage or healing.
  mob.set("old_health", mob.get("health"));
  mob.set("standing_in", "");
  mob.set("jump_sound_cooloff", 0);
  mob.set("opinion_sound_cooloff", 0);
  if (!mob.has("nametag") && mob.type.definition.contains("nametag"))
    mob.set("nametag", mob.type.definition["nametag"]);
  set_properties(mob);
  // Whole degrees are turned into radians. With 6 steps the object does not turn here; turn_step
  // carries the turn out over its next six calls.
  set_yaw(mob, api.random().range(-180, 180) * std::numbers::pi / 180, 6);
  update_tag(mob);
  // set_animation skips a name equal to the current one, so the name is cleared to make sure
  // `stand` is applied.
  mob.object.animation_name.clear();
  set_animation(mob, "stand");
  // The hook runs again at later activations until it returns true once, which on_spawn_run then
  // records.
  if (mob.type.hooks.on_spawn && !mob.flag("on_spawn_run") && mob.type.hooks.on_spawn(mob))
    mob.set("on_spawn_run", true);
  // The on_spawn hook may have removed the mob, and after_activate must not run on a removed one.
  if (mob.gone()) return;
  if (mob.type.hooks.after_activate) mob.type.hooks.after_activate(mob, staticdata, mob.type.definition, dtime_s);
}

std::string save_mob(Mob& mob) {
  Api& api = mob.mobs.api;
  if (api.objects().save_reason() == SaveReason::crash_copy) {
    // What an unload would store. The save's values go into the record only
    // while it is written and the mob's own go back after, which spares a
    // copy of the whole record on every save round.
    ObjectRecord& own = mob.object.own();
    std::vector<std::pair<const char*, Json>> saved{{"remove_ok", true}, {"state", "stand"}};
    if (mob.type.side_drawn) saved.emplace_back("rotate", std::numbers::pi / 2);
    std::vector<std::optional<Json>> kept;
    // The old value is copied before set replaces it. An empty slot means the key was absent, so
    // the second loop erases it again instead of leaving the mob a field it did not have.
    for (auto& [key, value] : saved) {
      const Json* was = own.find(key);
      kept.push_back(was ? std::optional<Json>(*was) : std::nullopt);
      own.set(key, std::move(value));
    }
    std::string text = mob_state_text(own);
    for (size_t i = 0; i < saved.size(); ++i) {
      if (kept[i]) own.set(saved[i].first, std::move(*kept[i]));
      else own.erase(saved[i].first);
    }
    return text;
  }
  bool kept = mob.named() || mob.ref("driver") || !mob.text("owner").empty();
  // remove_ok is set further down, by a save that keeps the mob, so a mob without the flag
  // outlasts this save and can go at a later one. A missing lifetimer counts as 57.73, above the
  // limit of 20, and so keeps the mob.
  if (mob.flag("can_despawn") && mob.flag("remove_ok") && !kept && mob.number("lifetimer", 57.73) <= 20) {
    api.log().action("Mob " + mob.type.name + " despawns in get_staticdata at " + pos_to_string(mob.pos()));
    api.objects().remove(&mob.object);
    return "";
  }
  mob.set("remove_ok", true);
  // Unlike in the crash copy, these changes stay on the live mob: it loses its targets and goes
  // back to standing.
  mob.clear_ref("attack");
  mob.clear_ref("following");
  mob.set("state", "stand");
  if (mob.type.side_drawn) mob.set("rotate", std::numbers::pi / 2);
  return mob_state_text(mob.object.own());
}

} // namespace vk
