/*
 * Joins a player's sky and clouds into one record under two keys.
 */
#include "engine/players/player_sky.h"

#include "engine/players/player.h"

namespace vk {

Json sky_and_clouds_json(const Player& player) {
  return Json{{"sky", sky_to_json(player.sky())}, {"clouds", clouds_to_json(player.clouds())}};
}

} // namespace vk
