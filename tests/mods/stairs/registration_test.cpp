/*
 * Checks what the stairs module registers for its materials: four shapes each, with names, groups,
 * boxes, sounds, textures, recipes and fuel times. The tests start the server and then inspect the
 * item and craft registries, without placing anything in the world. Order matters for fuel, since
 * the shapes' times are fixed when they are registered. The last test registers a material of its
 * own through the module's table after the start.
 */
#include <gtest/gtest.h>

#include "mods/default/sounds.h"
#include "stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Name prefixes of the four shapes; a material's subname is appended to get the full item name.
const char* const kShapes[] = {"stairs:stair_", "stairs:stair_inner_", "stairs:stair_outer_", "stairs:slab_"};

// Cells are listed row by row, and an empty string leaves a slot free. When no recipe matches, the
// result is an empty stack.
ItemStack craft(Engine& e, int width, std::vector<std::string> cells) {
  CraftGrid grid{width, {}};
  for (const auto& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
  return e.crafts.craft(grid).item;
}

// An item without a fuel entry reads as 0, which is how the tests assert that no entry was made.
double burn_time(Engine& e, const std::string& name) { return e.crafts.fuel(ItemStack(name)).time; }

// Flattens the five sounds into one string of names and gains, so two sets can be compared at once
// and a mismatch prints readably.
std::string sound_names(const NodeSounds& s) {
  std::string out;
  for (const SimpleSound* one : {&s.footstep, &s.dig, &s.dug, &s.place, &s.place_failed})
    out += one->name + "@" + std::to_string(one->gain) + ";";
  return out;
}

} // namespace

TEST_F(StairsTest, EveryBaseMaterialGetsFourShapesWithItsGroupsAndSounds) {
  start();
  // Counts by name prefix, so adding or removing a material in the module means changing the 36
  // below.
  int shapes = 0;
  for (const ItemDef* d : items().all())
    if (d->name.rfind("stairs:", 0) == 0) ++shapes;
  EXPECT_EQ(shapes, 36 * 4);

  const ItemDef& stair = def("stairs:stair_wood");
  EXPECT_EQ(stair.description, "Wooden Stair");
  EXPECT_EQ(def("stairs:stair_inner_wood").description, "Inner Wooden Stair");
  EXPECT_EQ(def("stairs:stair_outer_wood").description, "Outer Wooden Stair");
  EXPECT_EQ(def("stairs:slab_wood").description, "Wooden Slab");
  EXPECT_EQ(def("stairs:stair_inner_obsidian_glass").description, "Inner Obsidian Glass Stair");
  EXPECT_EQ(def("stairs:slab_glass").description, "Glass Slab");
  // The shape adds its own group to those of the material: "stair" here, "slab" for the slab
  // below.
  EXPECT_EQ(stair.groups, (Groups{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"stair", 1}}));
  EXPECT_EQ(def("stairs:slab_snowblock").groups,
            (Groups{{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}, {"slab", 1}}));
  EXPECT_EQ(stair.drawtype, DrawType::nodebox);
  EXPECT_EQ(stair.paramtype, ParamType::light);
  EXPECT_EQ(stair.paramtype2, ParamType2::facedir);
  EXPECT_FALSE(stair.sunlight_propagates);
  EXPECT_FALSE(stair.is_ground_content);
  EXPECT_EQ(stair.drop.kind, DropSpec::Kind::self);
  ASSERT_EQ(stair.node_box.fixed.size(), 2u);
  // The upper box fills the +z half. At param2 0 the high side is thus the far one for a player
  // standing at smaller z, which fits the facing used in placement.
  EXPECT_EQ(stair.node_box.fixed[1], (Box{-0.5, 0, 0, 0.5, 0.5, 0.5}));
  EXPECT_EQ(def("stairs:stair_inner_wood").node_box.fixed.size(), 3u);
  EXPECT_EQ(def("stairs:slab_wood").node_box.fixed, (std::vector<Box>{{-0.5, -0.5, -0.5, 0.5, 0, 0.5}}));

  // Every shape carries the base preset of its material's kind, whatever
  // sounds the material's own block has (the test blocks have their own) and
  // whether or not that block is registered ("default:brick" is not).
  struct SoundCase {
    const char* subname;
    NodeSounds (*preset)(NodeSounds);
  };
  const SoundCase sound_cases[] = {
      {"wood", base_sounds::node_sound_wood_defaults},
      {"aspen_wood", base_sounds::node_sound_wood_defaults},
      {"stone", base_sounds::node_sound_stone_defaults},
      {"brick", base_sounds::node_sound_stone_defaults},
      {"sandstone", base_sounds::node_sound_stone_defaults},
      {"goldblock", base_sounds::node_sound_metal_defaults},
      {"steelblock", base_sounds::node_sound_metal_defaults},
      {"ice", base_sounds::node_sound_glass_defaults},
      {"snowblock", base_sounds::node_sound_snow_defaults},
      {"glass", base_sounds::node_sound_glass_defaults},
      {"obsidian_glass", base_sounds::node_sound_glass_defaults},
  };
  for (const auto& c : sound_cases)
    for (const char* shape : kShapes)
      EXPECT_EQ(sound_names(def(std::string(shape) + c.subname).sound), sound_names(c.preset({})))
          << shape << c.subname;

  // Comparing addresses shows that the older spelling resolves to the very same definition and not
  // to a copy.
  EXPECT_EQ(&def("stairs:slab_pinewood"), &def("stairs:slab_pine_wood"));
  EXPECT_EQ(&def("stairs:stair_pinewood"), &def("stairs:stair_pine_wood"));
}

