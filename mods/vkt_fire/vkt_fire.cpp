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
  World& world = api.world();
  while (!candidates.empty()) {
    const size_t i = size_t(api.random().range(0, int32_t(candidates.size()) - 1));
    const Pos p = candidates[i];
    candidates[i] = candidates.back();
    candidates.pop_back();
    if (world.find_node_near(p, 1, fuel.matcher())) {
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
  if (light_one_of(std::move(near), flammable_for_lava_)) return true;
  collect_air(lava + Pos{-2, 2, -2}, lava + Pos{2, 2, 2}, wide);
  return light_one_of(std::move(wide), flammable_for_lava_);
}

void load_vkt_fire(Api& api) {
  VktFire& fire = api.modules().set_table("vkt_fire", std::make_shared<VktFire>(api));
  register_vkt_fire_nodes(fire);
  add_lava_fire_timer(fire);
  register_vkt_fire_items(fire);
  register_vkt_fire_rules(fire);
  if (fire.ambience) fire.ambience->install();
}

} // namespace vk
