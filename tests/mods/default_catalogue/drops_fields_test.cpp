/*
 * Loads the node catalogue and checks two sides of it: what nodes drop when dug, and the fields
 * their definitions hold. The drop tests run node_drops through drops_of, with one seeded
 * generator passed on from draw to draw, so a run can be repeated. The field tests look
 * definitions up by name and compare light, liquid, shape, texture, sound and stack values with
 * tables written out here. The last test adds picks of its own while the catalogue loads and asks
 * the digging code which of them work on which node. Each test builds its own catalogue, so no
 * state passes between tests.
 */
#include <gtest/gtest.h>

#include <map>

#include "catalogue_fixture.h"
#include "engine/content/digging.h"
#include "engine/content/drops.h"
#include "engine/core/random.h"

using namespace vk;

namespace {

// Turns the dropped stacks into item strings so that a whole result can be compared at once. A
// stack of one reads as the bare name, while a larger one carries its count, as in
// "default:clay_lump 4". The generator is taken by reference, so repeated calls go on along one
// random sequence instead of starting it again.
std::vector<std::string> drops_of(test::Catalogue& c, const std::string& node, PcgRandom& random) {
  std::vector<std::string> out;
  for (const auto& s : node_drops(c.ts.api().items(), node, "", random)) out.push_back(s.to_string());
  return out;
}

} // namespace

TEST(BaseCatalogueDrops, FixedDrops) {
  test::Catalogue c;
  PcgRandom random(7);
  // Each pair is a node and its full list of drops. An empty list means that digging the node
  // yields nothing, as for liquids and the apple marker.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"default:stone", {"default:cobble"}},
      {"default:desert_stone", {"default:desert_cobble"}},
      {"default:cobble", {"default:cobble"}},
      {"default:dirt_with_grass", {"default:dirt"}},
      {"default:dirt_with_grass_footsteps", {"default:dirt"}},
      {"default:dirt_with_dry_grass", {"default:dirt"}},
      {"default:dirt_with_snow", {"default:dirt"}},
      {"default:dirt_with_rainforest_litter", {"default:dirt"}},
      {"default:dirt_with_coniferous_litter", {"default:dirt"}},
      {"default:permafrost_with_moss", {"default:permafrost_with_moss"}},
      {"default:cave_ice", {"default:ice"}},
      {"default:clay", {"default:clay_lump 4"}},
      {"default:stone_with_coal", {"default:coal_lump"}},
      {"default:stone_with_iron", {"default:iron_lump"}},
      {"default:stone_with_copper", {"default:copper_lump"}},
      {"default:stone_with_tin", {"default:tin_lump"}},
      {"default:stone_with_mese", {"default:mese_crystal"}},
      {"default:stone_with_gold", {"default:gold_lump"}},
      {"default:stone_with_diamond", {"default:diamond"}},
      {"default:mese", {"default:mese"}},
      {"default:apple_mark", {}},
      {"default:grass_4", {"default:grass_1"}},
      {"default:dry_grass_2", {"default:dry_grass_1"}},
      {"default:fern_3", {"default:fern_1"}},
      {"default:marram_grass_2", {"default:marram_grass_1"}},
      {"default:grass_1", {"default:grass_1"}},
      {"default:water_source", {}},
      {"default:lava_flowing", {}},
      {"default:coral_brown", {"default:coral_skeleton"}},
      {"default:coral_orange", {"default:coral_skeleton"}},
      {"default:coral_green", {"default:coral_green"}},
      {"default:sand_with_kelp", {"default:sand_with_kelp"}},
  };
  // The vectors are compared whole, so an extra stack, a missing one or a different count fails
  // the case. The node name is printed because the loop shares one line between the cases.
  for (const auto& [node, want] : cases) EXPECT_EQ(drops_of(c, node, random), want) << node;
}

