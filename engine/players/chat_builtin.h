#pragma once

namespace vk {
class Chat;
class PlayerManager;
class Clock;
class ItemRegistry;
class Settings;
// The engine's own chat commands: /privs, /grant, /revoke, /time, /give, /help.
void register_builtin_chatcommands(Chat& chat, PlayerManager& players, Clock& clock, ItemRegistry& items,
                                   Settings& settings);
} // namespace vk
