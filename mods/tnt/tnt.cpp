/*
 * Turns a TNT definition into an explosion and ties the module together. Loading reads the
 * settings into a shared table, then registers nodes, recipes and the console verb against it.
 * boom fills in the definition, runs the map work and then applies its result to objects, drops
 * and effects. burn is the step before, which lights a node through its own operation or swaps TNT
 * for its burning form.
 */
#include "mods/tnt/tnt.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fire_hooks.h"
#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/tnt/explosion.h"
#include "mods/tnt/tnt_parts.h"

namespace vk {

void TntDefinition::fill_defaults() {
  // An absent or non-finite radius becomes 1, and 15 is cut to 10.
  const double r = radius && std::isfinite(*radius) ? std::clamp(*radius, 0.0, 10.0) : 1.0;
  radius = r;
  // Derived from the radius after its clamp: radius 3 without a damage radius gives 6.
  const double d = damage_radius && std::isfinite(*damage_radius) ? *damage_radius : 2 * r;
  damage_radius = std::clamp(d, 0.0, 64.0);
}

TntSettings TntSettings::read(const Settings& s, Log& log) {
  TntSettings out;
  // An explicit enable_tnt decides; only without one does the singleplayer setting count.
  out.enable_tnt = s.get("enable_tnt") ? s.get_bool("enable_tnt", false) : s.get_bool("singleplayer", false);
  if (auto text = s.get("tnt_radius")) {
    auto value = parse_double(*text);
    // A bad value does not stop loading: the default radius stays and a warning tells which one is
    // used.
    if (value && std::isfinite(*value) && *value >= 0 && *value <= 10) {
      out.tnt_radius = *value;
    } else {
      log.warning("[tnt] Setting tnt_radius = \"" + *text + "\" is not a number from 0 to 10; using " +
                  format_real(out.tnt_radius));
    }
  }
  return out;
}

TntTable::TntTable(Api& a, TntSettings s) : api(a), settings(s) {}

void TntTable::build_node_table() {
  if (cid_data_built) return;
  // Built once only, as explosions hold pointers to the entries. Nodes registered later would be
  // missing and be blasted to air without drops.
  cid_data_built = true;
  const ItemRegistry& items = api.items();
  cid_data.assign(items.content_count(), {});
  for (const ItemDef* def : items.all()) {
    if (!def->is_node()) continue;
    const content_t id = items.content_id(def->name);
    if (id == CONTENT_UNKNOWN || id >= cid_data.size()) continue;
    BlastNodeEntry& entry = cid_data[id];
    entry.registered = true;
    entry.name = def->name;
    if (def->group("flammable") != 0) entry.flammable = def->group("flammable");
    entry.on_blast = def->on_blast;
  }
}

int TntTable::boom(const Vec3d& pos, TntDefinition& def) {
  // Writes into the caller's definition; the console verb reads the final damage_radius from it
  // afterwards.
  def.fill_defaults();
  World& world = api.world();
  const Pos at = round_to_node(pos);
  const NodeMeta* meta = world.find_meta(at);
  // Read before set_node below replaces the node that the metadata belongs to.
  const std::string owner = meta ? meta->get_string("owner") : std::string();
  if (!def.explode_center) world.set_node(at, Node{kBoomNode});

  // The sound carries 20 times the base radius, 60 at radius 3, and is capped at 128.
  SoundParams where;
  where.pos = pos;
  where.max_hear_distance = std::min(20 * *def.radius, 128.0);
  api.effects().sound_play({def.sound.empty() ? "tnt_explode" : def.sound, 1.5}, where);

  Explosion explosion(*this, pos,
                      {.base_radius = *def.radius,
                       .ignore_protection = def.ignore_protection,
                       .ignore_on_blast = def.ignore_on_blast,
                       .owner = owner,
                       .explode_center = def.explode_center});
  explosion.run();
  const int R = explosion.radius();
  DropCollection& drops = explosion.drops();
  // The damage radius grows as much as the blast did by merging: base 3, damage radius 6 and a
  // final radius of 6 give 12. The lower bound of 1 avoids dividing by a zero radius.
  entity_physics(*this, pos, R / std::max(1.0, *def.radius) * *def.damage_radius, drops);
  // Only the throwing is skipped; add_effects still picks its debris texture from the drops.
  if (!def.disable_drops) eject_drops(*this, drops, pos, R);
  add_effects(*this, pos, R, drops);
  api.log().action("A TNT explosion occurred at " + pos_to_string(pos) + " with radius " +
                   std::to_string(R));
  return R;
}

void TntTable::burn(const Pos& pos, const std::string& given) {
  World& world = api.world();
  const std::string name = given.empty() ? world.get_node(pos).name : given;
  const ItemDef* def = api.items().find(name);
  if (!def || !def->is_node()) return;
  // A node's own ignite operation takes precedence over the general TNT rule below.
  if (const IgniteFn* ignite = def->op<IgniteFn>(kIgniteOp)) {
    (*ignite)(pos, nullptr);
    return;
  }
  if (def->group("tnt") <= 0) return;
  Node burning = world.get_node(pos);
  // Each node in group "tnt" that gets this far needs a registered counterpart with this suffix.
  // The other fields of the node are carried over.
  burning.name = name + "_burning";
  world.swap_node(pos, burning);
  play_tnt_sound(api, "tnt_ignite", 1.0, pos);
  world.start_timer(pos, 1);
}

// The table is set first because the registrations read its settings and keep references to it.
void load_tnt(Api& api) {
  TntTable& tnt =
      api.modules().set_table("tnt", std::make_shared<TntTable>(api, TntSettings::read(api.settings(), api.log())));
  register_tnt_nodes(tnt);
  register_tnt_crafts(tnt);
  register_tnt_verbs(tnt);
  // Every module has registered its nodes by the first step.
  api.server().after(0, [&tnt] { tnt.build_node_table(); });
}

} // namespace vk
