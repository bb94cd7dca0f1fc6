// Periodic rule passes keep the cells each block holds for its rules between
// passes: a pass over a kept list must act exactly as one over a list found
// afresh, and each matching cell must still be chosen at the rule's odds.
#include <algorithm>
#include <map>

#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// A world of a few blocks, filled by a fixed pattern, with rules that change
// cells in both directions, ahead of the pass and in the next block.
class PatternWorld {
public:
  PatternWorld() : server(TestServerOptions{.start = false}), world(server.engine().world) {
    for (const char* name : {"t:stone", "t:dirt", "t:lamp"}) server.engine().items.register_item(node_def(name));
    server.engine().settings.set("active_block_range", "3");
    world.emerge_area(lo, hi);
    VoxelBuffer buf = world.read_area(lo, hi);
    const content_t cells[] = {CONTENT_AIR, id("t:dirt"), id("t:dirt"), id("t:stone"), id("t:lamp")};
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
          // Runs of one content broken now and then: long and short runs both.
          const unsigned h = unsigned(x / 5 * 7 + y * 13 + z * 31 + (x * y) % 3);
          buf.content[buf.area.index(x, y, z)] = cells[h % 5];
        }
    world.write_area(buf);
    world.register_abm({"harden", {"t:dirt"}, {"t:lamp"}, 1.0, 3, false, [this](const Pos& p, const Node&) {
                          note("harden", p);
                          world.swap_node(p, Node{"t:stone"});
                        }});
    world.register_abm({"count", {"t:dirt", "t:stone"}, {}, 1.0, 7, false,
                        [this](const Pos& p, const Node&) { note("count", p); }});
    world.register_abm({"seed", {"t:lamp"}, {}, 1.0, 2, false, [this](const Pos& p, const Node&) {
                          note("seed", p);
                          const Pos ahead = p + Pos{1, 0, 0};
                          if (world.get_node(ahead).name == "air") world.swap_node(ahead, Node{"t:dirt"});
                        }});
    world.register_abm({"wear", {"t:stone"}, {}, 1.0, 5, false, [this](const Pos& p, const Node&) {
                          note("wear", p);
                          world.swap_node(p, Node{"t:dirt"});
                        }});
    world.set_active_positions_source([] { return std::vector<Vec3d>{{24, 16, 16}}; });
  }
  content_t id(const std::string& name) { return server.engine().items.content_id(name); }
  void note(const char* rule, const Pos& p) { acted.push_back(std::string(rule) + " " + pos_to_string(p)); }
  // Stores every block and takes it back: the next pass finds the cells of
  // each block afresh. The rules ignore inactive time, so nothing else differs.
  void reload_every_block() {
    for (int z = -1; z <= 2; ++z)
      for (int y = -1; y <= 2; ++y)
        for (int x = -1; x <= 3; ++x)
          if (world.loaded_block({x, y, z})) {
            ASSERT_TRUE(world.unload_block({x, y, z}));
            ASSERT_NE(world.load_block({x, y, z}), nullptr);
          }
  }
  std::map<Pos, std::string> map_now() {
    std::map<Pos, std::string> out;
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x)
          if (std::string n = world.get_node({x, y, z}).name; n != "air") out[{x, y, z}] = n;
    return out;
  }

  const Pos lo{0, 0, 0}, hi{47, 31, 31};
  TestServer server;
  World& world;
  std::vector<std::string> acted;
};

TEST(RuleCells, KeptCellListsActAsListsFoundAfresh) {
  PatternWorld kept, fresh;
  for (int pass = 0; pass < 12; ++pass) {
    // The same change from outside in both, between passes.
    const Pos placed{pass * 3 % 48, pass * 5 % 32, pass * 7 % 32};
    for (PatternWorld* w : {&kept, &fresh}) ASSERT_TRUE(w->world.swap_node(placed, Node{"t:lamp"}));
    fresh.reload_every_block();
    kept.server.step(1.0);
    fresh.server.step(1.0);
    ASSERT_EQ(kept.acted, fresh.acted) << "pass " << pass;
  }
  EXPECT_GT(kept.acted.size(), 1000u);
  EXPECT_EQ(kept.map_now(), fresh.map_now());
}

class RuleOdds : public MapTest {};

// Two blocks of dirt that stay unchanged, so that every pass after the first
// reads the kept cell lists and passes over runs of unchosen cells at once.
TEST_F(RuleOdds, EachMatchingCellIsChosenAtTheRuleOdds) {
  const Pos lo{0, 0, 0}, hi{31, 15, 15};
  emerge(lo, hi);
  VoxelBuffer buf = world.read_area(lo, hi);
  std::fill(buf.content.begin(), buf.content.end(), server.engine().items.content_id("t:dirt"));
  world.write_area(buf);
  std::map<Pos, int> chosen;
  world.register_abm({"pick", {"t:dirt"}, {}, 1.0, 16, true, [&](const Pos& p, const Node&) { ++chosen[p]; }});
  world.set_active_positions_source([] { return std::vector<Vec3d>{{8, 8, 8}}; });
  const int passes = 40, cells = 2 * 4096;
  server.step(double(passes));
  int total = 0, low_half = 0;
  for (const auto& [p, n] : chosen) {
    total += n;
    if (local_index(p) < 2048) low_half += n;
  }
  // 20480 expected, with a standard deviation near 140.
  const double expected = double(cells) * passes / 16;
  EXPECT_NEAR(total, expected, expected * 0.05);
  // The first and the second half of each block alike.
  EXPECT_NEAR(low_half, expected / 2, expected * 0.05);
  // 1 - (15/16)^40 of the cells were chosen at least once: about 92 %.
  EXPECT_GT(chosen.size(), size_t(cells * 0.89));
  EXPECT_LT(chosen.size(), size_t(cells * 0.95));
}

} // namespace
