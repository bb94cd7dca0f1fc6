// The llama: feeding, taming, riding by its owner, unseating at death, and
// right-clicks it ignores.
#include "engine/objects/entity_def.h"
#include "creature_fixture.h"
#include "mods/vkt_mobs/mob_death.h"

namespace vk::test {
namespace {

class Llama : public CreatureTest {
protected:
  Llama() {
    ground();
    // The llama follows hay and wheat but not the apple, which serves as the item it must refuse.
    // They are registered as plain craft items, enough to be held and counted.
    for (const char* food : {"vkt_farming:hay_block", "vkt_farming:wheat_item", "test:apple"}) {
      ItemDef d;
      d.name = food;
      ts.api().items().register_craftitem(d);
    }
    for (const char* p : {"ann", "bob"}) ts.cmd(std::string("join ") + p);
    ts.cmd("pos ann 2.5,0.5,0.5");
    ts.cmd("pos bob -1.5,0.5,0.5");
    llama = add("mobs_qd:llama", {0.5, 0.5, 0.5});
    ts.cmd("step 0.1"); // the first step writes the riding values
  }
  // The stack goes into the first main slot, the one wielded() is expected to read back. An empty
  // item text clears the hand.
  void hold(const std::string& who, const std::string& item) { ts.cmd("setstack " + who + " main 1 " + item); }
  std::string wielded(const std::string& who) {
    return ts.api().players().get(who)->wielded_item().to_string();
  }
  void click(const std::string& who) { ts.cmd("rightclickobj " + who + " " + std::to_string(llama)); }
  // An empty name means that nobody is riding, so tests can compare with "" instead of handling a
  // null driver.
  std::string rider() {
    ObjectPtr d = mob(llama).ref("driver");
    return d ? d->player_name() : "";
  }
  // Ownership is written straight into the mob, so the riding tests do not depend on feeding
  // working.
  void tame_for_ann() {
    Mob m = mob(llama);
    m.set("tamed", true);
    m.set("owner", "ann");
  }

