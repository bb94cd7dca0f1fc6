/*
 * Builds one Mobs table, publishes it under the name "mobs" and hands that same object to each
 * install step, so behaviour, breeding, riding and name tags all work on shared state. The weather
 * and worlds tables are looked up before those steps run, so the steps find both fields already
 * filled in.
 */
#include "mods/vkt_mobs/vkt_mobs.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/translate.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_behaviour.h"
#include "mods/vkt_mobs/mob_breeding.h"
#include "mods/vkt_mobs/mob_nametag.h"
#include "mods/vkt_mobs/mob_riding.h"
#include "mods/vkt_mobs/mobs_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

const Translator S("vkt_mobs");

// The node path finding builds with and unloaded cells read as.
std::string fallback_node(Api& api) {
  const auto& aliases = api.items().aliases();
  // A lookup with find leaves the alias table as it is, and a missing alias falls back to the
  // plain dirt name.
  auto it = aliases.find("mapgen_dirt");
  return it != aliases.end() ? it->second : "vkt_core:dirt";
}

} // namespace

void load_vkt_mobs(Api& api) {
  // The mob engine: the table with its settings, types and routines.
  Mobs& mobs = api.modules().set_table("mobs", std::make_shared<Mobs>(api, read_mob_settings(api), fallback_node(api)));
  mobs.weather = api.modules().table<VktWeather>("vkt_weather");
  mobs.worlds = api.modules().table<VktWorlds>("vkt_worlds");
  install_behaviour(mobs);
  install_breeding(mobs);
  register_riding_callbacks(mobs);
  register_nametag(mobs);
  // Tested once at load: with the setting off, no join callback is registered at all.
  if (mobs.settings.only_peaceful)
    api.players().register_on_joinplayer([&api](Player& player) {
      api.chat().send_player(player.player_name(), S("Peaceful mode active! No monsters will spawn."));
    });
  api.log().action("[MOD] Mobs Kestrel: Tarnfold 2 Edition loaded");
}

} // namespace vk
