/*
 * Compares the sound presets for node materials with a table of expected names and gains, first
 * with nothing passed in and then with a caller's own entries. A preset fills the entries that are
 * still unset and leaves the rest alone. Material presets therefore have to be applied before the
 * generic one, and a caller's values beat both.
 */
#include <gtest/gtest.h>

#include "mods/default/sounds.h"

using namespace vk;
using namespace vk::base_sounds;

namespace {

// Covers four entries; place_failed is left out and checked by hand where it matters.
struct Want {
  SimpleSound footstep, dig, dug, place;
};

void expect_sounds(const NodeSounds& got, const Want& want, const std::string& preset) {
  // Gains are compared as doubles with a small tolerance. The preset and entry names in the
  // message tell which row of the table failed.
  auto same = [&](const SimpleSound& a, const SimpleSound& b, const char* entry) {
    EXPECT_EQ(a.name, b.name) << preset << " " << entry;
    EXPECT_DOUBLE_EQ(a.gain, b.gain) << preset << " " << entry;
  };
  same(got.footstep, want.footstep, "footstep");
  same(got.dig, want.dig, "dig");
  same(got.dug, want.dug, "dug");
  same(got.place, want.place, "place");
}

} // namespace

// GCC 12 warns wrongly that the strings of this fully initialised table may be
// destroyed uninitialised on the exception path of its initialisation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(BaseSounds, EveryPresetGivenNothing) {
  // An unset entry is a default SimpleSound, so a row that uses it also demands that the preset
  // left that entry alone.
  const SimpleSound unset{}, hard{"default_place_node_hard", 1.0}, soft{"default_place_node", 1.0};
  struct Case {
    const char* name;
    NodeSounds got;
    Want want;
  };
  const Case cases[] = {
      {"defaults", node_sound_defaults(), {{"", 1.0}, unset, {"default_dug_node", 0.25}, hard}},
      {"stone",
       node_sound_stone_defaults(),
       {{"default_hard_footstep", 0.3}, unset, {"default_hard_footstep", 1.0}, hard}},
      {"dirt", node_sound_dirt_defaults(), {{"default_dirt_footstep", 0.4}, unset, {"default_dirt_footstep", 1.0}, soft}},
      {"sand",
       node_sound_sand_defaults(),
       {{"default_sand_footstep", 0.12}, unset, {"default_sand_footstep", 0.24}, soft}},
      {"gravel",
       node_sound_gravel_defaults(),
       {{"default_gravel_footstep", 0.4}, unset, {"default_gravel_footstep", 1.0}, soft}},
      {"wood", node_sound_wood_defaults(), {{"default_wood_footstep", 0.3}, unset, {"default_wood_footstep", 1.0}, hard}},
      {"leaves",
       node_sound_leaves_defaults(),
       {{"default_grass_footstep", 0.45}, unset, {"default_grass_footstep", 0.7}, soft}},
      {"glass",
       node_sound_glass_defaults(),
       {{"default_glass_footstep", 0.3}, {"default_glass_footstep", 0.5}, {"default_break_glass", 1.0}, hard}},
      {"metal",
       node_sound_metal_defaults(),
       {{"default_metal_footstep", 0.4},
        {"default_dig_metal", 0.5},
        {"default_dug_metal", 0.5},
        {"default_place_node_metal", 0.5}}},
      {"water", node_sound_water_defaults(), {{"default_water_footstep", 0.2}, unset, {"default_dug_node", 0.25}, hard}},
      {"snow",
       node_sound_snow_defaults(),
       {{"default_snow_footstep", 0.2}, {"default_snow_footstep", 0.3}, {"default_snow_footstep", 0.3}, soft}},
  };
  // The presets already ran while the table was built; this only compares.
  for (const auto& c : cases) expect_sounds(c.got, c.want, c.name);
}
#pragma GCC diagnostic pop

TEST(BaseSounds, CallersEntriesWin) {
  NodeSounds mine;
  mine.dug = {"my_dug", 0.9};
  mine.place_failed = {"my_failed", 0.1};
  // Footstep and place were left unset and come from the wood preset, while the caller's dug sound
  // replaces the preset's.
  const NodeSounds got = node_sound_wood_defaults(mine);
  expect_sounds(got,
                {{"default_wood_footstep", 0.3}, {}, {"my_dug", 0.9}, {"default_place_node_hard", 1.0}}, "wood");
  EXPECT_EQ(got.place_failed.name, "my_failed");

  // The generic preset fills what a material preset leaves, never the other way round.
  NodeSounds dig_set;
  // Glass has a dig sound of its own, so this shows the caller winning over a value the preset
  // really provides.
  dig_set.dig = {"mine", 1.0};
  EXPECT_EQ(node_sound_glass_defaults(dig_set).dig.name, "mine");
  // The snow result goes in as the caller's entries, so its footstep survives the generic preset,
  // whose own footstep has an empty name.
  EXPECT_EQ(node_sound_defaults(node_sound_snow_defaults()).footstep.name, "default_snow_footstep");
}
