/*
 * Builds one JSON line for each wanted event, stores it while recording is on and passes it to the
 * listener unless the event is hidden; taking the recorded lines empties the store.
 */
#include "engine/console/events.h"

namespace vk {

void Events::emit(const std::string& event, Json data) {
  if (!wanted(event)) return;
  Json line = Json::object();
  line["event"] = event;
  if (data.is_object())
    for (auto& [k, v] : data.items()) line[k] = v;
  if (recording_) recorded_.push_back(line);
  if (listener_ && !hidden_.count(event)) listener_(line);
}

std::vector<Json> Events::take_recorded() {
  std::vector<Json> out;
  out.swap(recorded_);
  return out;
}

void Events::set_hidden(const std::string& event, bool hidden) {
  if (hidden) hidden_.insert(event);
  else hidden_.erase(event);
}

} // namespace vk
