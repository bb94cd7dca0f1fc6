/*
 * Drives the flint and steel and the fire charge through their place operations and checks where
 * fire appears, what a use costs and which cell protection is asked about. Each call takes a
 * pointed node and the cell in front of it, and hands back the resulting stack, so wear adds up
 * only when a test feeds that stack into the next call. The remaining evidence is the node in the
 * front cell, the recorded violations and right clicks, and the server's sound events.
 */
#include "vkt_fire_fixture.h"

#include "engine/content/item_stack.h"

using namespace vk;
using namespace vk::test;

namespace {

// The registered callbacks capture this fixture and write to its counters, so they may run only
// while it is alive.
class Igniters : public VktFireTest {
protected:
  explicit Igniters(TestServerOptions options = vkt_fire_options()) : VktFireTest(std::move(options)) {
    ItemDef chest;
    // The leading colon is not part of the name: the tests place this node as test:chest.
    chest.name = ":test:chest";
    // Gives the stack back untouched, so a wear of 0 afterwards shows that the igniter itself did
    // nothing.
    chest.on_rightclick = [this](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
      ++clicks;
      return stack;
    };
    ts.api().items().register_node(chest);
    world().set_protection_reporter([this](const Pos& p, const std::string& who) {
      violations.push_back(who + " " + pos_to_string(p));
    });
  }
  // Protects exactly one cell, against everyone. A second call replaces the handler, so the
  // earlier cell becomes free again.
  void protect(Pos cell) {
    world().set_protection_handler([cell](const Pos& p, const std::string&) { return p == cell; });
  }
  // Looked up anew for each use; the caller does not own the pointer.
  ObjectRef* sam() { return ts.api().players().get("sam").get(); }
  // The item's place operation on the pointed node's face toward `above`.
  ItemStack place(const std::string& item, const ItemStack& stack, Pos under, Pos above) {
    return ts.def(item).on_place(stack, sam(), PointedThing::node(under, above));
  }
  // The default stack is an unused tool, so the wear that comes back is the cost of this one
  // strike.
  ItemStack strike(Pos under, Pos above, ItemStack stack = ItemStack("vkt_fire:flint_and_steel")) {
    return place("vkt_fire:flint_and_steel", stack, under, above);
  }
  int clicks = 0;
  std::vector<std::string> violations;
};

class CreativeIgniters : public Igniters {
protected:
  CreativeIgniters() : Igniters(vkt_fire_options({{"creative_mode", "true"}})) {}
};

} // namespace

TEST_F(Igniters, ItemsAndRecipes) {
  const ItemDef& flint = ts.def("vkt_fire:flint_and_steel");
  EXPECT_EQ(flint.type, ItemType::tool);
  EXPECT_EQ(flint.description, "Flint and Steel");
  EXPECT_EQ(flint.inventory_image, "vkt_fire_flint_and_steel.png");
  EXPECT_EQ(flint.stack_max, 1);
  EXPECT_EQ(flint.group("tool"), 1);
  EXPECT_FALSE(flint.liquids_pointable);
  const ItemDef& charge = ts.def("vkt_fire:fire_charge");
  EXPECT_EQ(charge.type, ItemType::craft);
  EXPECT_EQ(charge.description, "Fire Charge");
  EXPECT_EQ(charge.inventory_image, "vkt_fire_fire_charge.png");
  EXPECT_EQ(charge.stack_max, 64);
  EXPECT_FALSE(charge.liquids_pointable);
  for (const ItemDef* d : {&flint, &charge}) {
    EXPECT_FALSE(d->field<std::string>("_doc_items_longdesc", "").empty()) << d->name;
    EXPECT_FALSE(d->field<std::string>("_doc_items_usagehelp", "").empty()) << d->name;
  }
}

// Where one strike puts fire, by the pointed node and the clicked face.
TEST_F(Igniters, FlintAndSteelOnEachKindOfNode) {
  struct Row {
    const char* pointed;
    int y;
    Pos face; // from the pointed node to the cell in front
    const char* in_front_after;
  };
  // The face matters as much as the block. On top of netherrack the ignite hook makes eternal
  // fire; from the side the hook returns false and ordinary fire starts at (1,5,0), which has air
  // below it. End bedrock has no such hook here: its top turns eternal because of what the fire
  // stands on.
  const std::vector<Row> rows = {
      {"vkt_nether:netherrack", 5, {0, 1, 0}, kEternalFire},
      {"vkt_nether:magma", 5, {0, 1, 0}, kEternalFire},
      {"vkt_nether:netherrack", 5, {1, 0, 0}, kFire},
      {"vkt_core:bedrock", kEndY, {0, 1, 0}, kEternalFire},
      {"vkt_core:bedrock", kEndY, {1, 0, 0}, kFire},
      {"vkt_core:bedrock", 5, {0, 1, 0}, kFire},
      {"vkt_core:stone", 5, {0, 1, 0}, kFire},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.pointed) + " at " + std::to_string(r.y) + " face " + pos_to_string(r.face));
    // Reaches to x 2 because a side strike puts its fire at x 1.
    ts.cmd("emerge 0," + std::to_string(r.y - 2) + ",0 2," + std::to_string(r.y + 2) + ",0");
    const Pos under{0, r.y, 0};
    set(under, r.pointed);
    ts.events.clear();
    EXPECT_EQ(strike(under, under + r.face).wear(), 1008);
    EXPECT_EQ(at(under + r.face), r.in_front_after);
    auto s = sounds("fire_flint_and_steel");
    if (r.y == 5) { // sam hears only what is near
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0]["gain"], 0.5);
      EXPECT_EQ(s[0]["max_hear_distance"], 8);
      // The sound comes from the lit cell, not from the pointed node: a strike on top of (0,5,0)
      // is heard at (0,6,0).
      EXPECT_EQ(s[0]["pos"], Json::array({under.x + r.face.x, r.y + r.face.y, r.face.z}));
    }
    set(under + r.face, "air");
    set(under, "air");
  }
}

