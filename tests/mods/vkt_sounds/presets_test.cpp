/*
 * Checks the sound presets that modules use to fill a node's sound table, and the sound played
 * when a player dies. The preset tests compare names and gains, first for presets called without a
 * table and then for tables that already hold entries. The death test takes players through hurt,
 * death and recovery with set_hp and counts the sound events the server recorded, so it has to
 * clear those events at the right moments.
 */
#include <gtest/gtest.h>

#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Covers the four entries the presets are compared on; place_failed is not among them and is
// checked by itself where it matters.
struct Expected {
  SimpleSound footstep, dig, dug, place;
};

void expect_sounds(const NodeSounds& got, const Expected& want) {
  // The entry name is added to the failure text, since the same two comparisons run for four
  // entries. Gains use the floating-point comparison, which allows for tiny rounding differences.
  auto same = [](const SimpleSound& a, const SimpleSound& b, const char* entry) {
    EXPECT_EQ(a.name, b.name) << entry;
    EXPECT_DOUBLE_EQ(a.gain, b.gain) << entry;
  };
  same(got.footstep, want.footstep, "footstep");
  same(got.dig, want.dig, "dig");
  same(got.dug, want.dug, "dug");
  same(got.place, want.place, "place");
}

const VktSounds& sounds(test::TestServer& ts) { return *ts.api().modules().table<VktSounds>("vkt_sounds"); }

} // namespace

// GCC 12 warns wrongly that the strings of this fully initialised table may be
// destroyed uninitialised on the exception path of its initialisation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(VktSounds, EveryPresetCalledWithNothing) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_sounds"}});
  const VktSounds& s = sounds(ts);
  const SimpleSound hand{"default_dig_oddly_breakable_by_hand", 1.0}, hard{"default_place_node_hard", 1.0},
      place{"default_place_node", 1.0}, silent{"", 1.0};
  struct Case {
    const char* name;
    NodeSounds got;
    Expected want;
  };
  // The first row shows the general defaults, and they reappear wherever a preset has nothing of
  // its own: water keeps their dig sound, glass their place sound, and lava both footstep and dig.
  // A change to the defaults therefore shows up in several rows.
  const Case cases[] = {
      {"defaults", s.node_sound_defaults(), {silent, hand, {"default_dug_node", 0.25}, hard}},
      {"stone",
       s.node_sound_stone_defaults(),
       {{"default_hard_footstep", 0.5}, {"default_dig_cracky", 1.0}, {"default_hard_footstep", 1.0}, hard}},
      {"metal",
       s.node_sound_metal_defaults(),
       {{"default_metal_footstep", 0.5},
        {"default_dig_metal", 1.0},
        {"default_dug_metal", 1.0},
        {"default_place_node_metal", 1.0}}},
      {"dirt",
       s.node_sound_dirt_defaults(),
       {{"default_dirt_footstep", 1.0}, {"default_dig_crumbly", 1.0}, {"default_dirt_footstep", 1.5}, place}},
      {"sand",
       s.node_sound_sand_defaults(),
       {{"default_sand_footstep", 0.5}, {"default_dig_crumbly", 1.0}, {"default_sand_footstep", 1.0}, place}},
      {"snow",
       s.node_sound_snow_defaults(),
       {{"pedology_snow_soft_footstep", 0.5},
        {"default_dig_crumbly", 1.0},
        {"pedology_snow_soft_footstep", 1.0},
        place}},
      {"wood",
       s.node_sound_wood_defaults(),
       {{"default_wood_footstep", 0.5}, {"default_dig_choppy", 1.0}, {"default_wood_footstep", 1.0}, hard}},
      {"leaves",
       s.node_sound_leaves_defaults(),
       {{"default_grass_footstep", 0.35}, {"default_dig_snappy", 0.4}, {"default_grass_footstep", 0.85}, place}},
      {"glass",
       s.node_sound_glass_defaults(),
       {{"default_glass_footstep", 0.5}, {"default_dig_cracky", 1.0}, {"default_break_glass", 1.0}, hard}},
      {"water",
       s.node_sound_water_defaults(),
       {{"default_water_footstep", 0.2},
        hand,
        {"vkt_sounds_dug_water", 1.0},
        {"vkt_sounds_place_node_water", 1.0}}},
      {"lava",
       s.node_sound_lava_defaults(),
       {silent, hand, {"default_place_node_lava", 1.0}, {"default_place_node_lava", 1.0}}},
  };
  for (const auto& c : cases) {
    // Adds the preset's name to failures reported inside expect_sounds, which knows only the
    // entry.
    SCOPED_TRACE(c.name);
    expect_sounds(c.got, c.want);
  }
}
#pragma GCC diagnostic pop

