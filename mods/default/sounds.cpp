/*
 * Completes a node's sound table in layers: what the caller set wins over the material's preset,
 * and that wins over the generic one. Each public function hands its constant entries and the
 * caller's table to one shared helper, which fills the gaps and, for a material, goes on to the
 * generic preset. The table travels by value and is returned, while the preset constants are only
 * read after their first use.
 */
#include "mods/default/sounds.h"

#include <optional>

namespace vk::base_sounds {

namespace {

// A preset's own entries; an absent entry is left for the generic preset.
// Each preset keeps its entries in a constant made on its first use, so a
// call copies only the sounds it fills in.
struct Entries {
  // An absent entry differs from a sound with an empty name: the first is skipped, the second is
  // copied into the table.
  std::optional<SimpleSound> footstep, dig, dug, place;
};

void fill(SimpleSound& entry, const std::optional<SimpleSound>& preset) {
  if (entry.empty() && preset) entry = *preset;
}

// For wood and an empty table, footstep and dug come from the wood entries, place then comes from
// the generic preset, and dig stays empty.
NodeSounds apply(const Entries& own, NodeSounds t, bool then_defaults = true) {
  fill(t.footstep, own.footstep);
  fill(t.dig, own.dig);
  fill(t.dug, own.dug);
  fill(t.place, own.place);
  // The generic preset has to turn this off, as it calls this function itself and would otherwise
  // recurse without end.
  if (then_defaults) return node_sound_defaults(std::move(t));
  return t;
}

// The soft placing sound, named by the dirt, sand, gravel, leaves and snow presets. Stone, wood,
// glass and water name none and so get the hard one from the generic preset.
const SimpleSound kPlace{"default_place_node", 1.0};
const SimpleSound kPlaceHard{"default_place_node_hard", 1.0};

} // namespace

NodeSounds node_sound_defaults(NodeSounds t) {
  // The footstep entry is silence: an empty name at full gain.
  static const Entries kOwn{SimpleSound{"", 1.0}, std::nullopt, SimpleSound{"default_dug_node", 0.25}, kPlaceHard};
  return apply(kOwn, std::move(t), false);
}

NodeSounds node_sound_stone_defaults(NodeSounds t) {
  // One sample serves both events, with the gain telling them apart: 0.3 for a step, 1.0 when the
  // node is dug.
  static const Entries kOwn{SimpleSound{"default_hard_footstep", 0.3}, std::nullopt,
                            SimpleSound{"default_hard_footstep", 1.0}, std::nullopt};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_dirt_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_dirt_footstep", 0.4}, std::nullopt,
                            SimpleSound{"default_dirt_footstep", 1.0}, kPlace};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_sand_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_sand_footstep", 0.12}, std::nullopt,
                            SimpleSound{"default_sand_footstep", 0.24}, kPlace};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_gravel_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_gravel_footstep", 0.4}, std::nullopt,
                            SimpleSound{"default_gravel_footstep", 1.0}, kPlace};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_wood_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_wood_footstep", 0.3}, std::nullopt,
                            SimpleSound{"default_wood_footstep", 1.0}, std::nullopt};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_leaves_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_grass_footstep", 0.45}, std::nullopt,
                            SimpleSound{"default_grass_footstep", 0.7}, kPlace};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_glass_defaults(NodeSounds t) {
  // Glass names its own dig sound, which the generic preset would leave empty.
  static const Entries kOwn{SimpleSound{"default_glass_footstep", 0.3}, SimpleSound{"default_glass_footstep", 0.5},
                            SimpleSound{"default_break_glass", 1.0}, std::nullopt};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_metal_defaults(NodeSounds t) {
  // All four entries are set here, so the generic pass finds nothing left to fill.
  static const Entries kOwn{SimpleSound{"default_metal_footstep", 0.4}, SimpleSound{"default_dig_metal", 0.5},
                            SimpleSound{"default_dug_metal", 0.5}, SimpleSound{"default_place_node_metal", 0.5}};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_water_defaults(NodeSounds t) {
  // Only the footstep is particular to water; dug and place come from the generic preset, dug at
  // gain 0.25.
  static const Entries kOwn{SimpleSound{"default_water_footstep", 0.2}, std::nullopt, std::nullopt, std::nullopt};
  return apply(kOwn, std::move(t));
}

NodeSounds node_sound_snow_defaults(NodeSounds t) {
  static const Entries kOwn{SimpleSound{"default_snow_footstep", 0.2}, SimpleSound{"default_snow_footstep", 0.3},
                            SimpleSound{"default_snow_footstep", 0.3}, kPlace};
  return apply(kOwn, std::move(t));
}

} // namespace vk::base_sounds
