/*
 * Installs two player callbacks that move players to a searched spawn position, unless the map
 * generator or the settings rule that out. Both share one SpawnPlacement, which the lambdas keep
 * alive. Its search waits for the first player who needs it and runs at most once; the outcome,
 * found or not, serves everyone after.
 */
#include "mods/spawn/spawn.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/beds/beds_table.h"
#include "mods/spawn/spawn_search.h"

namespace vk {

namespace {

constexpr const char* kSuitableBiomes[] = {"taiga", "coniferous_forest", "deciduous_forest", "grassland", "savanna"};

class SpawnPlacement {
public:
  SpawnPlacement(Api& api, std::set<BiomeId> suitable, bool bed_respawn)
      : api_(api), suitable_(std::move(suitable)), bed_respawn_(bed_respawn) {}

  // true when the player was moved to the search result.
  bool place(Player& player) {
    // The flag is separate from result_ because a failed search leaves result_ empty too; without
    // it every later placement would repeat the walk over 16384 points.
    if (!searched_) {
      result_ = search_spawn(api_.mapgen(), suitable_);
      searched_ = true;
    }
    if (!result_) return false;
    player.set_pos(*result_);
    return true;
  }

  bool respawn(Player& player) {
    // A recorded bed wins only while bed respawn is on; without a beds table the search result is
    // used.
    if (Beds* beds = find_beds(api_); beds && bed_respawn_ && beds->spawn.count(player.player_name())) return false;
    return place(player);
  }

private:
  Api& api_;
  std::set<BiomeId> suitable_;
  bool bed_respawn_;
  bool searched_ = false;
  std::optional<Vec3d> result_;
};

bool search_wanted(const Settings& settings, const std::string& mg_name) {
  return mg_name != "v6" && mg_name != "singlenode" && settings.get_string("static_spawnpoint", "").empty() &&
         !settings.get_bool("engine_spawn", false);
}

} // namespace

void load_spawn(Api& api) {
  if (!search_wanted(api.settings(), api.mapgen().params().mg_name)) return;
  std::set<BiomeId> suitable;
  // Names the map generator does not know are skipped; if none is known, the search finds nothing.
  for (const char* name : kSuitableBiomes)
    if (auto id = api.mapgen().registry.biome_id(name)) suitable.insert(*id);
  auto placement =
      std::make_shared<SpawnPlacement>(api, std::move(suitable), api.settings().get_bool("enable_bed_respawn", true));
  api.players().register_on_newplayer([placement](Player& p) { placement->place(p); });
  api.players().register_on_respawnplayer([placement](Player& p) { return placement->respawn(p); });
}

} // namespace vk
