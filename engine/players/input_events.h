#pragma once
// Press, hold and release reports of the players' controls, once per server
// step: a press in the step a control goes down, a hold report in every
// later step while it stays down (with the seconds it has been held), and
// one release in the first step it is up again. The state is made when a
// player joins and dropped when the player leaves.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/players/player.h"

namespace vk {

class PlayerManager;
class Server;

class InputEvents {
public:
  // The control's name ("place", "sneak" ...) and the seconds it was held.
  using Handler = std::function<void(Player&, const std::string& control, double held)>;

  InputEvents(PlayerManager& players, Server& server);

  void register_on_press(Handler fn) { on_press_.push_back(std::move(fn)); }
  void register_on_hold(Handler fn) { on_hold_.push_back(std::move(fn)); }
  void register_on_release(Handler fn) { on_release_.push_back(std::move(fn)); }

private:
  struct ControlState {
    bool down = false;
    double held = 0;
  };
  using PlayerState = std::map<std::string, ControlState>;

  void step(double dtime);
  void report(const std::vector<Handler>& handlers, const std::string& name, const std::string& control,
              double held);

  PlayerManager& players_;
  std::map<std::string, PlayerState> states_;
  std::vector<Handler> on_press_, on_hold_, on_release_;
};

} // namespace vk
