#pragma once
// The global table "vkt_sounds": node sound presets of the extended family,
// one per kind of material. A preset fills only the entries the caller left
// empty, then lets the generic preset fill the rest, and hands back the very
// table it was given.
#include "engine/content/item_def.h"

namespace vk {

struct VktSounds {
  enum class Preset { defaults, stone, metal, dirt, sand, snow, wood, leaves, glass, water, lava };

  static NodeSounds& apply(Preset preset, NodeSounds& table);
  static NodeSounds make(Preset preset) {
    NodeSounds table;
    return apply(preset, table);
  }

  NodeSounds& node_sound_defaults(NodeSounds& t) const { return apply(Preset::defaults, t); }
  NodeSounds& node_sound_stone_defaults(NodeSounds& t) const { return apply(Preset::stone, t); }
  NodeSounds& node_sound_metal_defaults(NodeSounds& t) const { return apply(Preset::metal, t); }
  NodeSounds& node_sound_dirt_defaults(NodeSounds& t) const { return apply(Preset::dirt, t); }
  NodeSounds& node_sound_sand_defaults(NodeSounds& t) const { return apply(Preset::sand, t); }
  NodeSounds& node_sound_snow_defaults(NodeSounds& t) const { return apply(Preset::snow, t); }
  NodeSounds& node_sound_wood_defaults(NodeSounds& t) const { return apply(Preset::wood, t); }
  NodeSounds& node_sound_leaves_defaults(NodeSounds& t) const { return apply(Preset::leaves, t); }
  NodeSounds& node_sound_glass_defaults(NodeSounds& t) const { return apply(Preset::glass, t); }
  NodeSounds& node_sound_water_defaults(NodeSounds& t) const { return apply(Preset::water, t); }
  NodeSounds& node_sound_lava_defaults(NodeSounds& t) const { return apply(Preset::lava, t); }

  NodeSounds node_sound_defaults() const { return make(Preset::defaults); }
  NodeSounds node_sound_stone_defaults() const { return make(Preset::stone); }
  NodeSounds node_sound_metal_defaults() const { return make(Preset::metal); }
  NodeSounds node_sound_dirt_defaults() const { return make(Preset::dirt); }
  NodeSounds node_sound_sand_defaults() const { return make(Preset::sand); }
  NodeSounds node_sound_snow_defaults() const { return make(Preset::snow); }
  NodeSounds node_sound_wood_defaults() const { return make(Preset::wood); }
  NodeSounds node_sound_leaves_defaults() const { return make(Preset::leaves); }
  NodeSounds node_sound_glass_defaults() const { return make(Preset::glass); }
  NodeSounds node_sound_water_defaults() const { return make(Preset::water); }
  NodeSounds node_sound_lava_defaults() const { return make(Preset::lava); }
};

} // namespace vk
