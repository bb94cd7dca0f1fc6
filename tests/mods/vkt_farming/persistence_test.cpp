// A farm saved mid-growth comes back as it was and goes on growing.
#include <memory>

#include "farming_fixture.h"

using namespace vk;

namespace {

// Runs two servers one after the other on the same directory: the first builds and saves a field,
// the second must find it unchanged and then let it grow. The fixture is used as a plain object so
// that one test can create it twice, which is why it needs an empty TestBody. field() gives both
// passes the same cell order, so the index i predicts each cell's contents.
class StoredFarm : public test::FarmingTest {
public:
  explicit StoredFarm(const std::string& dir) : FarmingTest({}, {}, dir) {}
  void TestBody() override {}
};

// A 3 by 3 field around a water source, wheat on the eight farmland cells.
std::vector<Pos> field() {
  std::vector<Pos> out;
  for (int x = -1; x <= 1; ++x)
    for (int z = -1; z <= 1; ++z)
      if (x != 0 || z != 0) out.push_back({x, 0, z});
  return out;
}

} // namespace

TEST(FarmPersistence, WetnessAndStagesSurviveAReloadAndGrowthGoesOn) {
  // Declared outside the inner block so that the files outlive the first server, which is
  // destroyed before the second one opens them.
  test::TempDir dir;
  {
    StoredFarm farm(dir.path());
    for (int x = -2; x <= 2; ++x)
      for (int z = -2; z <= 2; ++z) farm.set({x, -1, z}, "vkt_core:stone");
    farm.set({0, 0, 0}, "vkt_core:water_source");
    int i = 0;
    for (const Pos& p : field()) {
      farm.set(p, i % 2 ? "vkt_farming:soil_wet" : "vkt_farming:soil");
      farm.world().meta_for_write(p)->set_string("wet", std::to_string(i % 8));
      farm.set(p + Pos{0, 1, 0}, "vkt_farming:wheat_" + std::to_string(i % 7 + 1), 3);
      ++i;
    }
    ASSERT_TRUE(farm.ts.cmd("save")["ok"].get<bool>());
  }
  StoredFarm farm(dir.path());
  int i = 0;
  for (const Pos& p : field()) {
    EXPECT_EQ(farm.name_at(p), i % 2 ? "vkt_farming:soil_wet" : "vkt_farming:soil") << pos_to_string(p);
    EXPECT_EQ(farm.meta(p, "wet"), std::to_string(i % 8)) << pos_to_string(p);
    EXPECT_EQ(farm.world().get_node(p + Pos{0, 1, 0}),
              (Node{"vkt_farming:wheat_" + std::to_string(i % 7 + 1), farm.world().get_node(p + Pos{0, 1, 0}).param1, 3}));
    ++i;
  }
  farm.join({0, 2, 3});
  // A thousand seconds hold 40 intervals of 25 s. At 1 in 20 a crop is selected about twice on
  // average, so four of eight is a loose bound.
  farm.ts.step(1000, 1.0);
  int grown = 0;
  i = 0;
  for (const Pos& p : field()) {
    const std::string now = farm.name_at(p + Pos{0, 1, 0});
    grown += now != "vkt_farming:wheat_" + std::to_string(i % 7 + 1);
    EXPECT_EQ(farm.name_at(p), "vkt_farming:soil_wet") << pos_to_string(p); // the water keeps it hydrated
    ++i;
  }
  EXPECT_GE(grown, 4);
}
