/*
 * Checks what the stairs module has registered once loaded: names, counts, recipes, aliases,
 * descriptions, hardness, groups, drops and help entries. Nothing is placed in the world here; the
 * tests read the item and recipe registries, and for the help entries the doc module. Some tests
 * walk a whole registry and compare totals, so adding a material changes their numbers, while
 * others look at chosen examples of each kind of material.
 */
#include <gtest/gtest.h>

#include "mods/doc/doc.h"
#include "vkt_stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
// The size check has to come first: for a string shorter than the suffix the unsigned subtraction
// would wrap round.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

TEST_F(VktStairsTest, EveryMaterialHasItsStairsCornersSlabTriosAndRecipes) {
  int stairs = 0, corners = 0, slabs = 0;
  for (const ItemDef* d : items().all()) {
    const std::string& n = d->name;
    if (starts_with(n, "vkt_stairs:stair_")) {
      // Corner stairs share the stair prefix, so they are sorted out by suffix. Otherwise the test
      // would look for names such as "_inner_inner".
      if (ends_with(n, "_inner") || ends_with(n, "_outer")) ++corners;
      else {
        ++stairs;
        EXPECT_TRUE(items().registered(n + "_inner")) << n;
        EXPECT_TRUE(items().registered(n + "_outer")) << n;
      }
    } else if (starts_with(n, "vkt_stairs:slab_") && !ends_with(n, "_top") && !ends_with(n, "_double")) {
      // Upper and double slabs are excluded above, so a trio counts once and its other two members
      // are looked up from the lower slab's name.
      ++slabs;
      EXPECT_TRUE(items().registered(n + "_top")) << n;
      EXPECT_TRUE(items().registered(n + "_double")) << n;
    }
  }
  EXPECT_EQ(stairs, 57);
  // Two corners for each of the 57 stairs. There is one slab more than stairs because the polished
  // stone has a slab but no stair.
  EXPECT_EQ(corners, 114);
  EXPECT_EQ(slabs, 58);

  int shape_recipes = 0, pair_recipes = 0;
  for (const auto& r : crafts().all()) {
    if (r->kind != CraftKind::shaped) continue;
    // Recipes that make a shape are told apart from those that use slabs up. The second kind has
    // an output outside this module and a slab in its first cell; the row checks before it keep an
    // empty pattern from being indexed.
    if (starts_with(r->output, "vkt_stairs:")) ++shape_recipes;
    else if (!r->rows.empty() && !r->rows[0].empty() && starts_with(r->rows[0][0], "vkt_stairs:slab_")) ++pair_recipes;
  }
  // The total fits two recipes for each stair and one for each slab: 2 x 57 + 58 = 172.
  EXPECT_EQ(shape_recipes, 172);
  EXPECT_EQ(pair_recipes, 5);
}

TEST_F(VktStairsTest, LegacyNamesResolveToExtendedShapesUnlessABaseItemHasThem) {
  int aliases = 0;
  for (const auto& [from, to] : items().aliases()) {
    // Other modules may register aliases too, so only those that lead into this module are
    // counted.
    if (!starts_with(to, "vkt_stairs:")) continue;
    ++aliases;
    EXPECT_TRUE(items().registered(to)) << from << " -> " << to;
  }
  EXPECT_EQ(aliases, 58);
  // The old prefix leads to the extended shape only where no real item has the old name. So
  // stairs:slab_stone_double resolves to this module, while stairs:slab_stone below remains an
  // item of its own.
  EXPECT_EQ(items().resolve("stairs:stair_brick_block"), "vkt_stairs:stair_brick_block");
  EXPECT_EQ(items().resolve("stairs:stair_sprucewood_outer"), "vkt_stairs:stair_sprucewood_outer");
  EXPECT_EQ(items().resolve("stairs:slab_stone_double"), "vkt_stairs:slab_stone_double");
  EXPECT_EQ(def("stairs:stair_wood").name, "stairs:stair_wood") << "the base wooden stair keeps its name";
  EXPECT_EQ(def("stairs:slab_stone").name, "stairs:slab_stone");
}

namespace {

// One expected material. The names of the upper and double slab are built from the slab's name,
// and the three slab forms share one hardness.
struct KindCase {
  const char* what;
  const char* stair;
  const char* stair_description;
  double stair_hardness;
  const char* slab;
  const char* slab_description;
  const char* double_description;
  double slab_hardness;
};

} // namespace

