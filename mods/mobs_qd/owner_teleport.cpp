// The owner-teleport hook: a tamed mob left too far behind lands on free
// ground beside its owner, checked every few seconds. The mob lands with its
// collision box resting on the owner's floor: a box reaching below the mob's
// position would otherwise stand in the ground and choke the mob.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mob.h"

namespace vk {

namespace {

constexpr double kDefaultDistance = 12;
constexpr double kDefaultInterval = 4;
constexpr int kReach = 2; // candidate offsets run from -kReach to kReach on x and z
constexpr const char* kTimer = "_teleport_timer";

// The walkable flag of a loaded, known node; nullopt when it is neither.
std::optional<bool> walkable_at(Api& api, const Vec3d& at) {
  const std::optional<Node> node = api.world().get_node_or_nothing(round_to_node(at));
  if (!node) return std::nullopt;
  const ItemDef* def = api.items().find(node->name);
  if (!def || !def->is_node()) return std::nullopt;
  return def->walkable;
}

} // namespace

MobCustomStep MobsQd::make_owner_teleport_function(std::optional<double> dist, std::optional<double> interval) {
  const double distance = dist.value_or(kDefaultDistance);
  const double check_interval = interval.value_or(kDefaultInterval);
  return [this, distance, check_interval](Mob& mob, double dtime) {
    // Runs on every step of every such mob: the fields are read in place.
    if (mob.gone()) return true;
    const Json& owner = mob.get("owner");
    if (!owner.is_string() || owner.get_ref<const std::string&>().empty()) return true;
    if (const Json& order = mob.get("order"); order.is_string() && order.get_ref<const std::string&>() == "sit")
      return true;
    Json* timer = mob.object.own().find_plain(kTimer);
    if (!timer || !timer->is_number()) {
      mob.set(kTimer, check_interval); // the first step only arms the timer
      return true;
    }
    const double left = timer->get<double>() - dtime;
    // Counted down in place: the field is there and plain.
    *timer = left > 0 ? left : check_interval;
    if (left > 0) return true;
    const PlayerPtr player = api_.players().get(owner.get_ref<const std::string&>());
    if (!player) return true;
    const Vec3d target = player->pos();
    if ((target - mob.pos()).length() <= distance) return true;
    // Offsets still to try; each draw takes one out, keeping the others in order.
    std::array<Vec3d, (2 * kReach + 1) * (2 * kReach + 1)> candidates;
    size_t remaining = 0;
    for (int x = -kReach; x <= kReach; ++x)
      for (int z = -kReach; z <= kReach; ++z) candidates[remaining++] = {double(x), 0, double(z)};
    while (remaining > 0) {
      const size_t drawn = size_t(random_.next(0, int32_t(remaining) - 1));
      const Vec3d cell = target + candidates[drawn];
      std::copy(candidates.begin() + drawn + 1, candidates.begin() + remaining, candidates.begin() + drawn);
      --remaining;
      if (walkable_at(api_, cell) == false && walkable_at(api_, cell - Vec3d{0, 1, 0}) == true) {
        const double bottom = mob.object.properties().collisionbox[1];
        mob.object.set_pos(cell - Vec3d{0, std::min(0.0, bottom), 0});
        return true;
      }
    }
    return true;
  };
}

} // namespace vk
