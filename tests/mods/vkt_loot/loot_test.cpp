// Loot tables: the draw order from the caller's sequence, the item strings,
// and the two passes that put the loot into an inventory list.
#include <gtest/gtest.h>

#include <set>

#include "engine/content/inventory.h"
#include "engine/core/random.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_loot/vkt_loot.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// The loot itself is drawn from a sequence the test passes in; the seed given here is for the
// server's shared generator, which decides only the slots.
class Loot : public ::testing::Test {
protected:
  // The default seed lets the test framework construct the fixture without arguments.
  explicit Loot(uint64_t shared_seed = 1) : ts({.settings = {{"mg_name", "singlenode"}}, .seed = shared_seed}) {}
  const VktLoot& loot() { return *ts.api().modules().table<VktLoot>("vkt_loot"); }
  test::TestServer ts;
};

LootTable weighted_table() {
  LootTable t;
  for (int w : {15, 15, 10, 10, 10, 2, 1}) t.items.push_back({.itemstring = "item:" + std::to_string(w), .weight = w});
  // Renames the entries by position, item:1 to item:7, because names made from the weights would
  // repeat for the 15s and 10s and hide which entry was picked.
  for (size_t i = 0; i < t.items.size(); ++i) t.items[i].itemstring = "item:" + std::to_string(i + 1);
  return t;
}

TEST_F(Loot, StackCountComesFromTheBoundsOrIsOne) {
  PseudoRandom seq(5);
  // Equal bounds leave the draw no choice, so the count is exact whatever the seed.
  LootTable four{.stacks_min = 4, .stacks_max = 4, .items = {{.itemstring = "default:dirt"}}};
  for (int run = 0; run < 5; ++run) EXPECT_EQ(loot().get_loot(four, seq).size(), 4u);
  LootTable plain{.items = {{.itemstring = "default:dirt"}, {.itemstring = "default:sand"}}};
  for (int run = 0; run < 5; ++run) EXPECT_EQ(loot().get_loot(plain, seq).size(), 1u);
}

// The weight draw r picks the first entry whose running sum reaches r
// (sums 15, 30, 40, 50, 60, 62, 63): 15 the first, 16 the second, 63 the last.
TEST_F(Loot, WeightDrawPicksTheFirstEntryWhoseRunningSumReachesIt) {
  const LootTable table = weighted_table();
  const int sums[] = {15, 30, 40, 50, 60, 62, 63};
  std::set<int> seen;
  for (int seed = 0; seed < 4000; ++seed) {
    // Replays the draws of get_loot on a second sequence with the same seed. It must make the same
    // calls in the same order, so a new draw in get_loot has to be added here too.
    PseudoRandom predict(seed);
    predict.next(1, 1); // the stack count
    // 63 is the sum of all seven weights. A draw of 31, for example, passes 15 and 30 and stops at
    // 40, the third entry.
    const int r = predict.next(1, 63);
    size_t expected = 0;
    while (sums[expected] < r) ++expected;
    PseudoRandom seq(seed);
    ASSERT_EQ(loot().get_loot(table, seq), std::vector<std::string>{"item:" + std::to_string(expected + 1)})
        << "weight draw " << r;
    seen.insert(r);
  }
  // Makes sure that the seeds really reached the edges of the ranges, including 62 and 63, which
  // belong to the two rarest entries.
  for (int r : {1, 15, 16, 30, 31, 62, 63}) EXPECT_TRUE(seen.count(r)) << r;
}

// GCC 12 warns wrongly that the strings of this fully initialised table may be
// destroyed uninitialised on the exception path of its initialisation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(Loot, AmountAndWearAreDrawnInOrderAndWearInTens) {
  struct Case {
    LootEntry entry;
    std::set<std::string> allowed;
  };
  // Wear is rounded down to tens, so 1 becomes 0 and 100 to 109 all become 100. A wear needs a
  // count in front of it, hence the 1 where no amount was given. Amount bounds in the wrong order
  // still give the range between them.
  const Case cases[] = {
      {{.itemstring = "vkt_tools:pick", .wear_min = 1, .wear_max = 1}, {"vkt_tools:pick 1 0"}},
      {{.itemstring = "vkt_tools:pick", .amount_min = 2, .amount_max = 3, .wear_min = 100, .wear_max = 109},
       {"vkt_tools:pick 2 100", "vkt_tools:pick 3 100"}},
      {{.itemstring = "default:dirt", .amount_min = 5, .amount_max = 5}, {"default:dirt 5"}},
      {{.itemstring = "default:dirt", .amount_min = 5}, {"default:dirt"}}, // one bound alone is not used
      {{.itemstring = "default:dirt", .amount_min = 6, .amount_max = 4}, {"default:dirt 4", "default:dirt 5", "default:dirt 6"}},
      {{.itemstring = ""}, {""}},
  };
  // One sequence runs through all cases, so the twenty runs of each see different draws.
  PseudoRandom seq(11);
  for (const Case& c : cases)
    for (int run = 0; run < 20; ++run) {
      auto got = loot().get_loot({.items = {c.entry}}, seq);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(c.allowed.count(got[0])) << got[0];
    }
}
#pragma GCC diagnostic pop

