/*
 * Sets fires in the world and wires the module together. A spreading fire or a lava source
 * collects the air cells in its reach, and one shared search lights a random one that has fuel
 * beside it. Fires struck by a player take another path, with a protection check and no need for
 * fuel. Loading first creates the shared VktFire table, then registers the callbacks that hold a
 * reference to it.
 */
#include "mods/vkt_fire/vkt_fire.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/vkt_fire/vkt_fire_table.h"

namespace vk {

VktFireSettings VktFireSettings::read(const Settings& s) {
  VktFireSettings out;
  // enable_fire wins whenever it is set, and disable_fire is then not read. With enable_fire
  // unset, disable_fire = true turns fire off; with both unset, fire is on.
  out.enable_fire = s.get("enable_fire") ? s.get_bool("enable_fire", true) : !s.get_bool("disable_fire", false);
  out.flame_sound = s.get_bool("flame_sound", true);
  return out;
}

VktFire::VktFire(Api& a)
    : api(a), settings(VktFireSettings::read(a.settings())), flammable_(a.items(), {"group:flammable"}),
      flammable_for_lava_(a.items(), {"group:flammable", "group:flammable_lava"}) {
  if (settings.flame_sound) ambience = std::make_unique<FlameAmbience>(api, std::vector<std::string>{kFire, kEternalFire});
}

void VktFire::set_fire(const PointedThing& pointed, ObjectRef* player) {
  World& world = api.world();
  const std::string name = player && player->is_player() ? player->player_name() : "";
  if (world.is_protected(pointed.above, name)) {
    world.record_protection_violation(pointed.above, name);
    return;
  }
  // Anything but air is left as it is, without a report to the caller.
  if (world.get_content(pointed.above) == CONTENT_AIR) world.add_node(pointed.above, Node{kFire});
}

void VktFire::collect_air(const Pos& lo, const Pos& hi, std::vector<Pos>& out) const {
  const World& world = api.world();
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x)
        if (world.get_content({x, y, z}) == CONTENT_AIR) out.push_back({x, y, z});
}

bool VktFire::light_one_of(std::vector<Pos> candidates, const NodeSet& fuel) {
  // The box below starts from the first candidate, so an empty list has to leave here.
  if (candidates.empty()) return false;
  // The fuel test of every candidate reads the box around all of them once.
  Pos lo = candidates[0], hi = candidates[0];
  for (const Pos& p : candidates) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // One cell of margin keeps the fuel_near lookups inside `burns`; without it a candidate on the
  // edge would index outside the array. For spread the box is at most 5 x 8 x 5 = 200 cells,
  // against 54 x 27 = 1458 separate lookups.
  lo = lo - Pos{1, 1, 1};
  hi = hi + Pos{1, 1, 1};
  const int sx = hi.x - lo.x + 1, sy = hi.y - lo.y + 1;
  // x runs fastest, then y, then z, with lo at index 0.
  auto at = [&](const Pos& p) { return size_t((p.z - lo.z) * sy * sx + (p.y - lo.y) * sx + (p.x - lo.x)); };
  World& world = api.world();
  const NodeMatcher& m = fuel.matcher();
  std::vector<uint8_t> burns(size_t(sx) * sy * (hi.z - lo.z + 1));
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) burns[at({x, y, z})] = m.matches(world.get_content({x, y, z}));
  auto fuel_near = [&](const Pos& c) {
    for (int z = c.z - 1; z <= c.z + 1; ++z)
      for (int y = c.y - 1; y <= c.y + 1; ++y)
        for (int x = c.x - 1; x <= c.x + 1; ++x)
          if (burns[at({x, y, z})]) return true;
    return false;
  };
  while (!candidates.empty()) {
    // Draws without replacement: the last candidate fills the gap, and a cell without fuel is not
    // tried again. The search fails only when no candidate has fuel.
    const size_t i = size_t(api.random().range(0, int32_t(candidates.size()) - 1));
    const Pos p = candidates[i];
    candidates[i] = candidates.back();
    candidates.pop_back();
    if (fuel_near(p)) {
      world.set_node(p, Node{kFire});
      return true;
    }
  }
  return false;
}

bool VktFire::spread(const Pos& pos) {
  std::vector<Pos> air;
  collect_air(pos - Pos{1, 1, 1}, pos + Pos{1, 4, 1}, air);
  return light_one_of(std::move(air), flammable_);
}

bool VktFire::light_above_lava(const Pos& lava) {
  std::vector<Pos> near, wide;
  collect_air(lava + Pos{-1, 1, -1}, lava + Pos{1, 1, 1}, near);
  // The wider layer is searched only when the near one lit nothing, so one call sets at most one
  // fire.
  if (light_one_of(std::move(near), flammable_for_lava_)) return true;
  collect_air(lava + Pos{-2, 2, -2}, lava + Pos{2, 2, 2}, wide);
  return light_one_of(std::move(wide), flammable_for_lava_);
}

void load_vkt_fire(Api& api) {
  // The module table shares ownership of the object, and the callbacks registered below keep plain
  // references to it.
  VktFire& fire = api.modules().set_table("vkt_fire", std::make_shared<VktFire>(api));
  register_vkt_fire_nodes(fire);
  add_lava_fire_timer(fire);
  register_vkt_fire_items(fire);
  register_vkt_fire_rules(fire);
  if (fire.ambience) fire.ambience->install();
}

} // namespace vk
