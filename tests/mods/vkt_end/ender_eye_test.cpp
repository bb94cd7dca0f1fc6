// The eye of ender: the throw toward the nearest stronghold, the flight,
// stop and end of life, and the saved age.
#include <cmath>

#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "end_fixture.h"
#include "mods/vkt_structures/vkt_structures.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

using namespace vk;

namespace {

constexpr const char* kEye = "vkt_end:ender_eye";

class EnderEye : public test::EndTest {
public:
  using test::EndTest::EndTest;
  // Publishes the positions under the name "stronghold" in the order given, which the tie test
  // relies on. Call it before use(), since the throw picks its target from this list.
  void strongholds(std::vector<Pos> at) {
    auto list = std::make_shared<StructureList>();
    for (const Pos& p : at) list->push_back({p, true});
    ts.api().modules().table<VktStructures>("vkt_structures")->register_structures("stronghold", list);
  }
  // Calls the item's handler directly and returns the stack it leaves, without putting it in the
  // player's inventory. Starting from 2, a spent eye gives 1 and a kept one gives 2.
  std::optional<ItemStack> use(int count = 2) {
    return def(kEye).on_use(ItemStack(kEye, count), player.get(), PointedThing::nothing());
  }
  std::vector<ObjectPtr> objects_of(const std::string& type) {
    std::vector<ObjectPtr> out;
    // The search is centred on the player's present position, so after a move it looks around the
    // new place.
    for (const ObjectPtr& o : ts.api().objects().objects_in_radius(player->pos(), 100))
      if (!o->is_player() && o->type_name() == type) out.push_back(o);
    return out;
  }
  // Dropped items holding an eye.
  int dropped_eyes() {
    // Counts item entities, not the sizes of their stacks. The cast holds because the list was
    // filtered by the item entity's type name.
    int n = 0;
    for (const ObjectPtr& o : objects_of(kItemEntityName))
      n += item_entity::get_item(static_cast<Entity&>(*o)).name() == kEye;
    return n;
  }
};

class CreativeEnderEye : public EnderEye {
public:
  CreativeEnderEye() : EnderEye({{"creative_mode", "true"}}) {}
};

const Vec3d kOrigin{0, 1.5, 0}; // the player's eye height

} // namespace

TEST_F(EnderEye, WithoutAStrongholdItDropsInFrontOfThePlayer) {
  EXPECT_EQ(use()->count(), 1);
  EXPECT_EQ(dropped_eyes(), 1);
  EXPECT_TRUE(objects_of(kEye).empty());
}

TEST_F(CreativeEnderEye, WithoutAStrongholdNothingHappens) {
  EXPECT_EQ(use()->count(), 2);
  EXPECT_EQ(dropped_eyes(), 0);
}

TEST_F(EnderEye, OutsideTheOverworldItDropsEvenWithAStronghold) {
  strongholds({{20, 0, 0}});
  const auto* worlds = ts.api().modules().table<VktWorlds>("vkt_worlds");
  // The fixture loads the map around height 0, so the nether cells are loaded before the player is
  // moved there.
  const double nether_y = *worlds->layer_to_y(10, std::string("nether"));
  world().emerge_area({-16, int(nether_y) - 16, -16}, {15, int(nether_y) + 16, 15});
  player->set_pos({0, nether_y, 0});
  use();
  EXPECT_TRUE(objects_of(kEye).empty());
  EXPECT_EQ(dropped_eyes(), 1);
}

TEST_F(EnderEye, CloseByItFliesStraightAtTheStrongholdAtSpeedFour) {
  strongholds({{0, 10, 20}});
  EXPECT_EQ(use()->count(), 1);
  const auto eyes = objects_of(kEye);
  ASSERT_EQ(eyes.size(), 1u);
  const Vec3d v = eyes[0]->velocity();
  EXPECT_NEAR(v.length(), 4, 1e-9);
  // The way from the eye is (0, 8.5, 20) with a length of about 21.73, so speed 4 splits into
  // about 1.56 up and 3.68 along z.
  const Vec3d to = normalize(Vec3d{0, 10, 20} - kOrigin);
  EXPECT_NEAR(v.y, 4 * to.y, 1e-9);
  EXPECT_NEAR(v.z, 4 * to.z, 1e-9);
  EXPECT_EQ(eyes[0]->acceleration(), (Vec3d{0, 0, 0}));
}

TEST_F(EnderEye, FarAwayItRisesWhileSlowingDown) {
  // The first stronghold is the nearer one. It lies 40 below, yet the eye sets off upward, so only
  // the horizontal side is followed. After one second the speed would be 9 across and 7 up.
  strongholds({{-26, -40, 0}, {0, 0, 100}});
  use();
  const auto eyes = objects_of(kEye);
  ASSERT_EQ(eyes.size(), 1u);
  EXPECT_EQ(eyes[0]->velocity(), (Vec3d{-12, 3, 0}));
  EXPECT_EQ(eyes[0]->acceleration(), (Vec3d{3, 4, 0}));
}