TEST_F(StairsTest, TexturesCullBackFacesOnStairsAndAlignToTheWorldWhenAsked) {
  start();
  // The two options are separate: the wooden stair record carries only back-face culling, and the
  // stone slab record only the world alignment.
  Json wood_stair = def("stairs:stair_wood").custom["tile_records"];
  EXPECT_EQ(wood_stair, Json::parse(R"([{"name":"default_wood.png","backface_culling":true}])"));
  Json stone_slab = def("stairs:slab_stone").custom["tile_records"];
  EXPECT_EQ(stone_slab, Json::parse(R"([{"name":"default_stone.png","align_style":"world"}])"));
  // Glass stairs have six textures of their own, one per face. The stepped outline is mirrored
  // when seen from the opposite side, hence the flipped copy of the side texture. The slab lists
  // three, the last of which serves all four sides.
  EXPECT_EQ(def("stairs:stair_glass").tiles,
            (std::vector<std::string>{"stairs_glass_split.png", "default_glass.png",
                                      "stairs_glass_stairside.png^[transformFX", "stairs_glass_stairside.png",
                                      "default_glass.png", "stairs_glass_split.png"}));
  EXPECT_EQ(def("stairs:slab_obsidian_glass").tiles,
            (std::vector<std::string>{"default_obsidian_glass.png", "default_obsidian_glass.png",
                                      "stairs_obsidian_glass_split.png"}));
}

TEST_F(StairsTest, ShapesCraftFromAndBackToTheirMaterial) {
  start();
  const std::string W = "default:wood";
  // The trip there and back is even: 6 wood make 8 stairs, and 4 stairs give back 3 wood. For
  // slabs, 3 wood make 6, and 2 slabs give back 1 wood.
  EXPECT_EQ(craft(engine(), 3, {"", "", W, "", W, W, W, W, W}).to_string(), "stairs:stair_wood 8");
  const std::string S = "stairs:stair_wood";
  EXPECT_EQ(craft(engine(), 2, {S, S, S, S}).to_string(), "default:wood 3");
  EXPECT_EQ(craft(engine(), 3, {W, W, W}).to_string(), "stairs:slab_wood 6");
  EXPECT_EQ(craft(engine(), 1, {"stairs:slab_wood", "stairs:slab_wood"}).to_string(), "default:wood");
  EXPECT_EQ(craft(engine(), 3, {"", W, "", W, "", W, W, W, W}).to_string(), "stairs:stair_inner_wood 7");
  EXPECT_EQ(craft(engine(), 3, {"", W, "", W, W, W}).to_string(), "stairs:stair_outer_wood 6");
  // Corner stairs do not go back to the material.
  const std::string I = "stairs:stair_inner_wood";
  EXPECT_TRUE(craft(engine(), 2, {I, I, I, I}).empty());
}

TEST_F(StairsTest, FuelTimesFollowTheMaterialsEntryAtRegistration) {
  // The entry goes in through the start hook because one added after start() has no effect on the
  // shapes, as the next test shows.
  start([](Api& api) { api.crafts().add(CraftRecipe::fuel("default:stone", 0.5)); });
  struct Case {
    const char* name;
    double seconds;
  };
  // Times are whole seconds. Wood gives 6, 5, 4 and 3 for inner stair, stair, outer stair and
  // slab; aspen wood gives 4, 3, 3 and 2, where the stair and the outer stair meet at the same
  // value.
  for (const Case& c : {Case{"stairs:stair_wood", 5}, Case{"stairs:slab_wood", 3}, Case{"stairs:stair_inner_wood", 6},
                        Case{"stairs:stair_outer_wood", 4}, Case{"stairs:stair_aspen_wood", 3},
                        Case{"stairs:slab_aspen_wood", 2}, Case{"stairs:stair_inner_aspen_wood", 4},
                        Case{"stairs:stair_outer_aspen_wood", 3},
                        // Half a second rounds down to no time: no entry at all.
                        Case{"stairs:stair_stone", 0}, Case{"stairs:slab_cobble", 0}})
    EXPECT_EQ(burn_time(engine(), c.name), c.seconds) << c.name;
}

TEST_F(StairsTest, FuelEntriesAddedAfterTheStairsDoNotCount) {
  start();
  engine().crafts.add(CraftRecipe::fuel("default:cobble", 20));
  EXPECT_EQ(burn_time(engine(), "stairs:stair_cobble"), 0);
}

TEST_F(StairsTest, AMaterialWithoutRecipeItemGetsNoRecipesAndNoFuel) {
  start();
  size_t recipes_before = engine().crafts.all().size();
  // The second field, the recipe item, is left empty. Fuel entries are added to the same craft
  // registry as recipes, so its unchanged size covers both, while the four shapes themselves are
  // still registered.
  table().register_stair_and_slab({"straw", "", {{"snappy", 3}}, {"straw.png"}, "Straw Stair", {}, false},
                                  "Straw Slab");
  EXPECT_EQ(engine().crafts.all().size(), recipes_before);
  for (const char* shape : kShapes) EXPECT_TRUE(items().registered(std::string(shape) + "straw")) << shape;
  EXPECT_EQ(def("stairs:slab_straw").description, "Straw Slab");
  EXPECT_EQ(def("stairs:stair_outer_straw").description, "Outer Straw Stair");
}
