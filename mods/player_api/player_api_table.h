#pragma once
// The global table "player_api": registered player models, the per-player
// model, textures and animation, and the map of players whose animation
// another module plays (beds, boats, carts).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/players/player_view.h"

namespace vk {

class Api;
class Player;

struct PlayerModel {
  std::optional<double> animation_speed; // frames per second
  std::vector<std::string> textures;
  std::map<std::string, Vec2d> animations; // name -> first and last frame
  Vec2d visual_size{1, 1};
  Box collisionbox{-0.3, 0.0, -0.3, 0.3, 1.7, 0.3};
  double stepheight = 0.6;
  double eye_height = 1.47;
};

inline constexpr double kDefaultAnimationSpeed = 30;

class PlayerApi {
public:
  std::map<std::string, PlayerModel> registered_models;
  // Player name -> true while another module places and animates the player.
  std::map<std::string, bool> player_attached;

  void register_model(const std::string& name, PlayerModel def) { registered_models[name] = std::move(def); }

  struct AnimationState {
    std::string model;
    std::optional<std::vector<std::string>> textures; // none until set_textures
    std::string animation;
  };
  AnimationState get_animation(const Player& player) const;
  void set_model(Player& player, const std::string& model_name);
  // Remembers and applies the textures, or the model's own when none are given.
  void set_textures(Player& player, std::optional<std::vector<std::string>> textures);
  // Nothing while that animation already plays, or when the model lacks it.
  void set_animation(Player& player, const std::string& name, std::optional<double> speed = std::nullopt);

  // The animation step of one player, from the controls and hit points.
  void animate(Player& player);
  void on_join(Player& player);
  void on_leave(const Player& player);

private:
  struct PlayerState {
    std::string model;
    std::optional<std::vector<std::string>> textures;
    std::string animation;
    bool sneak = false;
  };
  const PlayerModel* model_of(const PlayerState& s) const;

  std::map<std::string, PlayerState> players_;
};

// The table, or nullptr when the module is absent.
PlayerApi* find_player_api(Api& api);

} // namespace vk
