#pragma once

namespace vk {
class Engine;
// The console verbs of player actions: dig, place, use, secondary, punch,
// punchobj, rightclickobj, drop, craft, move.
void register_action_commands(Engine& engine);
} // namespace vk