TEST_F(Igniters, ARightClickComesFirstUnlessTheUserSneaks) {
  set({0, 5, 0}, "test:chest");
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(at({0, 6, 0}), "air");
  ts.cmd("controls sam sneak=1");
  // Sneaking skips the chest's right click, so the same strike now costs wear and lights the cell,
  // while clicks stays at 1.
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 1008);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(at({0, 6, 0}), kFire);
}

TEST_F(Igniters, AProtectedPointedNodeChangesNothingAProtectedFrontCellStillCosts) {
  set({0, 5, 0}, "vkt_core:stone");
  protect({0, 5, 0});
  // A refusal at the pointed node comes before any cost: no wear, and below no charge used.
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 0);
  ItemStack charges("vkt_fire:fire_charge", 5);
  EXPECT_EQ(place("vkt_fire:fire_charge", charges, {0, 5, 0}, {0, 6, 0}).count(), 5);
  // One report for each of the two uses, both naming the pointed node.
  EXPECT_EQ(violations, (std::vector<std::string>{"sam (0,5,0)", "sam (0,5,0)"}));
  EXPECT_EQ(at({0, 6, 0}), "air");

  violations.clear();
  protect({0, 6, 0});
  // Here the pointed node is free and the front cell refuses. No fire appears, yet the use is paid
  // for: 1008 wear, and one of the five charges.
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 1008);
  EXPECT_EQ(place("vkt_fire:fire_charge", charges, {0, 5, 0}, {0, 6, 0}).count(), 4);
  EXPECT_EQ(violations, (std::vector<std::string>{"sam (0,6,0)", "sam (0,6,0)"}));
  EXPECT_EQ(at({0, 6, 0}), "air");
}

TEST_F(Igniters, AFaceWithoutAirInFrontLightsNothingButCosts) {
  set({0, 5, 0}, "vkt_core:stone");
  set({0, 6, 0}, "vkt_core:stone");
  // The cost does not depend on whether anything was lit; stone in front is charged like a
  // successful use.
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 1008);
  EXPECT_EQ(place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge", 2), {0, 5, 0}, {0, 6, 0}).count(), 1);
  EXPECT_EQ(at({0, 6, 0}), "vkt_core:stone");
}

TEST_F(Igniters, TheSixtySixthStrikeBreaksItWithTheBreakSoundAtTheUser) {
  set({0, 5, 0}, "vkt_core:stone");
  set({0, 6, 0}, "vkt_core:stone");
  ItemStack tool("vkt_fire:flint_and_steel");
  // With stone in front no strike changes the scene, so the same call can be repeated while the
  // returned tool gathers wear.
  for (int i = 0; i < 65; ++i) tool = strike({0, 5, 0}, {0, 6, 0}, tool);
  // 65 strikes make 65520 and leave the tool whole; one more would make 66528, and that is where
  // it breaks.
  EXPECT_EQ(tool.wear(), 65 * 1008);
  EXPECT_TRUE(sounds("default_tool_breaks").empty());
  EXPECT_TRUE(strike({0, 5, 0}, {0, 6, 0}, tool).empty());
  auto s = sounds("default_tool_breaks");
  ASSERT_EQ(s.size(), 1u);
  // This is where the fixture put sam, not the struck cell.
  EXPECT_EQ(s[0]["pos"], Json::array({0.5, 1, 0.5}));
}

TEST_F(Igniters, TheFireChargeIsUsedUpAndCallsTheIgniteHookFirst) {
  set({0, 5, 0}, "vkt_nether:magma");
  ItemStack left = place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge", 3), {0, 5, 0}, {0, 6, 0});
  EXPECT_EQ(left.count(), 2);
  // Ordinary fire would stand here if the charge ignored the magma's hook.
  EXPECT_EQ(at({0, 6, 0}), kEternalFire);
  EXPECT_TRUE(sounds("fire_flint_and_steel").empty());
  // From the side the hook declines, so the charge lights ordinary fire instead, and using the
  // last charge leaves an empty stack.
  EXPECT_TRUE(place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge", 1), {0, 5, 0}, {1, 5, 0}).empty());
  EXPECT_EQ(at({1, 5, 0}), kFire);
}

TEST_F(CreativeIgniters, CreativeModeKeepsBothItems) {
  set({0, 5, 0}, "vkt_core:stone");
  EXPECT_EQ(strike({0, 5, 0}, {0, 6, 0}).wear(), 0);
  set({0, 6, 0}, "air");
  // The strike's fire was cleared first, so the fire found at the end is the charge's own.
  EXPECT_EQ(place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge", 3), {0, 5, 0}, {0, 6, 0}).count(), 3);
  EXPECT_EQ(at({0, 6, 0}), kFire);
}

TEST_F(Igniters, SetFireWithoutAPlayerUsesTheEmptyName) {
  std::vector<std::string> asked;
  // Returning false permits everything; the handler is there to record the name it is asked about.
  world().set_protection_handler([&asked](const Pos&, const std::string& who) {
    asked.push_back(who);
    return false;
  });
  fire().set_fire(PointedThing::node({0, 5, 0}, {0, 6, 0}), nullptr);
  // A null player still goes through the protection check, once, under the empty name.
  EXPECT_EQ(asked, std::vector<std::string>{""});
  EXPECT_EQ(at({0, 6, 0}), kFire);
}
