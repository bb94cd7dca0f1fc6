/*
 * Forwards each accessor to the matching part of the engine behind the Api object. The bodies
 * stand here rather than in the header, which only declares the engine's types, so modules
 * including it need no engine definitions. What comes back is a reference and not a copy, so
 * changes made through it reach the engine itself, and the engine must outlive the Api.
 */
#include "engine/server/api.h"

#include "engine/server/engine.h"
#include "engine/storage/world_storage.h"

namespace vk {

Settings& Api::settings() { return engine_.settings; }
Log& Api::log() { return engine_.log; }
Clock& Api::clock() { return engine_.clock; }
SharedRandom& Api::random() { return engine_.random; }
Modules& Api::modules() { return engine_.modules; }
Server& Api::server() { return engine_.server; }
Events& Api::events() { return engine_.events; }
Console& Api::console() { return engine_.console; }
ItemRegistry& Api::items() { return engine_.items; }
CraftRegistry& Api::crafts() { return engine_.crafts; }
DetachedInventories& Api::detached_inventories() { return engine_.detached_inventories; }
NodeDropHandlerSlot& Api::node_drops() { return engine_.node_drops; }
// Goes through the world's storage, with the module's name choosing which storage is returned.
ModStorage& Api::mod_storage(const std::string& module) { return engine_.storage().mod_storage(module); }
PlayerManager& Api::players() { return engine_.players; }
InputEvents& Api::input_events() { return engine_.input_events; }
PlayerPhysics& Api::player_physics() { return engine_.player_physics; }
Chat& Api::chat() { return engine_.chat; }
Forms& Api::forms() { return engine_.forms; }
Effects& Api::effects() { return engine_.effects; }
Eating& Api::eating() { return engine_.eating; }
// The engine's member is called entities, while modules see it as objects.
ObjectManager& Api::objects() { return engine_.entities; }
World& Api::world() { return engine_.world; }
Mapgen& Api::mapgen() { return engine_.mapgen; }
Actions& Api::actions() { return engine_.actions; }
const std::string& Api::world_path() const { return engine_.world_dir(); }

} // namespace vk
