/*
 * Passes one engine through nine register functions in a fixed sequence, a call per concern, so a
 * further group of engine verbs needs both its include and its call here before the console knows
 * it.
 */
#include "engine/verbs/engine_verbs.h"

#include "engine/verbs/action_commands.h"
#include "engine/verbs/entity_commands.h"
#include "engine/verbs/item_commands.h"
#include "engine/verbs/map_commands.h"
#include "engine/verbs/object_commands.h"
#include "engine/verbs/player_commands.h"
#include "engine/verbs/protection_commands.h"
#include "engine/verbs/rule_commands.h"
#include "engine/verbs/server_commands.h"

namespace vk {

void register_engine_verbs(Engine& engine) {
  register_server_commands(engine);
  register_item_commands(engine);
  register_player_commands(engine);
  register_object_commands(engine);
  register_entity_commands(engine);
  register_action_commands(engine);
  register_map_commands(engine);
  register_rule_commands(engine);
  register_protection_commands(engine);
}

} // namespace vk
