#pragma once

namespace vk {
class Engine;
// join, leave, privs, give, inv, setstack, wield, pos, look, controls, chat,
// die, respawn, hp, pmeta, form, fields.
void register_player_commands(Engine& engine);
} // namespace vk
