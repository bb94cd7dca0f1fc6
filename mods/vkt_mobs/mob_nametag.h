#pragma once
// The name tag item and the name-tag step that every mob's right-click runs
// before the mob's own right-click hook.
namespace vk {

class Mobs;

inline constexpr const char* kNametagItem = "vkt_mobs:nametag";

// Registers "vkt_mobs:nametag" (alias "mobs:nametag") and installs the step.
void register_nametag(Mobs& mobs);

} // namespace vk
