// The crops' stage and mature nodes, their drops, help entries and recipes.
#include <map>

#include "engine/core/string_warnings.h"
#include "engine/craft/craft_registry.h"
#include "farming_fixture.h"
#include "mods/doc/doc.h"

using namespace vk;

namespace {

class Crops : public test::FarmingTest {
protected:
  VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
  // How often each drop (item strings joined by spaces) came out of `n` digs.
  std::map<std::string, int> drops_of(const std::string& node, int n) {
    // The key keeps the order of the stacks, so "a b 3" and "b a 3" would count as different
    // results. A dig that gives nothing counts under the empty string. Nothing is removed from the
    // world, as the drops are just rolled again for each dig.
    std::map<std::string, int> seen;
    for (int i = 0; i < n; ++i) {
      std::string all;
      for (const ItemStack& s : world().node_drops(Node{node})) all += (all.empty() ? "" : " ") + s.to_string();
      ++seen[all];
    }
    return seen;
  }
  VK_GCC_STRING_FALSE_POSITIVES_ON
};

// Heights are measured from the node's centre, so 8 * k16 would be the top face at 0.5 and -5 *
// k16 is three sixteenths above the bottom.
constexpr double k16 = 1.0 / 16;

} // namespace

TEST_F(Crops, StageAndMatureNodes) {
  // One expected node. The value top is the upper edge of the selection box, which grows with the
  // plant.
  struct Row {
    std::string name, description, texture;
    double top;
    std::string drop; // a single item, or "" for a drop list
  };
  const std::string W = "vkt_farming:wheat_seeds", C = "vkt_farming:carrot_item", P = "vkt_farming:potato_item",
                    B = "vkt_farming:beetroot_seeds";
  // Neighbouring stages may share a picture and a height, as carrot 1 and 2 do. Carrot 6 and
  // potato 1, 4 and 5 have no row here. Beetroot names count from 0 while their descriptions count
  // from 1, so beetroot_0 is "Stage 1".
  const Row rows[] = {
      {"vkt_farming:wheat_1", "Premature Wheat Plant (Stage 1)", "vkt_farming_wheat_stage_0.png", -5 * k16, W},
      {"vkt_farming:wheat_2", "Premature Wheat Plant (Stage 2)", "vkt_farming_wheat_stage_1.png", -2 * k16, W},
      {"vkt_farming:wheat_3", "Premature Wheat Plant (Stage 3)", "vkt_farming_wheat_stage_2.png", 0, W},
      {"vkt_farming:wheat_4", "Premature Wheat Plant (Stage 4)", "vkt_farming_wheat_stage_3.png", 3 * k16, W},
      {"vkt_farming:wheat_5", "Premature Wheat Plant (Stage 5)", "vkt_farming_wheat_stage_4.png", 5 * k16, W},
      {"vkt_farming:wheat_6", "Premature Wheat Plant (Stage 6)", "vkt_farming_wheat_stage_5.png", 6 * k16, W},
      {"vkt_farming:wheat_7", "Premature Wheat Plant (Stage 7)", "vkt_farming_wheat_stage_6.png", 7 * k16, W},
      {"vkt_farming:wheat", "Mature Wheat Plant", "vkt_farming_wheat_stage_7.png", 0.5, ""},
      {"vkt_farming:carrot_1", "Premature Carrot Plant (Stage 1)", "farming_carrot_1.png", -5 * k16, C},
      {"vkt_farming:carrot_2", "Premature Carrot Plant (Stage 2)", "farming_carrot_1.png", -5 * k16, C},
      {"vkt_farming:carrot_3", "Premature Carrot Plant (Stage 3)", "farming_carrot_2.png", -3 * k16, C},
      {"vkt_farming:carrot_4", "Premature Carrot Plant (Stage 4)", "farming_carrot_2.png", -3 * k16, C},
      {"vkt_farming:carrot_5", "Premature Carrot Plant (Stage 5)", "farming_carrot_3.png", 2 * k16, C},
      {"vkt_farming:carrot_7", "Premature Carrot Plant (Stage 7)", "farming_carrot_3.png", 2 * k16, C},
      {"vkt_farming:carrot", "Mature Carrot Plant", "farming_carrot_4.png", 4 * k16, ""},
      {"vkt_farming:potato_2", "Premature Potato Plant (Stage 2)", "vkt_farming_potatoes_stage_0.png", -5 * k16, P},
      {"vkt_farming:potato_3", "Premature Potato Plant (Stage 3)", "vkt_farming_potatoes_stage_1.png", -2 * k16, P},
      {"vkt_farming:potato_6", "Premature Potato Plant (Stage 6)", "vkt_farming_potatoes_stage_2.png", 2 * k16, P},
      {"vkt_farming:potato", "Mature Potato Plant", "vkt_farming_potatoes_stage_3.png", 1 * k16, ""},
      {"vkt_farming:beetroot_0", "Premature Beetroot Plant (Stage 1)", "vkt_farming_beetroot_0.png", -5 * k16, B},
      {"vkt_farming:beetroot_1", "Premature Beetroot Plant (Stage 2)", "vkt_farming_beetroot_1.png", -3 * k16, B},
      {"vkt_farming:beetroot_2", "Premature Beetroot Plant (Stage 3)", "vkt_farming_beetroot_2.png", 2 * k16, B},
      {"vkt_farming:beetroot", "Mature Beetroot Plant", "vkt_farming_beetroot_3.png", 3 * k16, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ItemDef& d = ts.def(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.tiles, std::vector<std::string>{r.texture});
    EXPECT_EQ(d.inventory_image, r.texture);
    EXPECT_EQ(d.drawtype, DrawType::plantlike);
    EXPECT_FALSE(d.walkable);
    EXPECT_TRUE(d.sunlight_propagates);
    EXPECT_EQ(d.paramtype2, ParamType2::meshoptions);
    EXPECT_TRUE(d.has_place_param2);
    EXPECT_EQ(d.place_param2, 3);
    ASSERT_EQ(d.selection_box.fixed.size(), 1u);
    // A box lists its low corner and then its high corner, so index 4 is the upper y. For wheat_4
    // that is 3 / 16 = 0.1875.
    EXPECT_DOUBLE_EQ(d.selection_box.fixed[0][4], r.top);
    for (const char* g : {"dig_immediate", "not_in_creative_inventory", "plant", "attached_node", "dig_by_water",
                          "destroy_by_lava_flow", "dig_by_piston"})
      EXPECT_EQ(d.group(g), std::string(g) == "dig_immediate" ? 3 : 1) << g;
    // The fallback of -1 makes a missing field fail, which a fallback of 0 would hide.
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", -1), 0);
    // Mature plants leave drop empty because their result is random; their shares are checked in
    // the next test. For a stage, comparing the whole map also rules out a second result or an
    // empty one.
    if (!r.drop.empty()) {
      // Any stage dug gives exactly its one item.
      EXPECT_EQ(drops_of(r.name, 20), (std::map<std::string, int>{{r.drop, 20}}));
    }
  }
  EXPECT_EQ(ts.def("vkt_farming:beetroot").group("beetroot"), 4);
}

TEST_F(Crops, MatureDropListsGiveTheirHarvests) {
  // The drops are random, so the shares are checked within a margin. With 4000 digs, n / 20 allows
  // 200 either way and n / 25 allows 160.
  const int n = 4000;
  auto wheat = drops_of("vkt_farming:wheat", n);
  EXPECT_EQ(wheat.size(), 3u); // one, two or three seeds beside the wheat, never none
  // Seeds come as separate stacks before the wheat, so the key repeats their name. About 2000 digs
  // give two seeds and 1600 give one, which leaves about 400 for three.
  EXPECT_NEAR(wheat["vkt_farming:wheat_seeds vkt_farming:wheat_seeds vkt_farming:wheat_item"], n / 2, n / 20);
  EXPECT_NEAR(wheat["vkt_farming:wheat_seeds vkt_farming:wheat_item"], n * 2 / 5, n / 20);

  auto carrot = drops_of("vkt_farming:carrot", n);
  EXPECT_EQ(carrot.size(), 4u);
  // Here the amount is inside one stack, so the key carries a number, and a single carrot has
  // none. The three shares checked come to about 800, 1600 and 800, which leaves about 800 for the
  // fourth result.
  EXPECT_NEAR(carrot["vkt_farming:carrot_item 4"], n / 5, n / 25);
  EXPECT_NEAR(carrot["vkt_farming:carrot_item 3"], n * 2 / 5, n / 25);
  EXPECT_NEAR(carrot["vkt_farming:carrot_item"], n / 5, n / 25);

  int poisonous = 0, potatoes = 0;
  // Results are weighted by how often they came. A drop of two plain potatoes and one poisonous,
  // seen 10 times, adds 20 to potatoes and 10 to poisonous.
  for (const auto& [drop, count] : drops_of("vkt_farming:potato", n)) {
    poisonous += drop.find("potato_item_poison") != std::string::npos ? count : 0;
    // The plain name is also the start of the poisonous one, so the search finds both. Comparing
    // the 30 characters of the longer name sorts out the poisonous ones, which add nothing to
    // potatoes.
    for (size_t at = drop.find("vkt_farming:potato_item"); at != std::string::npos;
         at = drop.find("vkt_farming:potato_item", at + 1))
      potatoes += drop.compare(at, 30, "vkt_farming:potato_item_poison") == 0 ? 0 : count;
  }
  // An average of 2.5 means about 10000 plain potatoes in all. Poisonous ones must turn up in 41
  // to 129 of the 4000 digs, about one to three in a hundred.
  EXPECT_NEAR(double(potatoes) / n, 2.5, 0.1);
  EXPECT_GT(poisonous, 40);
  EXPECT_LT(poisonous, 130);

  auto beetroot = drops_of("vkt_farming:beetroot", n);
  // Searching backward from position 0 can match just at the start, so this checks that each
  // result begins with the beetroot itself.
  for (const auto& [drop, count] : beetroot) EXPECT_EQ(drop.rfind("vkt_farming:beetroot_item", 0), 0u) << drop;
  // 27/64 is 3/4 cubed, the chance of missing three times in a row at one in four. That makes
  // about 1687 digs without seeds, against about 1000 with three.
  EXPECT_NEAR(beetroot["vkt_farming:beetroot_item"], n * 27 / 64, n / 20);
  EXPECT_NEAR(beetroot["vkt_farming:beetroot_item vkt_farming:beetroot_seeds 3"], n / 4, n / 20);
}

TEST_F(Crops, LaterStagesLeadToTheFirstStagesHelpEntry) {
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  const std::pair<const char*, const char*> entries[] = {
      {"vkt_farming:wheat_1", "Premature Wheat Plant"}, {"vkt_farming:carrot_1", "Premature Carrot Plant"},
      {"vkt_farming:potato_1", "Premature Potato Plant"}, {"vkt_farming:beetroot_0", "Premature Beetroot Plant"}};
  // The help entry's name leaves out the stage number that the node's description carries, since
  // the entry stands for all the early stages of its crop.
  for (const auto& [first, entry_name] : entries)
    EXPECT_EQ(ts.def(first).field<std::string>("_doc_items_entry_name", ""), entry_name);
  std::vector<std::string> aliases;
  for (const char* crop : {"wheat", "carrot", "potato"})
    for (int n = 2; n <= 7; ++n) aliases.push_back(std::string("vkt_farming:") + crop + "_" + std::to_string(n));
  aliases.insert(aliases.end(), {"vkt_farming:beetroot_1", "vkt_farming:beetroot_2"});
  // Three crops with stages 2 to 7 make 18, and the two beetroot stages make 20. The count guards
  // the loop below against silently checking fewer.
  ASSERT_EQ(aliases.size(), 20u);
  for (const std::string& alias : aliases) {
    // The fallback is true, so a stage that lacks the field fails here.
    EXPECT_EQ(ts.def(alias).field<bool>("_doc_items_create_entry", true), false) << alias;
    auto found = doc->get_entry("nodes", alias);
    ASSERT_TRUE(found) << alias;
    // Cutting at the last underscore keeps the one inside the module name: "vkt_farming:carrot_5"
    // becomes "vkt_farming:carrot" and then "vkt_farming:carrot_1". Beetroot gets "_0", as its
    // stages start there.
    EXPECT_EQ(found->entry_id, alias.substr(0, alias.rfind('_')) + (alias.find("beetroot") != std::string::npos ? "_0" : "_1"))
        << alias;
  }
  for (const char* mature : {"vkt_farming:wheat", "vkt_farming:carrot", "vkt_farming:potato", "vkt_farming:beetroot"})
    EXPECT_TRUE(doc->get_entry("nodes", mature)) << mature;
}

TEST_F(Crops, RecipesAndTheHayBale) {
  // Fills a grid three wide, row by row, with an empty string for an empty cell. The result is the
  // item string, which has a number when more than one is made.
  auto craft = [&](std::vector<std::string> cells) {
    CraftGrid grid{.width = 3};
    for (const std::string& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return ts.api().crafts().craft(grid).item.to_string();
  };
  const std::string w = "vkt_farming:wheat_item", b = "vkt_farming:beetroot_item", n = "vkt_core:gold_nugget";
  EXPECT_EQ(craft({w, w, w, "", "", "", "", "", ""}), "vkt_farming:bread");
  EXPECT_EQ(craft({w, "vkt_dye:brown", w, "", "", "", "", "", ""}), "vkt_farming:cookie 8");
  EXPECT_EQ(craft({w, w, w, w, w, w, w, w, w}), "vkt_farming:hay_block");
  // One bale gives back the nine wheat it took, so packing and unpacking loses nothing.
  EXPECT_EQ(craft({"vkt_farming:hay_block", "", "", "", "", "", "", "", ""}), "vkt_farming:wheat_item 9");
  EXPECT_EQ(craft({n, n, n, n, "vkt_farming:carrot_item", n, n, n, n}), "vkt_farming:carrot_item_gold");
  EXPECT_EQ(craft({b, b, b, b, b, b, "", "vkt_core:bowl", ""}), "vkt_farming:beetroot_soup");
  EXPECT_EQ(ts.cmd("cook vkt_farming:potato_item")["output"], "vkt_farming:potato_item_baked");
  EXPECT_EQ(ts.cmd("cook vkt_farming:potato_item")["time"], 10);

  const ItemDef& hay = ts.def("vkt_farming:hay_block");
  EXPECT_EQ(hay.description, "Hay Bale");
  EXPECT_EQ(hay.group("fall_damage_add_percent"), -80);
  EXPECT_FALSE(hay.is_ground_content);
  EXPECT_DOUBLE_EQ(hay.field<double>("_vkt_hardness", 0), 0.5);
  EXPECT_DOUBLE_EQ(hay.field<double>("_vkt_blast_resistance", 0), 2.5);
  // Placed on the side of a block it lies along that side's axis.
  Player& sam = join({3, 1, 0});
  set({0, 1, 0}, "vkt_core:stone");
  // The face clicked looks along x, so the bale goes into the cell beside the stone. One of the
  // two is used up.
  ItemStack after = place(sam, ItemStack("vkt_farming:hay_block", 2), {0, 1, 0}, {1, 1, 0});
  EXPECT_EQ(after.count(), 1);
  ASSERT_EQ(name_at({1, 1, 0}), "vkt_farming:hay_block");
  // A bale standing upright has param2 0, so another value means that it was turned onto its side.
  EXPECT_NE(world().get_node({1, 1, 0}).param2, 0);
  set({5, 0, 0}, "vkt_core:stone");
  place(sam, ItemStack("vkt_farming:hay_block"), {5, 0, 0}, {5, 1, 0});
  ASSERT_EQ(name_at({5, 1, 0}), "vkt_farming:hay_block");
  EXPECT_EQ(world().get_node({5, 1, 0}).param2, 0); // upright on a top face
}