TEST_F(VktStairsTest, EachKindOfRowGivesItsDescriptionsAndHardness) {
  // The kinds differ in how texts are formed: most put the material first, as in "Oak Wood Slab",
  // while metal blocks put it last, as in "Slab of Gold". The purpur row shows that stair and slab
  // may differ in hardness, 1.5 against 2.
  const KindCase cases[] = {
      {"wood", "vkt_stairs:stair_wood", "Oak Wood Stairs", 2, "vkt_stairs:slab_wood", "Oak Wood Slab",
       "Double Oak Wood Slab", 2},
      {"simple", "vkt_stairs:stair_sandstonesmooth2", "Smooth Sandstone Stairs", 0.8,
       "vkt_stairs:slab_sandstonesmooth2", "Smooth Sandstone Slab", "Double Smooth Sandstone Slab", 0.8},
      {"explicit", "vkt_stairs:stair_purpur_block", "Purpur Stairs", 1.5, "vkt_stairs:slab_purpur_block",
       "Purpur Slab", "Double Purpur Slab", 2},
      {"polished", "vkt_stairs:stair_andesite_smooth", "Polished Andesite Stairs", 1.5,
       "vkt_stairs:slab_andesite_smooth", "Polished Andesite Slab", "Double Polished Andesite Slab", 1.5},
      {"metal block", "vkt_stairs:stair_goldblock", "Stairs of Gold", 5, "vkt_stairs:slab_goldblock",
       "Slab of Gold", "Double Slab of Gold", 5},
      {"bark", "vkt_stairs:stair_tree_bark", "Oak Bark Stairs", 2, "vkt_stairs:slab_tree_bark", "Oak Bark Slab",
       "Double Oak Bark Slab", 2},
      {"concrete", "vkt_stairs:stair_concrete_light_blue", "Light Blue Concrete Stairs", 1.8,
       "vkt_stairs:slab_concrete_light_blue", "Light Blue Concrete Slab", "Double Light Blue Concrete Slab", 1.8},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string slab = c.slab;
    EXPECT_EQ(def(c.stair).description, c.stair_description);
    // The fallback of -1 makes a missing hardness fail, as no row expects a negative value.
    EXPECT_EQ(def(c.stair).field<double>("_vkt_hardness", -1), c.stair_hardness);
    EXPECT_EQ(def(slab).description, c.slab_description);
    // The prefix goes before the complete slab text, so gold gives "Upper Slab of Gold".
    EXPECT_EQ(def(slab + "_top").description, std::string("Upper ") + c.slab_description);
    EXPECT_EQ(def(slab + "_double").description, c.double_description);
    for (const std::string& n : {slab, slab + "_top", slab + "_double"})
      EXPECT_EQ(def(n).field<double>("_vkt_hardness", -1), c.slab_hardness) << n;
  }
  EXPECT_FALSE(items().registered("vkt_stairs:stair_stone")) << "the polished stone has a slab only";
  EXPECT_EQ(def("vkt_stairs:stair_stone_rough").description, "Stone Stairs");
  // Only the first and the last of the six tiles use the slab texture; the four between them show
  // the plain block.
  const std::vector<std::string> polished_stair_tiles{
      "vkt_stairs_andesite_smooth_slab.png", "vkt_core_andesite_smooth.png", "vkt_core_andesite_smooth.png",
      "vkt_core_andesite_smooth.png",        "vkt_core_andesite_smooth.png", "vkt_stairs_andesite_smooth_slab.png"};
  EXPECT_EQ(def("vkt_stairs:stair_andesite_smooth").tiles, polished_stair_tiles);
}

TEST_F(VktStairsTest, ShapesCarryTheirOwnShapeGroupsAndNoneOfTheSourcesMaterialGroups) {
  for (const char* sub : {"wood", "cobble", "tree_bark", "concrete_red", "goldblock"}) {
    SCOPED_TRACE(sub);
    const std::string stair = std::string("vkt_stairs:stair_") + sub, slab = std::string("vkt_stairs:slab_") + sub;
    const Groups& sg = def(stair).groups;
    EXPECT_EQ(sg.count("stair"), 1u);
    EXPECT_EQ(sg.count("slab"), 0u);
    EXPECT_EQ(def(slab).groups.count("slab"), 1u);
    EXPECT_EQ(def(slab).groups.count("stair"), 0u);
    // Where a group's value matters, at() is used: it throws if the group is missing, which fails
    // the test as well.
    EXPECT_EQ(def(slab + "_top").groups.at("slab_top"), 1);
    // A double slab leaves the slab group and has double_slab instead, so a lookup by the slab
    // group does not find it.
    EXPECT_EQ(def(slab + "_double").groups.count("slab"), 0u);
    EXPECT_EQ(def(slab + "_double").groups.at("double_slab"), 1);
  }
  // Groups that describe the material must not pass to the shapes, whatever block they are made
  // from.
  for (const char* copied : {"vkt_stairs:stair_tree_bark", "vkt_stairs:slab_concrete_red", "vkt_stairs:stair_cobble",
                             "vkt_stairs:slab_stone_rough"}) {
    SCOPED_TRACE(copied);
    for (const char* material : {"stone", "material_stone", "bark", "flammable", "material_wood"})
      EXPECT_EQ(def(copied).groups.count(material), 0u) << material;
  }
  // The wooden double slab still carries wood_slab, although it is not in the slab group.
  EXPECT_EQ(def("vkt_stairs:slab_wood_double").groups.at("wood_slab"), 1);
}

TEST_F(VktStairsTest, UpperAndDoubleSlabsDropLowerSlabsAndShareItsHelpEntry) {
  EXPECT_EQ(def("vkt_stairs:slab_granite_top").drop.item, "vkt_stairs:slab_granite");
  // The number in the item text is a count: breaking a double slab gives back the two lower slabs
  // it stands for.
  EXPECT_EQ(def("vkt_stairs:slab_granite_double").drop.item, "vkt_stairs:slab_granite 2");
  EXPECT_EQ(def("vkt_stairs:stair_granite_inner").drop.item, "vkt_stairs:stair_granite");
  Doc* doc = find_doc(ts.api());
  ASSERT_TRUE(doc);
  // The upper slab has no help entry of its own; asking for it returns the entry stored under the
  // lower slab's name.
  auto found = doc->get_entry("nodes", "vkt_stairs:slab_granite_top");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry_id, "vkt_stairs:slab_granite");
  EXPECT_TRUE(doc->entry_exists("nodes", "vkt_stairs:stair_granite"));
}