TEST_F(EnderEye, OnATieTheFirstListedStrongholdWins) {
  // Both lie 20 away. Heading for the first gives a z speed of about 3.99, heading for the second
  // would give 0.
  strongholds({{0, 0, 20}, {20, 0, 0}});
  use();
  const auto eyes = objects_of(kEye);
  ASSERT_EQ(eyes.size(), 1u);
  EXPECT_GT(eyes[0]->velocity().z, 3);
}

TEST_F(EnderEye, StopsAtTwoSecondsAndEndsAtThree) {
  strongholds({{0, 0, 20}});
  use();
  ObjectPtr eye = objects_of(kEye).at(0);
  // The extra 0.05 carries the age past the two-second mark even if the summed steps fall a hair
  // short; the next second then ends at 3.05.
  ts.step(2.05, 0.05);
  EXPECT_EQ(static_cast<Entity&>(*eye).field("_phase"), 1);
  EXPECT_EQ(eye->velocity().z, 0);
  EXPECT_EQ(eye->acceleration(), (Vec3d{0, -3, 0}));
  ts.step(1.0, 0.05);
  EXPECT_TRUE(eye->removed());
}

TEST_F(EnderEye, AtTheEndItShattersOneInFiveTimes) {
  strongholds({{0, 0, 20}});
  int items = 0;
  constexpr int kThrows = 200;
  for (int i = 0; i < kThrows; ++i) {
    // Starting at age 2.99 skips the flight, and a tenth of a second then passes the end. Over 200
    // eyes about 160 should leave an item, and roughly 144 to 176 are accepted.
    ObjectPtr eye = ts.api().objects().add_entity(kOrigin, kEye, "2.99");
    ASSERT_TRUE(eye);
    const int before = dropped_eyes();
    ts.step(0.1, 0.05);
    EXPECT_TRUE(eye->removed());
    items += dropped_eyes() - before;
    // Clearing the drops makes each round start from none, so the difference is this eye's own
    // item.
    for (const ObjectPtr& o : objects_of(kItemEntityName)) ts.api().objects().remove(o);
  }
  EXPECT_NEAR(double(items) / kThrows, 0.8, 0.08);
}

TEST_F(CreativeEnderEye, AlwaysShattersInCreativeWorlds) {
  ObjectPtr eye = ts.api().objects().add_entity(kOrigin, kEye, "2.99");
  // Outside creative mode this one eye would leave an item about four times in five.
  ts.step(0.1, 0.05);
  EXPECT_TRUE(eye->removed());
  EXPECT_EQ(dropped_eyes(), 0);
}

TEST_F(EnderEye, TheSavedAgeComesBackWithItsPhase) {
  struct Case {
    const char* saved;
    double age;
    int phase;
  };
  // The phase is worked out from the age: 2.5 is past the stop at two seconds, 1.25 is not. Text
  // that is not a finite number of at least zero starts a new life at 0.
  const Case cases[] = {{"2.5", 2.5, 1}, {"1.25", 1.25, 0}, {"nan", 0, 0}, {"-5", 0, 0},
                        {"inf", 0, 0},   {"", 0, 0},        {"x", 0, 0}};
  for (const Case& c : cases) {
    ObjectPtr eye = ts.api().objects().add_entity(kOrigin, kEye, c.saved);
    ASSERT_TRUE(eye) << c.saved;
    Entity& e = static_cast<Entity&>(*eye);
    EXPECT_EQ(e.field("_age"), c.age) << c.saved;
    EXPECT_EQ(e.field("_phase"), c.phase) << c.saved;
    EXPECT_EQ(e.def().get_staticdata(e), c.age == 0 ? "0" : c.saved) << c.saved;
    ts.api().objects().remove(eye);
  }
  // An eye of age 2.5 keeps its motion (no second stop) and ends half a second later.
  ObjectPtr eye = ts.api().objects().add_entity(kOrigin, kEye, "2.5");
  // The stop would set this speed to zero, so finding it unchanged shows that the stop did not run
  // again. The age goes to 2.9, still alive, and then to 3.1.
  eye->set_velocity({0, 1, 0});
  ts.step(0.4, 0.05);
  EXPECT_FALSE(eye->removed());
  EXPECT_EQ(eye->velocity().y, 1);
  ts.step(0.2, 0.05);
  EXPECT_TRUE(eye->removed());
}

TEST_F(EnderEye, Definitions) {
  const ItemDef& item = def(kEye);
  EXPECT_EQ(item.description, "Eye of Ender");
  EXPECT_NE(item.field<std::string>("_doc_items_longdesc", "").find('\n'), std::string::npos);
  EXPECT_NE(item.field<std::string>("_doc_items_usagehelp", "").find('\n'), std::string::npos);
  ObjectPtr eye = ts.api().objects().add_entity(kOrigin, kEye);
  ASSERT_TRUE(eye);
  EXPECT_FALSE(eye->properties().physical);
  EXPECT_FALSE(eye->properties().pointable);
  EXPECT_EQ(eye->properties().visual_size, (Vec3d{1.5, 1.5, 1}));
}
