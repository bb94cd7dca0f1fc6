#pragma once
// The health and breath bars that take the place of the engine's own.
namespace vk {

class Api;
class Hb;

// Registers the two bars (when damage is on or they are force-loaded) and
// the join, leave, respawn, hp-change and step callbacks that keep them.
void register_builtin_bars(Api& api, Hb& hb);

// Damage as the game reads it; the engine counts an absent setting as on.
bool damage_enabled(Api& api);

} // namespace vk
