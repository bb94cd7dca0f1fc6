#pragma once
// The engine's console verbs, one file per concern, registered from the one
// list in engine_verbs.cpp. Game modules add theirs through Api::console().
namespace vk {
class Engine;
void register_engine_verbs(Engine& engine);
} // namespace vk
