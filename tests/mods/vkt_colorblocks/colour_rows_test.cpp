// The sixteen colour rows: names, descriptions, looks and recipes, dyed with
// the extended dyes only.
#include "colorblocks_fixture.h"

#include "engine/modules/modules.h"
#include "mods/dye/dye_table.h"
#include "mods/vkt_dye/vkt_dye_table.h"

using namespace vk;

namespace {

using Colorblocks = test::ColorblocksTest;

// Ties a colour's block suffix to its shown word and to the dye that makes it. The three can
// differ: suffix grey is dyed with dark_grey, silver with grey, green with dark_green and lime
// with green, so the dye can't be derived from the suffix.
struct Row {
  const char* colour;
  const char* word;
  const char* dye;
};
const Row kRows[] = {
    {"white", "White", "white"},       {"grey", "Grey", "dark_grey"},   {"silver", "Light Grey", "grey"},
    {"black", "Black", "black"},       {"red", "Red", "red"},           {"yellow", "Yellow", "yellow"},
    {"green", "Green", "dark_green"},  {"cyan", "Cyan", "cyan"},        {"blue", "Blue", "blue"},
    {"magenta", "Magenta", "magenta"}, {"orange", "Orange", "orange"},  {"purple", "Purple", "violet"},
    {"brown", "Brown", "brown"},       {"pink", "Pink", "pink"},        {"lime", "Lime", "green"},
    {"light_blue", "Light Blue", "lightblue"},
};

// Lists a three by three grid row by row, so index 4 is the middle cell: eight hardened clay
// around the given item.
std::vector<std::string> around(const std::string& centre) {
  const std::string c = "vkt_colorblocks:hardened_clay";
  return {c, c, c, c, centre, c, c, c, c};
}
std::vector<std::string> mix(const std::string& dye) {
  return {"vkt_core:sand", "vkt_core:gravel", "vkt_core:sand", "vkt_core:gravel", dye,
          "vkt_core:sand", "vkt_core:gravel", "vkt_core:sand", "vkt_core:gravel"};
}

TEST_F(Colorblocks, EachExtendedDyeMakesItsRowAndNoBaseDyeMakesAny) {
  // The table is read inside the loop below, so a null pointer has to end the test here.
  const VktDye* dyes = ts.api().modules().table<VktDye>("vkt_dye");
  ASSERT_NE(dyes, nullptr);
  for (const Row& r : kRows) {
    const std::string dye = std::string("vkt_dye:") + r.dye, c = r.colour;
    // Eight blocks go in around one dye and eight come out. For the silver row, vkt_dye:grey must
    // give vkt_colorblocks:hardened_clay_silver 8.
    EXPECT_EQ(craft(around(dye)), "vkt_colorblocks:hardened_clay_" + c + " 8") << dye;
    EXPECT_EQ(craft(mix(dye)), "vkt_colorblocks:concrete_powder_" + c + " 8") << dye;
    const CraftResult glazed = crafts().cook(ItemStack("vkt_colorblocks:hardened_clay_" + c));
    EXPECT_EQ(glazed.item.to_string(), "vkt_colorblocks:glazed_terracotta_" + c);
    EXPECT_DOUBLE_EQ(glazed.time, 10);
    // The dye's unicolor group leads back to the dye; its other groups lead nowhere.
    for (const auto& [group, rating] : ts.def(dye).groups) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test.
      const bool unicolor = group.rfind("unicolor_", 0) == 0;
      EXPECT_EQ(dyes->unicolor_to_dye(group), unicolor ? std::optional<std::string>(dye) : std::nullopt) << group;
    }
  }
  for (const DyeRow& base : ts.api().modules().table<DyeTable>("dye")->dyes) {
    // craft returns an empty string when no recipe matches, so each base dye is tried in both
    // grids and must give nothing.
    EXPECT_EQ(craft(around("dye:" + base.name)), "") << base.name;
    EXPECT_EQ(craft(mix("dye:" + base.name)), "") << base.name;
  }
  // Concrete has no recipe; plain terracotta is cooked from clay.
  for (const Row& r : kRows)
    EXPECT_TRUE(crafts().recipes_for(std::string("vkt_colorblocks:concrete_") + r.colour).empty());
  const CraftResult clay = crafts().cook(ItemStack("vkt_core:clay"));
  EXPECT_EQ(clay.item.to_string(), "vkt_colorblocks:hardened_clay");
  EXPECT_DOUBLE_EQ(clay.time, 10);
}

