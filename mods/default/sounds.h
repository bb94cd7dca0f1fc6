#pragma once
// Node sound presets of the base family, one per kind of material. A preset
// fills only the entries the caller left empty and hands the same table back,
// so a definition can set one entry itself and let the preset do the rest.
// Every preset but the generic one ends by passing the table through
// `node_sound_defaults`, which never sets `dig`.
#include "engine/content/item_def.h"

namespace vk::base_sounds {

NodeSounds node_sound_defaults(NodeSounds t = {});
NodeSounds node_sound_stone_defaults(NodeSounds t = {});
NodeSounds node_sound_dirt_defaults(NodeSounds t = {});
NodeSounds node_sound_sand_defaults(NodeSounds t = {});
NodeSounds node_sound_gravel_defaults(NodeSounds t = {});
NodeSounds node_sound_wood_defaults(NodeSounds t = {});
NodeSounds node_sound_leaves_defaults(NodeSounds t = {});
NodeSounds node_sound_glass_defaults(NodeSounds t = {});
NodeSounds node_sound_metal_defaults(NodeSounds t = {});
NodeSounds node_sound_water_defaults(NodeSounds t = {});
NodeSounds node_sound_snow_defaults(NodeSounds t = {});

} // namespace vk::base_sounds
