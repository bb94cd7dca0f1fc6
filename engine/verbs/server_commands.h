#pragma once

namespace vk {
class Engine;
// setting, time, step, save, quit, storage, events, help.
void register_server_commands(Engine& engine);
} // namespace vk
