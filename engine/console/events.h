#pragma once
// Events the game sends to players (chat, forms, HUD, sounds, particles),
// delivered to the console as JSON lines with an "event" key.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/serialize.h"

namespace vk {

class Events {
public:
  using Listener = std::function<void(const Json&)>;
  void set_listener(Listener l) { listener_ = std::move(l); }
  // `event` names the kind; the fields of `data` are added beside it.
  void emit(const std::string& event, Json data = Json::object());
  // Whether an event of this kind reaches anyone (the listener or the
  // recording), so a busy sender can skip building it.
  bool wanted(const std::string& event) const { return recording_ || (listener_ && !hidden_.count(event)); }
  // Events kept since the last take, for tests.
  std::vector<Json> take_recorded();
  void set_recording(bool on) { recording_ = on; }

  // Kinds the listener (the console) is not given; recording keeps them.
  void set_hidden(const std::string& event, bool hidden);
  const std::set<std::string>& hidden() const { return hidden_; }

private:
  Listener listener_;
  bool recording_ = false;
  std::vector<Json> recorded_;
  std::set<std::string> hidden_;
};

} // namespace vk
