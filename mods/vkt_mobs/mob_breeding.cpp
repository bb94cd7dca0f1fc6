/*
 * Raises children, mates adults and lets mobs replace the nodes they stand at. `hornytimer` serves
 * twice: as a child's age, and as an adult's count through readiness and cool-down. breed advances
 * it by one a call and, early in the count, looks for a partner; a match schedules give_birth,
 * which checks both parents again when it runs. replace is independent of this, and both are
 * reached through slots of the mob table.
 */
#include "mods/vkt_mobs/mob_breeding.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// These three are counts of breed calls, not times; how long they last depends on how often breed
// is called.
constexpr int kGrownAt = 240;   // a child grows up when its count passes this
constexpr int kReadyFor = 240;  // an adult's readiness and cool-down end here
constexpr int kWindow = 40;     // an adult mates while its count is at most this
constexpr double kMateRadius = 3;
constexpr double kBirthDelay = 5;

std::vector<std::string> texts(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& t : v)
      if (t.is_string()) out.push_back(t.get<std::string>());
  return out;
}

// Needs exactly six numbers; with anything else show_adult keeps the box the object has.
std::optional<Box> box_of(const Json& v) {
  if (!v.is_array() || v.size() != 6) return std::nullopt;
  Box b{};
  for (size_t i = 0; i < 6; ++i) {
    if (!v[i].is_number()) return std::nullopt;
    b[i] = v[i].get<double>();
  }
  return b;
}

// The object takes the adult looks kept in the record.
void show_adult(Mob& mob) {
  ObjectProperties& p = mob.object.mutable_properties();
  p.textures = texts(mob.get("base_texture"));
  if (mob.has("base_mesh")) p.mesh = mob.text("base_mesh");
  // The z size is taken from x, and a missing part counts as 1.
  if (const Json& size = mob.get("base_size"); size.is_object())
    p.visual_size = {size.value("x", 1.0), size.value("y", 1.0), size.value("x", 1.0)};
  if (auto b = box_of(mob.get("base_colbox"))) p.collisionbox = *b;
  if (auto b = box_of(mob.get("base_selbox"))) p.selectionbox = *b;
}

bool ready(const Entity& e) {
  const Json horny = e.field("horny"), timer = e.field("hornytimer");
  return horny.is_boolean() && horny.get<bool>() && timer.is_number() && timer.get<double>() <= kWindow;
}

// The age must pass 240, so a child starting at 0 grows up on its 241st call. The count then
// returns to 0, ready for adult use. Without a hook the new adult makes a small hop.
void grow(Mob& mob) {
  const double age = mob.number("hornytimer") + 1;
  mob.set("hornytimer", age);
  if (age <= kGrownAt) return;
  mob.set("child", false);
  mob.set("hornytimer", 0);
  show_adult(mob);
  if (mob.type.hooks.on_grown) mob.type.hooks.on_grown(mob);
  else mob.object.set_velocity({0, mob.number("jump_height"), 0});
}

// Runs after a delay, so either parent may have died or been unloaded; then there is no birth. The
// child takes its type and owner from the first parent and its texture from either one by chance.
void give_birth(Mobs& mobs, const std::weak_ptr<ObjectRef>& parent, const std::weak_ptr<ObjectRef>& other,
                const Vec3d& where) {
  ObjectPtr a = parent.lock(), b = other.lock();
  std::optional<Mob> mother = mob_of(a.get(), mobs), father = mob_of(b.get(), mobs);
  if (!mother || !father || mother->gone() || father->gone()) return;
  if (mother->type.hooks.on_breed && !mother->type.hooks.on_breed(*mother, *father)) return;
  std::optional<Mob> young = mob_of(mobs.spawn_child(where, mother->type.name).get(), mobs);
  if (!young) return;
  const Mob& looks = mobs.api.random().range(1, 2) == 1 ? *mother : *father;
  young->set("base_texture", looks.get("base_texture"));
  young->object.mutable_properties().textures = texts(looks.get("base_texture"));
  young->set("tamed", true);
  young->set("owner", mother->text("owner"));
}

// The hearts appear at each call, partner or not. The first ready mob of the same kind is taken
// and the search ends.
void mate(Mob& mob) {
  Mobs& mobs = mob.mobs;
  const Vec3d pos = mob.pos();
  effect(mobs.api, pos + Vec3d{0, 1, 0}, 8, "heart.png", EffectParams{.min_size = 3, .max_size = 4, .radius = 1, .gravity = 0.1});
  for (const ObjectPtr& o : mobs.api.objects().objects_in_radius(pos, kMateRadius)) {
    Entity* e = entity_of(o);
    if (!e || e == &mob.object || !same_kind(e->type_name(), mob.type.name) || !ready(*e)) continue;
    // Both counts jump to 41, just past the mating window, so neither can mate again and the
    // partner's own call does not start a second birth. They then need 199 more calls to reach 240
    // and end the cool-down.
    mob.set("hornytimer", kWindow + 1);
    e->set_field("hornytimer", kWindow + 1);
    // Weak references, so that the waiting birth does not keep a removed parent alive.
    std::weak_ptr<ObjectRef> self = mob.object.shared_from_this(), partner = o;
    mobs.api.server().after(kBirthDelay, [&mobs, self, partner, pos] { give_birth(mobs, self, partner, pos); });
    return;
  }
}