// Draws many times from each node that has a rare and a usual drop, then reads the rarities from
// the definitions. The draws show that the choice behaves as expected, and the fields pin the
// exact odds, which sampling could only approach.
TEST(BaseCatalogueDrops, ChanceDropsGiveExactlyOneOfTheirChoices) {
  test::Catalogue c;
  PcgRandom random(11);
  struct Case {
    const char* node;
    const char* rare;
    const char* usual;
  };
  const Case cases[] = {
      {"default:gravel", "default:flint", "default:gravel"},
      {"default:leaves", "default:sapling", "default:leaves"},
      {"default:jungleleaves", "default:junglesapling", "default:jungleleaves"},
      {"default:pine_needles", "default:pine_sapling", "default:pine_needles"},
      {"default:acacia_leaves", "default:acacia_sapling", "default:acacia_leaves"},
      {"default:aspen_leaves", "default:aspen_sapling", "default:aspen_leaves"},
  };
  for (const auto& cs : cases) {
    std::map<std::string, int> seen;
    // At 1 in 20, 4000 draws give about 200 rare drops against 3800 usual ones, a ratio near 19.
    // At 1 in 16 it is about 250 against 3750, a ratio near 15. Both lie far above the factor of 5
    // asked for below, so chance has little room to upset the test.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
      auto got = drops_of(c, cs.node, random);
      // This has to stop the test and not just record a failure, because the next line reads
      // got[0], which does not exist when the list is empty.
      ASSERT_EQ(got.size(), 1u) << cs.node;
      ++seen[got[0]];
    }
    // The size must be checked before the two lookups below, since operator[] on a map inserts a
    // missing key and would raise the number of entries.
    EXPECT_EQ(seen.size(), 2u) << cs.node; // never anything but the two choices
    EXPECT_GT(seen[cs.rare], 0) << cs.node;
    EXPECT_GT(seen[cs.usual], seen[cs.rare] * 5) << cs.node;
  }
  // The rarities themselves: flint 1 in 16, saplings 1 in 20.
  const auto& gravel = c.def("default:gravel").drop;
  // The list kind is asserted first because the lines below read the list's own fields, max_items
  // and entries. The rare choice is expected as the first entry.
  ASSERT_EQ(gravel.kind, DropSpec::Kind::list);
  EXPECT_EQ(gravel.max_items, 1);
  EXPECT_EQ(gravel.entries.at(0).rarity, 16);
  EXPECT_EQ(c.def("default:jungleleaves").drop.entries.at(0).rarity, 20);
  EXPECT_EQ(c.def("default:jungleleaves").drop.entries.at(0).items.at(0), "default:junglesapling");
}

TEST(BaseCatalogueFields, LightSources) {
  test::Catalogue c;
  const std::pair<const char*, int> cases[] = {
      {"default:mese", 3},          {"default:meselamp", 14},     {"default:mese_post_light", 14},
      {"default:lava_source", 13},  {"default:lava_flowing", 13}, {"default:glass", 0},
      {"default:obsidian_glass", 0}, {"default:stone", 0},        {"default:water_source", 0},
  };
  // The zeros matter as much as the levels: glass, stone and water must not glow, while both forms
  // of lava share level 13.
  for (const auto& [node, light] : cases) EXPECT_EQ(c.def(node).light_source, light) << node;
  // A glowing node carries its own light level.
  EXPECT_EQ(c.def("default:mese").paramtype, ParamType::light);
  EXPECT_TRUE(c.def("default:mese").is_ground_content);
}

// Checks each liquid as a pair of nodes, a source and a flowing form, which must agree on
// everything except their liquidtype.
TEST(BaseCatalogueFields, Liquids) {
  test::Catalogue c;
  struct Case {
    const char* source;
    const char* flowing;
    int viscosity, range;
    bool renewable;
    int damage;
  };
  // The rows differ where the liquids do: river water spreads 2 nodes against 8 for plain water
  // and is not renewable, and lava has viscosity 7 and is the only one that hurts.
  const Case cases[] = {
      {"default:water_source", "default:water_flowing", 1, 8, true, 0},
      {"default:river_water_source", "default:river_water_flowing", 1, 2, false, 0},
      {"default:lava_source", "default:lava_flowing", 7, 8, false, 8},
  };
  for (const auto& cs : cases) {
    for (const char* name : {cs.source, cs.flowing}) {
      SCOPED_TRACE(name);
      const ItemDef& d = c.def(name);
      // This compares pointers, not text. It works because name is copied from the very pointers
      // in cs, so it equals cs.source only on the first pass of the inner loop.
      EXPECT_EQ(d.liquidtype, name == cs.source ? LiquidType::source : LiquidType::flowing);
      // Both forms name both partners, themselves included: the source lists itself as its source,
      // and the flowing node lists itself as its flowing form.
      EXPECT_EQ(d.liquid_alternative_source, cs.source);
      EXPECT_EQ(d.liquid_alternative_flowing, cs.flowing);
      EXPECT_EQ(d.liquid_viscosity, cs.viscosity);
      EXPECT_EQ(d.liquid_range, cs.range);
      EXPECT_EQ(d.liquid_renewable, cs.renewable);
      EXPECT_EQ(d.damage_per_second, cs.damage);
      EXPECT_EQ(d.drowning, 1);
      EXPECT_FALSE(d.walkable);
      EXPECT_FALSE(d.pointable);
      // A liquid cannot be pointed at or dug, yet buildable_to lets a placed node take its spot.
      EXPECT_FALSE(d.diggable);
      EXPECT_TRUE(d.buildable_to);
      EXPECT_FALSE(d.is_ground_content);
      EXPECT_EQ(d.drop.kind, DropSpec::Kind::nothing);
    }
  }
  EXPECT_EQ(c.def("default:water_flowing").paramtype2, ParamType2::flowingliquid);
  EXPECT_EQ(c.def("default:water_source").sound.footstep.name, "default_water_footstep");
  EXPECT_TRUE(c.def("default:lava_source").sound.footstep.empty());
  // The alpha value is read by its name through field, not from a member of ItemDef like the
  // values above.
  EXPECT_EQ(c.def("default:water_source").field<int>("alpha", 0), 160);
}