TEST(VktSounds, FillsOnlyEmptyEntriesOfTheCallersTable) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_sounds"}});
  const VktSounds& s = sounds(ts);
  NodeSounds grass;
  // Entries are judged one by one. The footstep set here keeps its gain of 0.4, while the dug
  // entry, still empty, receives the dirt preset's own footstep sound at 1.5.
  grass.footstep = {"default_grass_footstep", 0.4};
  grass.place_failed = {"custom_failed", 0.3};
  NodeSounds& returned = s.node_sound_dirt_defaults(grass);
  // Comparing addresses shows that the caller's own table is filled and returned, not a copy of
  // it.
  EXPECT_EQ(&returned, &grass);
  expect_sounds(grass, {{"default_grass_footstep", 0.4},
                        {"default_dig_crumbly", 1.0},
                        {"default_dirt_footstep", 1.5},
                        {"default_place_node", 1.0}});
  EXPECT_EQ(grass.place_failed.name, "custom_failed");

  NodeSounds leaves_first;
  s.node_sound_leaves_defaults(leaves_first);
  // The leaves preset has already filled the four entries, so the stone preset finds none of them
  // empty and changes nothing. With two presets on one table the first call wins, which is why
  // place stays default_place_node and does not become the hard variant.
  s.node_sound_stone_defaults(leaves_first);
  expect_sounds(leaves_first, {{"default_grass_footstep", 0.35},
                               {"default_dig_snappy", 0.4},
                               {"default_grass_footstep", 0.85},
                               {"default_place_node", 1.0}});
}

TEST(VktSounds, EachDeathPlaysTheDamageSoundOnceWhereThePlayerFell) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_sounds"}});
  PlayerManager& players = ts.api().players();
  auto dying = players.join("dying");
  auto near = players.join("near");
  auto far = players.join("far");
  ASSERT_TRUE(dying && near && far);
  // Along x, near stands 20 - 10 = 10 nodes from the death and far stands 20. With a hearing
  // distance of 16 only near is reached, besides the dying player.
  dying->set_pos({10, 5, 0});
  near->set_pos({20, 5, 0});
  far->set_pos({30, 5, 0});
  // Reads the server's events anew on each call and returns copies, so a result stays valid after
  // the events are cleared.
  auto death_sounds = [&] {
    std::vector<Json> out;
    for (const Json& e : ts.events)
      if (e.value("event", "") == "sound") out.push_back(e);
    return out;
  };
  // Drops whatever joining and moving the players recorded, so that the count starts at zero.
  ts.events.clear();
  players.set_hp(*dying, 5);
  EXPECT_TRUE(death_sounds().empty()); // hurt, not dead
  players.set_hp(*dying, 0);
  players.set_hp(*dying, 0); // already dead: no second death
  auto sounds = death_sounds();
  // Must stop the test on a wrong count, because the lines below read the first element.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["name"], "player_damage");
  EXPECT_DOUBLE_EQ(sounds[0]["gain"].get<double>(), 1.0);
  EXPECT_EQ(sounds[0]["pos"], Json::array({10.0, 5.0, 0.0}));
  EXPECT_DOUBLE_EQ(sounds[0]["max_hear_distance"].get<double>(), 16.0);
  EXPECT_EQ(sounds[0]["to"], Json::array({"dying", "near"}));

  // A player at 0 cannot die again, so health has to rise first. The events are cleared after
  // that, and the single sound counted below belongs to the second death.
  players.set_hp(*dying, 20);
  ts.events.clear();
  players.set_hp(*dying, 0);
  EXPECT_EQ(death_sounds().size(), 1u); // the next death sounds again
}
