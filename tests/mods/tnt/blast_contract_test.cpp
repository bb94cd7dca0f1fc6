// How the blocks of the other modules answer an explosion: containers give
// their contents and themselves back, locked containers, bones and the
// blast-proof blocks stay; nothing is lost beyond the explosion's own rules.
#include "tnt_fixture.h"

#include "engine/map/node_meta.h"

using namespace vk;
using namespace vk::test;

namespace {

class BlastContract : public TntTest {
protected:
  // Gives no module list, because the tests need nodes from default, bones and vkt_core beside the
  // explosives.
  BlastContract()
      : TntTest({.modules = std::nullopt,
                 .settings = {{"enable_tnt", "true"}, {"enable_fire", "true"}, {"mg_name", "singlenode"}}}) {}
  // Writes one stack straight into a node's inventory. The node must already be placed and have
  // that list. A failed ASSERT_TRUE returns from this helper only, so the calling test runs on
  // without the stack.
  void put(const Pos& p, const std::string& list, int index, const std::string& item) {
    NodeMeta* meta = world().meta_for_write(p);
    ASSERT_TRUE(meta && meta->inventory().list(list)) << list;
    meta->inventory().list(list)->set(index, *parse_item_string(item));
  }
};

} // namespace

TEST_F(BlastContract, ContainersGiveTheirContentsBack) {
  set({1, 0, 0}, "default:chest");
  put({1, 0, 0}, "main", 0, "default:mese_crystal 5");
  put({1, 0, 0}, "main", 7, "default:diamond 2");
  set({-1, 0, 0}, "default:furnace");
  // Swaps the node under the inventory that placing the furnace set up; the puts below rely on its
  // lists still being there. The blast must then give back default:furnace, not the active node.
  world().swap_node({-1, 0, 0}, Node{"default:furnace_active"});
  put({-1, 0, 0}, "src", 0, "default:iron_lump 64");
  put({-1, 0, 0}, "fuel", 0, "default:coal_lump 64");
  const char* ingots[] = {"default:steel_ingot", "default:gold_ingot", "default:copper_ingot", "default:tin_ingot"};
  // Four different ingots, because the limit of one stack applies per name: four stacks of one
  // kind would come out as 64, not 256.
  for (int i = 0; i < 4; ++i) put({-1, 0, 0}, "dst", i, std::string(ingots[i]) + " 64");
  set({0, 0, 1}, "default:bookshelf");
  put({0, 0, 1}, "books", 3, "default:book 4");
  boom({0, 0, 0});
  EXPECT_EQ(at({1, 0, 0}), "air");
  EXPECT_EQ(at({-1, 0, 0}), "air");
  EXPECT_EQ(at({0, 0, 1}), "air");
  // Of each name one full stack (64 in this game) is thrown out.
  EXPECT_EQ(items_near({0, 0, 0}, 8), (std::map<std::string, int>{{"default:mese_crystal", 5},
                                                                   {"default:diamond", 2},
                                                                   {"default:chest", 1},
                                                                   {"default:iron_lump", 64},
                                                                   {"default:coal_lump", 64},
                                                                   {"default:steel_ingot", 64},
                                                                   {"default:gold_ingot", 64},
                                                                   {"default:copper_ingot", 64},
                                                                   {"default:tin_ingot", 64},
                                                                   {"default:furnace", 1},
                                                                   {"default:bookshelf", 1},
                                                                   {"default:book", 4}}));
}

TEST_F(BlastContract, LockedContainersBonesAndBlastProofBlocksStay) {
  const std::vector<std::string> stays = {"default:chest_locked", "default:chest_open", "bones:bones",
                                          "vkt_core:bedrock",     "vkt_core:barrier",   "vkt_core:realm_barrier",
                                          "vkt_core:void"};
  // The cast comes before the subtraction, since an unsigned 0 - 3 would wrap. Index 0 lands at x
  // = -3 and index 6 at x = 3, all in the row z = 1.
  for (size_t i = 0; i < stays.size(); ++i) set({int(i) - 3, 0, 1}, stays[i]);
  // Fills the locked chest, which stands here as the first entry of stays; reordering that list
  // would break this line.
  put({-3, 0, 1}, "main", 0, "default:diamond 3");
  boom({0, 0, 0});
  for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(at({int(i) - 3, 0, 1}), stays[i]);
  // The node's name alone would not show a chest that stayed but was emptied, so its contents are
  // read back too.
  EXPECT_EQ(ts.cmd("meta -3,0,1")["inventory"]["main"][0], "default:diamond 3");
  EXPECT_TRUE(items_near({0, 0, 0}, 8).empty());
}