TEST(BaseCatalogueFields, PropertyWords) {
  test::Catalogue c;
  // Ground content: caves cut through these.
  for (const char* n : {"default:stone", "default:sandstone", "default:obsidian", "default:dirt", "default:sand",
                        "default:gravel", "default:cave_ice", "default:stone_with_coal", "default:sapling",
                        "default:grass_1", "default:papyrus", "default:coral_skeleton"})
    EXPECT_TRUE(c.def(n).is_ground_content) << n;
  // The counterpart of the list above: made blocks, and also trees, leaves, ice and water, must
  // not count as ground content.
  for (const char* n : {"default:cobble", "default:stonebrick", "default:ice", "default:tree", "default:wood",
                        "default:leaves", "default:apple", "default:coalblock", "default:goldblock",
                        "default:ladder_wood", "default:glass", "default:brick", "default:cloud",
                        "default:water_source", "default:fence_wood", "default:bookshelf", "default:sign_wall_wood"})
    EXPECT_FALSE(c.def(n).is_ground_content) << n;
  // Facing rotation stored as 0 whatever the placer's direction.
  for (const char* n : {"default:stonebrick", "default:obsidianbrick", "default:wood", "default:brick"}) {
    EXPECT_EQ(c.def(n).paramtype2, ParamType2::facedir) << n;
    // A place_param2 of 0 says little alone, since a number that was never set may read the same.
    // The flag shows that the 0 was really asked for.
    EXPECT_TRUE(c.def(n).has_place_param2) << n;
    EXPECT_EQ(c.def(n).place_param2, 0) << n;
  }
  const ItemDef& snow = c.def("default:snow");
  EXPECT_TRUE(snow.buildable_to);
  EXPECT_TRUE(snow.floodable);
  // A box lists its lower x, y, z and then its upper x, y, z, so index 4 is the top. With the
  // node's bottom at -0.5, the drawn snow ends 4/16 above it, but the collision box ends only 1/16
  // above it, so a player sinks into the layer.
  EXPECT_EQ(snow.node_box.fixed.at(0)[4], -0.25);
  EXPECT_DOUBLE_EQ(snow.collision_box.fixed.at(0)[4], -7.0 / 16);
  const ItemDef& mark = c.def("default:apple_mark");
  EXPECT_FALSE(mark.pointable);
  EXPECT_FALSE(mark.diggable);
  EXPECT_FALSE(mark.walkable);
  EXPECT_TRUE(mark.buildable_to);
  const Box aspen = c.def("default:aspen_sapling").selection_box.fixed.at(0);
  // The parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(aspen, (Box{-3.0 / 16, -0.5, -3.0 / 16, 3.0 / 16, 0.5, 3.0 / 16}));
  const Box apple_sapling = c.def("default:sapling").selection_box.fixed.at(0);
  // The apple sapling's box is wider than the aspen's, 8/16 against 6/16, and its top is 1/16
  // lower.
  EXPECT_EQ(apple_sapling, (Box{-4.0 / 16, -0.5, -4.0 / 16, 4.0 / 16, 7.0 / 16, 4.0 / 16}));
  EXPECT_EQ(c.def("default:pine_needles").special_tiles.size(), 0u);
  EXPECT_EQ(c.def("default:leaves").special_tiles, std::vector<std::string>{"default_leaves_simple.png"});
  EXPECT_TRUE(c.def("default:ladder_steel").climbable);
  EXPECT_EQ(c.def("default:ladder_steel").paramtype2, ParamType2::wallmounted);
  EXPECT_EQ(c.def("default:dry_shrub").place_param2, 4);
  EXPECT_DOUBLE_EQ(c.def("default:fern_2").visual_scale, 2.0);
  EXPECT_DOUBLE_EQ(c.def("default:fern_1").visual_scale, 1.0);
  // The item image is taken from a taller grass, not from the node's own height.
  EXPECT_EQ(c.def("default:grass_1").inventory_image, "default_grass_3.png");
  // The ^ lays the second texture over the first, so an ore is drawn as plain stone with the
  // mineral on top.
  EXPECT_EQ(c.def("default:stone_with_iron").tiles.at(0), "default_stone.png^default_mineral_iron.png");
  // Texture names do not follow from node names: steelblock uses steel_block, and mese uses
  // mese_block. Deriving one from the other would break these.
  EXPECT_EQ(c.def("default:steelblock").tiles.at(0), "default_steel_block.png");
  EXPECT_EQ(c.def("default:mese").tiles.at(0), "default_mese_block.png");
  EXPECT_EQ(c.def("default:stonebrick").tiles.at(0), "default_stone_brick.png");
  // Sound presets by material, with the entries a definition sets itself.
  EXPECT_EQ(c.def("default:dirt_with_grass").sound.footstep.name, "default_grass_footstep");
  // The softer footstep belongs to the grass definition, while the dug sound checked next still
  // comes from dirt.
  EXPECT_DOUBLE_EQ(c.def("default:dirt_with_grass").sound.footstep.gain, 0.25);
  EXPECT_EQ(c.def("default:dirt_with_grass").sound.dug.name, "default_dirt_footstep");
  EXPECT_EQ(c.def("default:permafrost_with_stones").sound.footstep.name, "default_gravel_footstep");
  EXPECT_EQ(c.def("default:goldblock").sound.footstep.name, "default_metal_footstep");
  EXPECT_EQ(c.def("default:diamondblock").sound.footstep.name, "default_hard_footstep");
  EXPECT_EQ(c.def("default:sand_with_kelp").sound.dig.name, "default_dig_snappy");
  EXPECT_EQ(c.def("default:sand_with_kelp").sound.footstep.name, "default_sand_footstep");
  EXPECT_EQ(c.def("default:coral_pink").sound.dug.name, "default_grass_footstep");
  EXPECT_EQ(c.def("default:coral_pink").sound.footstep.name, "default_hard_footstep");
  // Brown coral has no dig sound, although pink coral above has its own dug and footstep sounds.
  EXPECT_TRUE(c.def("default:coral_brown").sound.dig.empty());
  EXPECT_EQ(c.def("default:cloud").sound.dug.name, "default_dug_node");
}

