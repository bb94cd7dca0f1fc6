// A periodic rule pass larger than one step's work goes on over the next
// steps: it must act as the same pass run whole, and a rule coming due while
// a pass is unfinished must neither lose nor repeat a block.
#include <map>
#include <vector>

#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// 4x4x4 map blocks whose lowest `layers` layers are dirt, around a player
// standing in the middle, with no module: only the rules added draw random
// numbers, so a pass draws the same gaps however it is cut into steps.
class DirtWorld {
public:
  explicit DirtWorld(int layers) : server(TestServerOptions{.start = false}), world(server.engine().world) {
    for (const char* name : {"t:dirt", "t:stone"}) server.engine().items.register_item(node_def(name));
    server.engine().settings.set("active_block_range", "3");
    world.emerge_area(lo, hi);
    VoxelBuffer buf = world.read_area(lo, hi);
    const content_t dirt = server.engine().items.content_id("t:dirt");
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x)
          if ((y & 15) < layers) buf.content[buf.area.index(x, y, z)] = dirt;
    world.write_area(buf);
    world.set_active_positions_source([] { return std::vector<Vec3d>{{32, 32, 32}}; });
  }
  NodeRules& rules() { return world.node_rules(); }
  std::vector<content_t> contents() { return world.read_area(lo, hi).content; }

  const Pos lo{0, 0, 0}, hi{63, 63, 63};
  TestServer server;
  World& world;
};

} // namespace

TEST(SplitRulePass, ASplitPassActsAsTheSamePassRunWhole) {
  DirtWorld split(8), whole(8);
  std::vector<Pos> split_acted, whole_acted;
  for (auto [w, acted] : {std::pair{&split, &split_acted}, std::pair{&whole, &whole_acted}})
    w->world.register_abm({"wear", {"t:dirt"}, {}, 10.0, 4, true, [w, acted](const Pos& p, const Node&) {
                             acted->push_back(p);
                             w->world.swap_node(p, Node{"t:stone"});
                           }});
  whole.world.update_active_blocks();
  ASSERT_EQ(whole.world.active_block_count(), 64u);
  whole.rules().run_all_periodic_now();
  ASSERT_GT(whole_acted.size(), 4 * NodeRules::pass_step_budget) << "the pass needs several steps";

  split.server.step(10.0); // the rule comes due in the last step
  ASSERT_TRUE(split.rules().pass_unfinished());
  const size_t first = split_acted.size();
  ASSERT_GT(first, 0u);
  ASSERT_LT(first, whole_acted.size());
  int steps = 1;
  while (split.rules().pass_unfinished()) {
    split.server.step(0.1);
    ++steps;
  }
  EXPECT_GE(steps, 4);
  EXPECT_EQ(split_acted, whole_acted);
  // The first step stopped after a whole block.
  EXPECT_NE(node_to_block(split_acted[first - 1]), node_to_block(split_acted[first]));
  EXPECT_EQ(split.contents(), whole.contents());
}

TEST(SplitRulePass, RulesComingDueWhileAPassIsUnfinishedMissNoBlockAndRepeatNone) {
  DirtWorld w(2);
  // Every cell of a block is acted on in the same passes: counted by block.
  std::map<Pos, int> often, seldom;
  w.world.register_abm({"often", {"t:dirt"}, {}, 0.3, 1, true, [&](const Pos& p, const Node&) {
                          ++often[node_to_block(p)];
                        }});
  w.world.register_abm({"seldom", {"t:dirt"}, {}, 0.5, 1, true, [&](const Pos& p, const Node&) {
                          ++seldom[node_to_block(p)];
                        }});
  // A pass of both rules takes about 16 steps, one rule's 8: each pass is
  // still unfinished when the next comes due, 2 or 3 steps later.
  w.server.step(3.05);
  ASSERT_TRUE(w.rules().pass_unfinished());
  // "often" came due 10 times, "seldom" 6 times; every pass but the last was
  // finished, and the last went over the first blocks in block order.
  for (auto [counts, passes] : {std::pair{&often, 10}, std::pair{&seldom, 6}}) {
    ASSERT_EQ(counts->size(), 64u);
    int previous = passes * 512;
    for (const auto& [block, n] : *counts) {
      EXPECT_TRUE(n == passes * 512 || n == (passes - 1) * 512) << pos_to_string(block) << " " << n;
      EXPECT_LE(n, previous) << "the blocks of an unfinished pass come first";
      previous = n;
    }
    EXPECT_EQ(counts->begin()->second, passes * 512) << "the last pass began";
    EXPECT_EQ(counts->rbegin()->second, (passes - 1) * 512) << "the last pass is unfinished";
  }
}
