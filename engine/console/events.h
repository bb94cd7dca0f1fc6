#pragma once
// Events the game sends to players (chat, forms, HUD, sounds, particles),
// delivered to the console as JSON lines with an "event" key.
#include <functional>
#include <vector>

#include "engine/core/serialize.h"

namespace vk {

class Events {
public:
  using Listener = std::function<void(const Json&)>;
  void set_listener(Listener l) { listener_ = std::move(l); }
  // `event` names the kind; the fields of `data` are added beside it.
  void emit(const std::string& event, Json data = Json::object());
  // Events kept since the last take, for tests.
  std::vector<Json> take_recorded();
  void set_recording(bool on) { recording_ = on; }

private:
  Listener listener_;
  bool recording_ = false;
  std::vector<Json> recorded_;
};

} // namespace vk
