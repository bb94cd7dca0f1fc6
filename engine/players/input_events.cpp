#include "engine/players/input_events.h"

#include "engine/players/player_manager.h"
#include "engine/loop/server.h"

namespace vk {

InputEvents::InputEvents(PlayerManager& players, Server& server) : players_(players) {
  // A control already down at the join is reported as a press in the next step.
  players.register_on_joinplayer([this](Player& p) { states_[p.player_name()] = {}; });
  players.register_on_leaveplayer([this](Player& p, bool) { states_.erase(p.player_name()); });
  // Right after the step callbacks of the game.
  server.add_phase(Server::phase_step_callbacks + 10, [this](double dtime) { step(dtime); });
}

void InputEvents::step(double dtime) {
  // A handler may make a player leave: walk a copy, and look each one up again.
  const std::vector<PlayerPtr> connected = players_.connected();
  for (const PlayerPtr& player : connected) {
    const std::string name = player->player_name();
    const Json controls = controls_to_json(player->controls());
    for (const auto& [control, value] : controls.items()) {
      auto state_it = states_.find(name);
      if (state_it == states_.end()) break; // left meanwhile
      ControlState& c = state_it->second[control];
      const bool down = value.get<bool>();
      if (down && !c.down) {
        c = {true, 0};
        report(on_press_, name, control, 0);
      } else if (down) {
        c.held += dtime;
        report(on_hold_, name, control, c.held);
      } else if (c.down) {
        const double held = c.held;
        c = {};
        report(on_release_, name, control, held);
      }
    }
  }
}

void InputEvents::report(const std::vector<Handler>& handlers, const std::string& name, const std::string& control,
                         double held) {
  for (const Handler& fn : handlers) {
    PlayerPtr p = players_.get(name);
    if (!p) return;
    fn(*p, control, held);
  }
}

} // namespace vk
