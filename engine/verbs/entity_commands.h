#pragma once
// Console commands that read and set one entity's record and state, and
// unload a map block with its objects.
namespace vk {

class Engine;
void register_entity_commands(Engine& engine);

} // namespace vk
