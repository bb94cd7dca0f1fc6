/*
 * Tests what a node drops when dug, from its drop definition, the tool and a random generator, and
 * how the handler that receives the drops can be replaced. The fixture registers nodes and turns a
 * roll's stacks into one comma-separated text, so a whole result compares as a string. Its
 * generator starts from a fixed seed and advances with the rolls, which makes the random cases
 * repeatable.
 */
#include <gtest/gtest.h>

#include "engine/content/drops.h"
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/string_warnings.h"

using namespace vk;

namespace {

struct Drops : ::testing::Test {
  void node(const std::string& name, DropSpec drop) {
    ItemDef d;
    d.name = name;
    d.drop = std::move(drop);
    items.register_node(d);
  }
  VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
  std::string drops_text(const std::string& name, const std::string& tool = "") {
    std::string out;
    // An empty text means that nothing dropped.
    for (const auto& s : node_drops(items, name, tool, random)) out += (out.empty() ? "" : ",") + s.to_string();
    return out;
  }
  VK_GCC_STRING_FALSE_POSITIVES_ON
  ItemRegistry items;
  PcgRandom random{42};
};

// The defaults describe an entry that always drops, with any tool: a chance of 1 in 1 and no tool
// filter.
DropEntry entry(std::vector<std::string> items, int rarity = 1, std::vector<std::string> tools = {}) {
  return DropEntry{std::move(items), rarity, std::move(tools)};
}

} // namespace

// A definition without a drop yields the node itself, which differs from an explicit nothing. A
// negative count and an unregistered name also yield nothing.
TEST_F(Drops, AbsentEmptyAndItemString) {
  node("m:stone", {});
  node("m:air_like", DropSpec::nothing());
  node("m:clay", DropSpec::of("m:clay_lump 4"));
  node("m:broken", DropSpec::of("m:clay_lump -4"));
  EXPECT_EQ(drops_text("m:stone"), "m:stone");
  EXPECT_EQ(drops_text("m:air_like"), "");
  EXPECT_EQ(drops_text("m:clay"), "m:clay_lump 4");
  EXPECT_EQ(drops_text("m:broken"), "");
  EXPECT_EQ(drops_text("m:unregistered"), "");
}

TEST_F(Drops, ListEntriesTriedInOrderUpToMaxItems) {
  // Glowstone-like: at most one of 4 (1 in 3), else 3 (1 in 3), else 2.
  DropSpec list;
  list.kind = DropSpec::Kind::list;
  // The first entry that succeeds uses up the maximum, so later ones are reached only when the
  // earlier ones fail.
  list.max_items = 1;
  list.entries = {entry({"m:dust 4"}, 3), entry({"m:dust 3"}, 3), entry({"m:dust 2"})};
  node("m:glow", list);
  std::map<std::string, int> seen;
  const int n = 9000;
  for (int i = 0; i < n; ++i) seen[drops_text("m:glow")]++;
  // Exactly three different texts: no roll came out empty and none combined two entries.
  EXPECT_EQ(seen.size(), 3u);
  // The chances multiply along the list: 1/3, then 2/3 * 1/3 = 2/9, then the remaining 4/9. With
  // 9000 rolls the tolerance of 0.03 is more than five standard deviations.
  EXPECT_NEAR(seen["m:dust 4"] / double(n), 1.0 / 3, 0.03);
  EXPECT_NEAR(seen["m:dust 3"] / double(n), 2.0 / 9, 0.03);
  EXPECT_NEAR(seen["m:dust 2"] / double(n), 4.0 / 9, 0.03);
}

TEST_F(Drops, WithoutMaximumEveryEntryIsTriedAndToolsFilter) {
  ItemDef shears;
  shears.name = "m:shears";
  shears.groups = {{"shears", 1}};
  items.register_tool(shears);
  DropSpec list;
  list.kind = DropSpec::Kind::list;
  // An entry with several items gives them together. The sapling's chance of one in a million
  // keeps it out of the expected texts.
  list.entries = {entry({"m:leaves"}, 1, {"group:shears"}), entry({"m:stick", "m:apple"}), entry({"m:sapling"}, 1000000)};
  node("m:tree_leaves", list);
  EXPECT_EQ(drops_text("m:tree_leaves"), "m:stick,m:apple");
  EXPECT_EQ(drops_text("m:tree_leaves", "m:shears"), "m:leaves,m:stick,m:apple");
  list.max_items = 1;
  // The node got its own copy of the list at registration, so changing the local one has no effect
  // until it is assigned again.
  items.override_item("m:tree_leaves", [&](ItemDef& d) { d.drop = list; });
  // The leaves entry succeeds first and fills the maximum, so the sticks and apples are no longer
  // tried.
  EXPECT_EQ(drops_text("m:tree_leaves", "m:shears"), "m:leaves");
}

TEST_F(Drops, SeededGeneratorGivesTheSameSequence) {
  DropSpec list;
  list.kind = DropSpec::Kind::list;
  list.entries = {entry({"m:seed"}, 2), entry({"m:seed 2"}, 2)};
  node("m:plant", list);
  std::vector<std::string> first, second;
  for (int i = 0; i < 20; ++i) first.push_back(drops_text("m:plant"));
  // The fixture's own seed, so the first loop must start with no roll made before it.
  random.seed(42);
  for (int i = 0; i < 20; ++i) second.push_back(drops_text("m:plant"));
  EXPECT_EQ(first, second);
}

TEST(NodeDropHandler, ReplacementCanCallTheOneInForce) {
  NodeDropHandlerSlot slot;
  std::vector<std::string> log;
  slot.set([&](Pos, std::vector<ItemStack> drops, ObjectRef*) { log.push_back("base " + drops[0].to_string()); });
  // Has to be fetched before the next set. Asking the slot from inside the new handler would
  // return that handler itself and recurse without end.
  NodeDropHandler kept = slot.current();
  // Captures the old handler by value, so it stays callable after the slot has dropped it.
  slot.set([&, kept](Pos p, std::vector<ItemStack> drops, ObjectRef* digger) {
    log.push_back("creative");
    kept(p, std::move(drops), digger);
  });
  slot.handle({0, 0, 0}, {ItemStack("m:dirt")}, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"creative", "base m:dirt"}));
}