TEST_F(Colorblocks, FourKindsPerColourWithTheirLooksGroupsAndHardness) {
  const ItemDef& plain = ts.def("vkt_colorblocks:hardened_clay");
  EXPECT_EQ(plain.description, "Terracotta");
  EXPECT_EQ(plain.tiles, std::vector<std::string>{"hardened_clay.png"});
  // One kind of block: prefix plus a colour gives the node name, and the colour's shown word plus
  // this word gives the description. The leading space matters, as Light Grey and Terracotta are
  // joined with nothing between them.
  struct Kind {
    const char* prefix;
    const char* word;
    Groups groups;
    double hardness;
    bool ground_content;
  };
  const Kind kinds[] = {
      {"hardened_clay_", " Terracotta",
       {{"pickaxey", 1}, {"hardened_clay", 1}, {"building_block", 1}, {"material_stone", 1}}, 1.25, true},
      {"glazed_terracotta_", " Glazed Terracotta",
       {{"handy", 1}, {"pickaxey", 1}, {"glazed_terracotta", 1}, {"building_block", 1}, {"material_stone", 1}}, 1.4,
       false},
      {"concrete_powder_", " Concrete Powder",
       {{"handy", 1}, {"shovely", 1}, {"concrete_powder", 1}, {"building_block", 1}, {"falling_node", 1},
        {"material_sand", 1}},
       0.5, false},
      {"concrete_", " Concrete",
       {{"handy", 1}, {"pickaxey", 1}, {"concrete", 1}, {"building_block", 1}, {"material_stone", 1}}, 1.8, false},
  };
  for (const Kind& k : kinds) {
    // The white block's help text is the reference for its kind. It must not be empty, or blocks
    // lacking the field would all match it through the empty default.
    const std::string help =
        ts.def(std::string("vkt_colorblocks:") + k.prefix + "white").field<std::string>("_doc_items_longdesc", "");
    EXPECT_FALSE(help.empty()) << k.prefix;
    for (const Row& r : kRows) {
      const std::string name = std::string("vkt_colorblocks:") + k.prefix + r.colour;
      const ItemDef& d = ts.def(name);
      EXPECT_EQ(d.description, std::string(r.word) + k.word) << name;
      EXPECT_EQ(d.stack_max, 64) << name;
      // No kind has hardness 0, so a block without the field fails here on the default.
      EXPECT_DOUBLE_EQ(d.field<double>("_vkt_hardness", 0), k.hardness) << name;
      EXPECT_EQ(d.is_ground_content, k.ground_content) << name;
      EXPECT_EQ(d.field<std::string>("_doc_items_longdesc", ""), help) << name;
      // The dig-time pass has added its groups; the registered ones are all there.
      for (const auto& [g, rating] : k.groups) EXPECT_EQ(d.group(g), rating) << name << " " << g;
    }
  }
  // This colour has an underscore while its dye is spelled lightblue, so the checks show that
  // textures follow the block's suffix.
  const std::string c = "light_blue";
  EXPECT_EQ(ts.def("vkt_colorblocks:hardened_clay_" + c).tiles,
            std::vector<std::string>{"hardened_clay_stained_light_blue.png"});
  EXPECT_EQ(ts.def("vkt_colorblocks:concrete_" + c).tiles,
            std::vector<std::string>{"vkt_colorblocks_concrete_light_blue.png"});
  const ItemDef& powder = ts.def("vkt_colorblocks:concrete_powder_" + c);
  EXPECT_EQ(powder.tiles, std::vector<std::string>{"vkt_colorblocks_concrete_powder_light_blue.png"});
  EXPECT_EQ(powder.field<std::string>("_vkt_colorblocks_harden_to", ""), "vkt_colorblocks:concrete_light_blue");
  const std::string t = "vkt_colorblocks_glazed_terracotta_light_blue.png";
  const ItemDef& glazed = ts.def("vkt_colorblocks:glazed_terracotta_" + c);
  // The same image covers all six faces: the third is turned by 180 degrees, the fifth by 270 and
  // the sixth by 90. The extra parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(glazed.tiles, (std::vector<std::string>{t, t, t + "^[transformR180", t, t + "^[transformR270",
                                                     t + "^[transformR90"}));
  EXPECT_EQ(glazed.paramtype2, ParamType2::facedir);
  EXPECT_TRUE(bool(glazed.on_rotate));
  EXPECT_EQ(powder.sound.footstep.name, "default_sand_footstep");
  EXPECT_EQ(glazed.sound.footstep.name, "default_hard_footstep");
}

TEST_F(Colorblocks, TheLoadLineGoesToTheLog) {
  // The text stops after "loaded in", so whatever follows it in the line can vary.
  EXPECT_TRUE(ts.log.contains("[MOD] vkt_colorblocks loaded in ")) << "line missing";
}

} // namespace