TEST_F(Loot, SequencesSeededAlikeGiveTheSameLoot) {
  LootTable table = weighted_table();
  table.stacks_min = 2;
  table.stacks_max = 8;
  table.items[0].amount_min = 1;
  table.items[0].amount_max = 4;
  PseudoRandom a(99), b(99);
  // Each call has its own sequence from the same seed; sharing one would let the first call move
  // the second one on.
  auto first = loot().get_multi_loot({table, table}, a);
  EXPECT_EQ(first, loot().get_multi_loot({table, table}, b));
  PseudoRandom c(99);
  // A fresh sequence gives the first table's loot alone, which has to be the beginning of the
  // multi loot. The second table then goes on where the first stopped.
  auto one = loot().get_loot(table, c);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + one.size()), one)
      << "the multi loot is the tables' loot in list order";
}

TEST_F(Loot, TableWithoutWeightLogsTheErrorAndGivesNothing) {
  PseudoRandom seq(1);
  // An empty table and one whose weights add up to 0 both leave nothing to pick.
  EXPECT_TRUE(loot().get_loot({}, seq).empty());
  EXPECT_TRUE(loot().get_loot({.items = {{.itemstring = "default:dirt", .weight = 0}}}, seq).empty());
  EXPECT_TRUE(ts.log.contains("[vkt_loot] INTERNAL ERROR! Failed to select random loot item!"));
}

TEST_F(Loot, ItemsBeyondTheListSizeNeverEnterIt) {
  Inventory inv;
  inv.set_size("main", 27);
  // Exactly one dirt for each slot, so the sand behind it is beyond the list's size and must be
  // dropped.
  std::vector<std::string> items(27, "default:dirt");
  items.insert(items.end(), {"default:sand", "default:sand", "default:sand"});
  loot().fill_inventory(inv, "main", items);
  for (const ItemStack& s : inv.list("main")->stacks()) EXPECT_EQ(s.to_string(), "default:dirt");
  loot().fill_inventory(inv, "missing", items); // no such list: nothing happens
  EXPECT_FALSE(inv.has_list("missing"));
}

TEST_F(Loot, OverfullStackIsAddedOnceMoreInTheSecondPass) {
  Inventory inv;
  inv.set_size("main", 8);
  // With a maximum of 64 the 70 dirt end up as 64 and 6 in two slots. The sand takes a third,
  // which leaves five of the eight empty.
  loot().fill_inventory(inv, "main", {"default:dirt 70", "", "default:sand 3"});
  int dirt = 0, empty = 0;
  std::vector<int> dirt_counts;
  for (const ItemStack& s : inv.list("main")->stacks()) {
    if (s.empty()) ++empty;
    else if (s.name() == "default:dirt") dirt_counts.push_back(s.count());
  }
  // Nothing may be lost or doubled when the rest of the stack is added.
  for (int c : dirt_counts) dirt += c;
  EXPECT_EQ(dirt, 70);
  ASSERT_EQ(dirt_counts.size(), 2u);
  EXPECT_EQ(std::max(dirt_counts[0], dirt_counts[1]), ts.api().items().stack_max("default:dirt"));
  EXPECT_EQ(empty, 5) << "the empty item string fills nothing";
}

class LootOtherSharedSeed : public Loot {
protected:
  LootOtherSharedSeed() : Loot(2) {}
};

// Lists the item name of each slot in order, empty slots included, so that two results differ when
// the same items lie in other places.
std::vector<std::string> filled_slots(const VktLoot& loot) {
  Inventory inv;
  inv.set_size("main", 27);
  loot.fill_inventory(inv, "main", {"default:dirt", "default:sand", "default:gravel"});
  std::vector<std::string> out;
  for (const ItemStack& s : inv.list("main")->stacks()) out.push_back(s.name());
  return out;
}

TEST_F(LootOtherSharedSeed, SlotsComeFromTheSharedGenerator) {
  // The servers differ only in their seed and fill_inventory gets no sequence, so a different
  // layout can come only from the shared generator.
  test::TestServer other({.settings = {{"mg_name", "singlenode"}}, .seed = 1});
  EXPECT_NE(filled_slots(loot()), filled_slots(*other.api().modules().table<VktLoot>("vkt_loot")));
}

} // namespace
