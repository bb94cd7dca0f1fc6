#pragma once
// Console commands that list and add objects.
namespace vk {

class Engine;
void register_object_commands(Engine& engine);

} // namespace vk