  // The id is kept rather than a Mob, and each check looks the mob up again.
  uint64_t llama = 0;
};

TEST_F(Llama, TheFirstStepWritesItsRidingValues) {
  Mob m = mob(llama);
  // No step is run here, since the fixture's constructor has already made the first one.
  EXPECT_EQ(m.get("v2"), 0);
  EXPECT_EQ(m.get("max_speed_forward"), 4);
  EXPECT_EQ(m.get("max_speed_reverse"), 2);
  EXPECT_EQ(m.get("accel"), 4);
  EXPECT_EQ(m.get("terrain_type"), 3);
  EXPECT_EQ(m.get("driver_attach_at"), (Json{{"x", 0}, {"y", 4.17}, {"z", -1.5}}));
  EXPECT_EQ(m.get("driver_eye_offset"), (Json{{"x", 0}, {"y", 3}, {"z", 0}}));
  EXPECT_DOUBLE_EQ(m.get("driver_scale")["x"].get<double>(), 1.0 / 3);
  EXPECT_TRUE(own(llama).contains("v2")) << "kept in its own, saved record";
}

TEST_F(Llama, AHayBaleNeverTamesAnotherFollowItemTamesTheFeeder) {
  hold("ann", "vkt_farming:hay_block 5");
  // Three clicks take the stack from 5 to 2, which shows that the bales are accepted as food and
  // still leave the llama untamed and without an owner.
  for (int i = 0; i < 3; ++i) click("ann");
  EXPECT_EQ(wielded("ann"), "vkt_farming:hay_block 2") << "each click takes one bale";
  EXPECT_FALSE(mob(llama).flag("tamed"));
  EXPECT_EQ(mob(llama).text("owner"), "");

  hold("ann", "test:apple 3");
  click("ann");
  EXPECT_EQ(wielded("ann"), "test:apple 3") << "not a follow item";
  EXPECT_FALSE(mob(llama).flag("tamed"));

  hold("ann", "vkt_farming:wheat_item 3");
  // A single wheat, 3 down to 2, is enough to tame, and the feeder's name becomes the owner.
  click("ann");
  EXPECT_EQ(wielded("ann"), "vkt_farming:wheat_item 2");
  EXPECT_TRUE(mob(llama).flag("tamed"));
  EXPECT_EQ(mob(llama).text("owner"), "ann");
  EXPECT_EQ(rider(), "") << "feeding does not seat";
}

TEST_F(Llama, TheOwnerRidesATamedAdultWithAnEmptyHand) {
  tame_for_ann();
  // Bob's hand is emptied first, so he is refused for not being the owner and not for what he
  // holds.
  hold("bob", "");
  click("bob");
  EXPECT_EQ(rider(), "") << "not the owner";

  // Feeding comes before mounting: with wheat in hand the owner's click uses one item and leaves
  // the seat empty.
  hold("ann", "vkt_farming:wheat_item 3");
  click("ann");
  EXPECT_EQ(wielded("ann"), "vkt_farming:wheat_item 2") << "the owner with a follow item feeds it";
  EXPECT_EQ(rider(), "");

  hold("ann", "");
  click("ann");
  EXPECT_EQ(rider(), "ann");
  click("bob");
  EXPECT_EQ(rider(), "ann") << "another player's click changes nothing";
  ts.cmd("step 0.1");
  // The seat position is taken after a step with ann mounted, as the reference for where she is
  // set down.
  const Vec3d seat = ts.api().players().get("ann")->pos();
  click("ann");
  EXPECT_EQ(rider(), "");
  ts.cmd("step 0.2");
  const Vec3d off = ts.api().players().get("ann")->pos();
  EXPECT_FALSE(ts.api().objects().attached_to(*ts.api().players().get("ann")));
  // Getting off puts her about one node away along both x and z. The tolerance accepts 0.5 to 1.5
  // on each axis.
  EXPECT_NEAR(off.x - seat.x, 1, 0.5);
  EXPECT_NEAR(off.z - seat.z, 1, 0.5);

  // Ann is still the owner with an empty hand and the llama is still tame, so being a child is the
  // only thing that can refuse her.
  mob(llama).set("child", true);
  click("ann");
  EXPECT_EQ(rider(), "") << "a young llama carries nobody";
}

TEST_F(Llama, DyingWithARiderDropsLeatherAndUnseatsTheRider) {
  tame_for_ann();
  hold("ann", "");
  click("ann");
  ASSERT_EQ(rider(), "ann");
  Mob m = mob(llama);
  // Setting health to 0 does not run the death by itself here. The explicit check_for_death call
  // does, and it must report true.
  m.set("health", 0);
  EXPECT_EQ(check_for_death(m, "hit"), true);
  EXPECT_FALSE(alive(llama));
  // Leather may or may not drop: the loop accepts an empty list and the next check allows one
  // stack at most. The first 12 characters are exactly "mobs:leather", so a count after the name
  // does not matter.
  for (const std::string& d : dropped()) EXPECT_EQ(d.substr(0, 12), "mobs:leather") << d;
  EXPECT_LE(dropped().size(), 1u);
  ts.cmd("step 0.2");
  EXPECT_FALSE(ts.api().objects().attached_to(*ts.api().players().get("ann")));
}

TEST_F(Llama, ARightClickBySomethingElseIsIgnored) {
  uint64_t other = add("mobs_qd:squid", {1.5, 0.5, 0.5});
  const EntityDef* def = ts.api().objects().find_type("mobs_qd:llama");
  Entity& self = mob(llama).object;
  // The hook is called directly because click() goes through a named player. It gets a squid, then
  // no clicker at all, and must leave the llama untamed and unridden both times.
  def->on_rightclick(self, ts.api().objects().get(other).get());
  def->on_rightclick(self, nullptr);
  EXPECT_FALSE(mob(llama).flag("tamed"));
  EXPECT_EQ(rider(), "");
}

} // namespace
} // namespace vk::test
