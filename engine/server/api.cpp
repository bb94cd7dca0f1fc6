#include "engine/server/api.h"

#include "engine/server/engine.h"

namespace vk {

Settings& Api::settings() { return engine_.settings; }
Log& Api::log() { return engine_.log; }
Clock& Api::clock() { return engine_.clock; }
SharedRandom& Api::random() { return engine_.random; }
Modules& Api::modules() { return engine_.modules; }
Server& Api::server() { return engine_.server; }
Events& Api::events() { return engine_.events; }
ItemRegistry& Api::items() { return engine_.items; }
Mapgen& Api::mapgen() { return engine_.mapgen; }
const std::string& Api::world_path() const { return engine_.world_dir(); }

} // namespace vk
