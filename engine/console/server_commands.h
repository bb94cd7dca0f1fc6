#pragma once

namespace vk {
class Engine;
// setting, time, step, save, quit, help.
void register_server_commands(Engine& engine);
} // namespace vk
