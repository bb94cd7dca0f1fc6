/*
 * Completes a node's sound table from fixed presets, one per material. The chosen preset goes in
 * first and the generic one second, and each pass writes only entries that are still empty. So the
 * caller's sounds win over the material's, and the material's over the generic ones. The presets
 * are shared constants; only the caller's table is changed.
 */
#include "mods/vkt_sounds/vkt_sounds_table.h"

#include <optional>

namespace vk {

namespace {

// A preset's own entries; an absent entry is left to the generic preset.
struct PresetEntries {
  // Absent differs from a sound given here: nullopt makes fill skip the entry, so it is still open
  // when the generic preset runs.
  std::optional<SimpleSound> footstep, dig, dug, place;
};

// Returns references to function-local statics, which are built on the first call and stay valid
// until the program ends.
const PresetEntries& entries_of(VktSounds::Preset preset) {
  using P = VktSounds::Preset;
  static const PresetEntries defaults{SimpleSound{"", 1.0}, SimpleSound{"default_dig_oddly_breakable_by_hand", 1.0},
                                      SimpleSound{"default_dug_node", 0.25},
                                      SimpleSound{"default_place_node_hard", 1.0}};
  // No place sound of its own, so a stone node ends up with the generic "default_place_node_hard";
  // wood and glass do the same.
  static const PresetEntries stone{SimpleSound{"default_hard_footstep", 0.5}, SimpleSound{"default_dig_cracky", 1.0},
                                   SimpleSound{"default_hard_footstep", 1.0}, std::nullopt};
  static const PresetEntries metal{SimpleSound{"default_metal_footstep", 0.5}, SimpleSound{"default_dig_metal", 1.0},
                                   SimpleSound{"default_dug_metal", 1.0},
                                   SimpleSound{"default_place_node_metal", 1.0}};
  static const PresetEntries dirt{SimpleSound{"default_dirt_footstep", 1.0}, SimpleSound{"default_dig_crumbly", 1.0},
                                  SimpleSound{"default_dirt_footstep", 1.5}, SimpleSound{"default_place_node", 1.0}};
  static const PresetEntries sand{SimpleSound{"default_sand_footstep", 0.5}, SimpleSound{"default_dig_crumbly", 1.0},
                                  SimpleSound{"default_sand_footstep", 1.0}, SimpleSound{"default_place_node", 1.0}};
  static const PresetEntries snow{SimpleSound{"pedology_snow_soft_footstep", 0.5},
                                  SimpleSound{"default_dig_crumbly", 1.0},
                                  SimpleSound{"pedology_snow_soft_footstep", 1.0},
                                  SimpleSound{"default_place_node", 1.0}};
  static const PresetEntries wood{SimpleSound{"default_wood_footstep", 0.5}, SimpleSound{"default_dig_choppy", 1.0},
                                  SimpleSound{"default_wood_footstep", 1.0}, std::nullopt};
  static const PresetEntries leaves{SimpleSound{"default_grass_footstep", 0.35},
                                    SimpleSound{"default_dig_snappy", 0.4},
                                    SimpleSound{"default_grass_footstep", 0.85},
                                    SimpleSound{"default_place_node", 1.0}};
  static const PresetEntries glass{SimpleSound{"default_glass_footstep", 0.5}, SimpleSound{"default_dig_cracky", 1.0},
                                   SimpleSound{"default_break_glass", 1.0}, std::nullopt};
  // Only the dig sound is left open here, so water takes the generic
  // "default_dig_oddly_breakable_by_hand".
  static const PresetEntries water{SimpleSound{"default_water_footstep", 0.2}, std::nullopt,
                                   SimpleSound{"vkt_sounds_dug_water", 1.0},
                                   SimpleSound{"vkt_sounds_place_node_water", 1.0}};
  // Footstep and dig both come from the generic preset; dug and place share one sound.
  static const PresetEntries lava{std::nullopt, std::nullopt, SimpleSound{"default_place_node_lava", 1.0},
                                  SimpleSound{"default_place_node_lava", 1.0}};
  // Has a case for each enumerator and no default label, so a compiler can warn when a new preset
  // is added without one. The return after it serves values outside the enumeration.
  switch (preset) {
    case P::defaults: return defaults;
    case P::stone: return stone;
    case P::metal: return metal;
    case P::dirt: return dirt;
    case P::sand: return sand;
    case P::snow: return snow;
    case P::wood: return wood;
    case P::leaves: return leaves;
    case P::glass: return glass;
    case P::water: return water;
    case P::lava: return lava;
  }
  return defaults;
}

// An entry is replaced whole, name and gain together: a caller who sets a name keeps their own
// gain, and one who sets only a gain on an empty entry loses it.
void fill(SimpleSound& entry, const std::optional<SimpleSound>& preset) {
  if (entry.empty() && preset) entry = *preset;
}

void fill_from(const PresetEntries& preset, NodeSounds& table) {
  fill(table.footstep, preset.footstep);
  fill(table.dig, preset.dig);
  fill(table.dug, preset.dug);
  fill(table.place, preset.place);
}

} // namespace

NodeSounds& VktSounds::apply(Preset preset, NodeSounds& table) {
  fill_from(entries_of(preset), table);
  // Must come second, or the generic sounds would occupy the entries before the material could.
  // For the generic preset itself a second pass would change nothing.
  if (preset != Preset::defaults) fill_from(entries_of(Preset::defaults), table);
  return table;
}

} // namespace vk