// Whether the node is the one named (a name or "group:" entry) or one of a list of them.
bool matches(const ItemRegistry& items, const ItemDef& node, const Json& what) {
  if (what.is_array())
    return std::any_of(what.begin(), what.end(), [&](const Json& w) { return matches(items, node, w); });
  if (!what.is_string()) return false;
  const std::string& name = what.get_ref<const std::string&>();
  // A group entry matches when the node's rating in that group is above 0; the 6 skips the prefix
  // "group:".
  if (name.rfind("group:", 0) == 0) return node.group(name.substr(6)) > 0;
  // Resolved first, so that an alias matches the node it stands for.
  return items.resolve(name) == node.name;
}

} // namespace

// Equal names match, and so do names with the same part before the colon and the same first word
// after it, up to an underscore. "farm:sheep_white" and "farm:sheep_black" are one kind;
// "farm:sheep" and "wild:sheep" are not.
bool same_kind(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const size_t ca = a.find(':'), cb = b.find(':');
  if (ca == std::string::npos || cb == std::string::npos || a.compare(0, ca, b, 0, cb) != 0) return false;
  const std::string la = a.substr(ca + 1), lb = b.substr(cb + 1);
  return la.substr(0, la.find('_')) == lb.substr(0, lb.find('_'));
}

void breed(Mob& mob) {
  if (mob.is_child()) return grow(mob);
  if (!mob.flag("horny")) return;
  if (double timer = mob.number("hornytimer"); timer < kReadyFor) {
    mob.set("hornytimer", timer + 1);
    // The call that brings the count to 240 ends readiness and returns before any mating, since
    // the count of 0 it leaves would fall inside the window.
    if (timer + 1 >= kReadyFor) {
      mob.set("hornytimer", 0);
      mob.set("horny", false);
      return;
    }
  }
  if (mob.number("hornytimer") <= kWindow) mate(mob);
}

void replace(Mob& mob, const Vec3d& pos) {
  Mobs& mobs = mob.mobs;
  const Json& what_field = mob.get("replace_what");
  const double rate = mob.number("replace_rate");
  // The roll is drawn last, once all else allows a replacement. A rate of 10 means one call in
  // ten, and rates below 1 are raised to 1, which always passes. A mob that is rising or falling
  // replaces nothing.
  if (!mobs.settings.griefing || !(rate > 0) || what_field.is_null() || mob.is_child() ||
      mob.object.velocity().y != 0 || mobs.api.random().range(1, int(std::clamp(rate, 1.0, double(INT_MAX)))) > 1)
    return;
  Json what = what_field, with = mob.get("replace_with");
  double offset = mob.number("replace_offset");
  // A list of lists holds entries of node, replacement and offset, and one is picked by chance. A
  // flat list of names stays whole and matches any of them.
  if (what_field.is_array() && !what_field.empty() && what_field[0].is_array()) {
    const Json& entry = what_field[size_t(mobs.api.random().range(1, int(what_field.size())) - 1)];
    what = entry.size() > 0 ? entry[0] : Json();
    with = entry.size() > 1 ? entry[1] : Json();
    offset = entry.size() > 2 && entry[2].is_number() ? entry[2].get<double>() : 0;
  }
  World& world = mobs.api.world();
  const Pos at = round_to_node(pos + Vec3d{0, offset, 0});
  auto node = world.get_node_or_nothing(at);
  if (!node || !matches(mobs.api.items(), mobs.api.items().node_def(world.get_content(at)), what)) return;
  const std::string replacement = with.is_string() ? with.get<std::string>() : "";
  // The hook runs before the replacement name is tested, so it can act even where no node will be
  // set; false cancels the change. It gets the configured name, or the real node's name when a
  // list was given.
  if (mob.type.hooks.on_replace &&
      !mob.type.hooks.on_replace(mob, at, Node{what.is_string() ? what.get<std::string>() : node->name},
                                 Node{replacement}))
    return;
  // A replacement without a node name leaves the node as it is.
  if (replacement.empty() || mob.gone()) return;
  world.set_node(at, Node{replacement});
  // A replacement also restores a mob marked `gotten`: its base texture and mesh go into the
  // record, which is saved, and into the live properties, which are what is shown.
  if (!mob.flag("gotten")) return;
  mob.set("gotten", false);
  mob.set("textures", mob.get("base_texture"));
  if (mob.has("base_mesh")) mob.set("mesh", mob.get("base_mesh"));
  ObjectProperties& p = mob.object.mutable_properties();
  p.textures = texts(mob.get("textures"));
  if (mob.has("mesh")) p.mesh = mob.text("mesh");
}

void install_breeding(Mobs& mobs) {
  mobs.behaviour.breed = breed;
  mobs.behaviour.replace = replace;
}

} // namespace vk
