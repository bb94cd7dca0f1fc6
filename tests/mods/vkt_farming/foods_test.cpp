// The foods as the hunger module eats them, and the carrot and potato that
// plant where they can and are eaten elsewhere.
#include "engine/core/clock.h"
#include "farming_fixture.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"

using namespace vk;

namespace {

class Foods : public test::FarmingTest {
public:
  Foods() {
    // Each reading moves the time on by 10 seconds, so one meal never blocks the next. The
    // function keeps using wall, which has its starting value before this body runs.
    ts.engine().clock.set_wall_source([this] { return wall += 10; }); // past the two-second gate every time
    hunger = find_vkt_hunger(ts.api());
  }
  double wall = 1.8e9;
  VktHunger* hunger = nullptr;
};

} // namespace

TEST_F(Foods, PointsSaturationAndGroups) {
  struct Row {
    const char* name;
    double points, saturation;
    int food;
    int stack_max;
    const char* leaves;
  };
  // The group "eatable" repeats the points as a whole number. Soup is the odd row: it does not
  // stack, has food group 3 and leaves its bowl.
  const Row rows[] = {
      {"vkt_farming:bread", 5, 6.0, 2, 64, ""},
      {"vkt_farming:cookie", 2, 0.4, 2, 64, ""},
      {"vkt_farming:carrot_item", 3, 3.6, 2, 64, ""},
      {"vkt_farming:carrot_item_gold", 6, 14.4, 2, 64, ""},
      {"vkt_farming:potato_item", 1, 0.6, 2, 64, ""},
      {"vkt_farming:potato_item_baked", 5, 6.0, 2, 64, ""},
      {"vkt_farming:potato_item_poison", 2, 1.2, 2, 64, ""},
      {"vkt_farming:beetroot_item", 1, 1.2, 2, 64, ""},
      {"vkt_farming:beetroot_soup", 6, 7.2, 3, 1, "vkt_core:bowl"},
      {"vkt_farming:melon_item", 2, 1.2, 2, 64, ""},
      {"vkt_farming:pumpkin_pie", 8, 4.8, 2, 64, ""},
  };
  Player& sam = join();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ItemDef& d = ts.def(r.name);
    EXPECT_EQ(d.group("food"), r.food);
    EXPECT_EQ(d.group("eatable"), int(r.points));
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_saturation", 0), r.saturation);
    EXPECT_EQ(d.stack_max, r.stack_max);
    ASSERT_TRUE(d.on_secondary_use && d.on_place);
    // Both values are reset for each food so that the gain can be read off directly: from 4, bread
    // gives 9 and pumpkin pie 12.
    hunger->set_hunger(&sam, 4);
    hunger->set_saturation(&sam, 0);
    // One item is eaten, so the stack comes back empty, or as the bowl for soup.
    const ItemStack after = d.on_secondary_use(ItemStack(r.name), &sam, PointedThing::nothing());
    EXPECT_EQ(hunger->get_hunger(&sam), 4 + r.points);
    EXPECT_EQ(after.to_string(), r.leaves);
    // At a plain block the place operation eats too.
    hunger->set_hunger(&sam, 4);
    set({0, 0, 0}, "vkt_core:stone");
    place(sam, ItemStack(r.name, r.stack_max), {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(hunger->get_hunger(&sam), 4 + r.points);
  }
  // Without a secondary use, these items cannot be eaten by a click into the air.
  for (const char* plain : {"vkt_farming:wheat_item", "vkt_farming:wheat_seeds", "vkt_farming:beetroot_seeds"}) {
    EXPECT_FALSE(ts.def(plain).on_secondary_use) << plain;
    EXPECT_EQ(ts.def(plain).group("craftitem"), 1) << plain;
  }
  EXPECT_EQ(ts.def("vkt_farming:carrot_item_gold").group("brewitem"), 1);
}

TEST_F(Foods, CarrotsAndPotatoesPlantOnFarmlandElseAreEaten) {
  Player& sam = join();
  for (const auto& [item, stage, points] : {std::tuple{"vkt_farming:carrot_item", "vkt_farming:carrot_1", 3},
                                            std::tuple{"vkt_farming:potato_item", "vkt_farming:potato_1", 1}}) {
    SCOPED_TRACE(item);
    hunger->set_hunger(&sam, 4);
    set({0, 0, 0}, "vkt_farming:soil");
    set({0, 1, 0}, "air");
    // Planting and eating both take one item, so the count of 4 cannot tell them apart. The node
    // above and the hunger value do.
    EXPECT_EQ(place(sam, ItemStack(item, 5), {0, 0, 0}, {0, 1, 0}).count(), 4);
    EXPECT_EQ(name_at({0, 1, 0}), stage);
    EXPECT_EQ(hunger->get_hunger(&sam), 4); // planted, not eaten
    // Farmland under a slab: eaten.
    set({0, 1, 0}, "stand_in:slab");
    // The slab fills the cell where the plant would go, so the click falls through to eating.
    // Hunger is still 4 from the planting, so a carrot brings it to 7 and a potato to 5.
    EXPECT_EQ(place(sam, ItemStack(item, 5), {0, 0, 0}, {0, 1, 0}).count(), 4);
    EXPECT_EQ(hunger->get_hunger(&sam), 4 + points);
    EXPECT_EQ(name_at({0, 1, 0}), "stand_in:slab");
  }
}