TEST(BaseCatalogueFields, StackMaxima) {
  test::Catalogue c;
  EXPECT_EQ(c.def("default:stone").stack_max, 64);
  EXPECT_EQ(c.def("default:stick").stack_max, 64);
  // A written book must not stack, unlike the ordinary items above, which go up to 64.
  EXPECT_EQ(c.def("default:book_written").stack_max, 1);
}

// Digs nodes of different levels with three picks that differ in nothing but maxlevel, so any
// difference in the outcome comes from the level.
TEST(BaseCatalogueFields, LevelsDecideWhichPicksDig) {
  // Picks of increasing level, as the base tools rate cracky.
  auto pick = [](const std::string& name, int maxlevel) {
    ItemDef d;
    d.name = name;
    ToolCapabilities caps;
    // The same map for ratings 1 to 3 goes into each pick, so a node's cracky rating cannot favour
    // one pick over another.
    caps.groupcaps["cracky"] = ToolGroupCap{{{1, 4.0}, {2, 2.0}, {3, 1.0}}, 20, maxlevel};
    d.tool_capabilities = caps;
    return d;
  };
  // The picks are registered through the setup callback, which puts them into the same item
  // registry that dig_node_params reads below.
  test::Catalogue c({}, [&](Api& api) {
    api.items().register_tool(pick("test:pick_1", 1));
    api.items().register_tool(pick("test:pick_2", 2));
    api.items().register_tool(pick("test:pick_3", 3));
  });
  const ItemRegistry& items = c.ts.api().items();
  struct Case {
    const char* node;
    int lowest_pick; // 0: no pick digs it
  };
  const Case cases[] = {
      {"default:goldblock", 1},       {"default:steelblock", 2}, {"default:bronzeblock", 2},
      {"default:diamondblock", 3},    {"default:obsidian", 2},   {"default:stone_with_diamond", 1},
      {"default:stone_with_mese", 1}, {"default:cloud", 0},
  };
  for (const auto& cs : cases) {
    for (int level = 1; level <= 3; ++level) {
      // The tool name is built from the level and must match the names registered above,
      // test:pick_1 to test:pick_3.
      const bool digs = dig_node_params(items, cs.node, "test:pick_" + std::to_string(level)).diggable;
      // A pick digs from the node's lowest level upward: steelblock with 2 gives no, yes, yes. The
      // test for 0 is needed because level >= 0 holds for every pick and would make cloud
      // diggable.
      EXPECT_EQ(digs, cs.lowest_pick != 0 && level >= cs.lowest_pick) << cs.node << " with level " << level;
    }
  }
  // The ore gives its lump to whatever digs it.
  PcgRandom random(3);
  EXPECT_EQ(drops_of(c, "default:stone_with_diamond", random), std::vector<std::string>{"default:diamond"});
}
