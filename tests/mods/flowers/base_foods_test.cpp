// The contract of the three base foods with the eating routine: eaten on
// use with their hunger points, no saturation, no group food.
#include "engine/actions/actions.h"
#include "engine/core/clock.h"
#include "flowers_world.h"

using namespace vk;
using namespace vk::test;

namespace {

class BaseFoods : public FlowersWorld {
protected:
  BaseFoods() {
    server.engine().clock.set_wall_source([this] { return wall; });
  }
  std::string pmeta(const std::string& key) { return server.cmd("pmeta sam " + key)["value"].get<std::string>(); }
  double hunger() { return std::stod(pmeta("vkt_hunger:hunger")); }
  // Eats one of `food` with the hunger bar at `before`; answers the stack left.
  ItemStack eat(const std::string& food, int before) {
    wall += 10; // past the delay between meals
    server.cmd("pmeta sam vkt_hunger:hunger " + std::to_string(before));
    server.cmd("pmeta sam vkt_hunger:saturation 0");
    player->set_wielded_item(ItemStack(food, 3));
    EXPECT_EQ(server.api().actions().use(*player, PointedThing::nothing()), "");
    return player->wielded_item();
  }
  double wall = 1.8e9;
};

} // namespace

TEST_F(BaseFoods, EatenOnUseWithTheirPointsAndNoSaturation) {
  struct Row {
    const char* food;
    int before;
    double after;
  } rows[] = {
      {"farming:bread", 10, 15},
      {"flowers:mushroom_brown", 10, 11},
      {"flowers:mushroom_red", 10, 5},
      {"flowers:mushroom_red", 3, 0}, // never below 0
      {"farming:bread", 18, 20},      // capped at a full bar
  };
  for (const Row& r : rows) {
    const ItemDef& d = server.def(r.food);
    EXPECT_EQ(d.group("food"), 0) << r.food;
    EXPECT_TRUE(d.custom.find("_vkt_saturation") == d.custom.end()) << r.food;
    ItemStack left = eat(r.food, r.before);
    EXPECT_EQ(left.count(), 2) << r.food;
    EXPECT_DOUBLE_EQ(hunger(), r.after) << r.food << " from " << r.before;
    EXPECT_DOUBLE_EQ(std::stod(pmeta("vkt_hunger:saturation")), 0) << r.food;
  }
}
