#pragma once
// The global table "vkt_player".
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Api;
class Player;

// The preview of a player who has none yet (the built-in skin's).
inline constexpr const char* kDefaultPreview = "player.png";

class VktPlayer {
public:
  explicit VktPlayer(Api& api) : api_(api) {}

  // The textures go to `player_api`'s set_textures, so that later model
  // changes keep them; the preview is kept for player_get_preview.
  void player_set_textures(Player& player, const std::vector<std::string>& textures, const std::string& preview);
  std::string player_get_preview(const Player& player) const;

  // `player_api`'s own map and animation function (null and empty without it).
  std::map<std::string, bool>* player_attached = nullptr;
  std::function<void(Player&, const std::string& animation, std::optional<double> speed)> player_set_animation;

private:
  Api& api_;
  std::map<std::string, std::string> previews_;
};

VktPlayer* find_vkt_player(Api& api);

} // namespace vk
