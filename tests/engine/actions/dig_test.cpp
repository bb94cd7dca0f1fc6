// The road of a dig: checks, tool wear, drops into the main list, the
// removal, after-dig and the dig callbacks, in that order.
#include "engine/map/node_meta.h"
#include "engine/objects/item_entity.h"
#include "actions_fixture.h"

using namespace vk;

namespace {

using DigRoad = test::ActionsTest;

TEST_F(DigRoad, RunsGuardDropsAfterDigAndCallbacksInOrder) {
  std::vector<std::string> order;
  // Set so that after_dig_node can show it still gets the old metadata when the node is already
  // gone.
  world.meta_for_write({1, 0, 0})->set_string("owner", "alice");
  def("t:stone").can_dig = [&](Pos, ObjectRef* p) {
    order.push_back("guard:" + p->player_name());
    return true;
  };
  def("t:stone").after_dig_node = [&](Pos pos, const Node& old, const NodeMeta& meta, ObjectRef*) {
    // Reads the cell again to prove that the removal came first: the old node is t:stone, but the
    // world already says air.
    order.push_back("after:" + old.name + ":" + meta.get_string("owner") + ":" + world.get_node(pos).name);
  };
  e.actions.register_on_dignode([&](Pos, const Node& old, ObjectRef*) { order.push_back("cb1:" + old.name); });
  e.actions.register_on_dignode([&](Pos, const Node&, ObjectRef* d) {
    // The pick holds slot 0, so the drop lands in slot 1. Finding it there shows that drops are
    // handed out before the dig callbacks run.
    order.push_back("cb2:" + main().get(1).to_string() + ":" + d->player_name());
  });
  main().set(0, ItemStack("t:pick"));
  DigOutcome r = e.actions.dig(*alice, {1, 0, 0});
  ASSERT_TRUE(r.dug) << r.error;
  // The pick's time for rating 3, the rating stone has.
  EXPECT_DOUBLE_EQ(r.time, 1.5);
  EXPECT_EQ(name_at({1, 0, 0}), "air");
  EXPECT_EQ(order, (std::vector<std::string>{"guard:alice", "after:t:stone:alice:air", "cb1:t:stone",
                                             "cb2:t:cobble:alice"}));
  EXPECT_TRUE(server.log.contains("alice digs t:stone at (1,0,0)"));
}

TEST_F(DigRoad, GuardAndProtectionRefuseAndKeepTheNode) {
  main().set(0, ItemStack("t:pick"));
  def("t:stone").can_dig = [](Pos, ObjectRef*) { return false; };
  Json refused = server.cmd("dig alice 1,0,0");
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused["error"].get<std::string>().find("dig guard"), std::string::npos);
  // Takes the guard away, so that the next refusal can only come from protection.
  def("t:stone").can_dig = nullptr;
  std::vector<std::string> violations;
  // Only cells with x = 1 are protected against alice, which leaves -1,0,0 free for the successful
  // dig at the end.
  world.set_protection_handler([](const Pos& p, const std::string& who) { return p.x == 1 && who == "alice"; });
  world.set_protection_reporter([&](const Pos& p, const std::string& who) { violations.push_back(who + pos_to_string(p)); });
  Json prot = server.cmd("dig alice 1,0,0");
  EXPECT_EQ(prot["ok"], false);
  EXPECT_NE(prot["error"].get<std::string>().find("protected"), std::string::npos);
  // One refused dig makes exactly one report.
  EXPECT_EQ(violations, std::vector<std::string>{"alice(1,0,0)"});
  EXPECT_EQ(name_at({1, 0, 0}), "t:stone");
  // Neither refusal handed out a drop.
  EXPECT_EQ(main().get(1).to_string(), "");
  Json ok = server.cmd("dig alice -1,0,0");
  EXPECT_EQ(ok["ok"], true) << ok;
  EXPECT_EQ(ok["dug"], true);
}

TEST_F(DigRoad, LeftoversLieAtTheNodeWhenTheMainListIsFull) {
  // Every slot holds a full stack of the very item that will drop, so it can neither take a free
  // slot nor join a stack.
  for (int i = 0; i < main().size(); ++i) main().set(i, ItemStack("t:dirt", 99));
  world.set_node({0, 1, 1}, Node{"t:dirt"}); // dug with the hand
  ASSERT_TRUE(e.actions.dig(*alice, {0, 1, 1}).dug);
  auto objects = e.entities.objects_in_radius({0, 1, 1}, 1.5);
  ASSERT_FALSE(objects.empty());
  // Alice stands 1 away from the node, inside the radius of 1.5, so the search can find more than
  // the drop. The cast gives null for an object that is not an Entity.
  auto* dropped = dynamic_cast<Entity*>(objects.back().get());
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(item_entity::get_item(*dropped).to_string(), "t:dirt");
}

TEST_F(DigRoad, CreativeDiggersGetOnlyWhatTheyLack) {
  e.settings.set("creative_mode", "true");
  main().set(0, ItemStack("t:pick"));
  ASSERT_TRUE(e.actions.dig(*alice, {1, 0, 0}).dug);
  ASSERT_TRUE(e.actions.dig(*alice, {-1, 0, 0}).dug);
  // The first dig gives one cobble. The second gives none, as she already has it, so the count
  // stays 1 and slot 2 stays empty.
  EXPECT_EQ(main().get(1).to_string(), "t:cobble");
  EXPECT_EQ(main().get(2).to_string(), "");
  EXPECT_EQ(main().get(0).wear(), 0); // no wear in creative play
}

TEST_F(DigRoad, ToolsWearAndBreak) {
  main().set(0, ItemStack("t:pick"));
  ASSERT_TRUE(e.actions.dig(*alice, {1, 0, 0}).dug);
  EXPECT_EQ(main().get(0).wear(), 32767); // 65535 / 2 uses, truncated
  ASSERT_TRUE(e.actions.dig(*alice, {-1, 0, 0}).dug);
  EXPECT_EQ(main().get(0).wear(), 65534);
  // A third use would bring the wear to 65534 + 32767 = 98301, past the limit of 65535, so the
  // pick breaks. The node is still dug and its drop still counts.
  ASSERT_TRUE(e.actions.dig(*alice, {0, 0, 1}).dug);
  // The slot the pick left may be empty or hold another item; both are accepted.
  EXPECT_TRUE(main().get(0).empty() || main().get(0).name() != "t:pick") << main().get(0).to_string();
  EXPECT_TRUE(contains_item(main(), ItemStack("t:cobble", 3)));
}

TEST_F(DigRoad, OnDigReplacesTheDefaultAndADiggerlessDigRuns) {
  int own = 0;
  // The comma counts the call and then answers false, which dig() reports as not dug. The default
  // removal is skipped, so the dirt stays.
  def("t:dirt").on_dig = [&](Pos, const Node&, ObjectRef*) { return ++own, false; };
  world.set_node({0, 1, 1}, Node{"t:dirt"});
  EXPECT_FALSE(e.actions.dig(*alice, {0, 1, 1}).dug);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(name_at({0, 1, 1}), "t:dirt");
  std::vector<ItemStack> handed;
  // Replaces the handing out of drops, so the test catches them even though there is no digger
  // whose list could take them.
  e.node_drops.set([&](Pos, std::vector<ItemStack> d, ObjectRef* digger) {
    EXPECT_EQ(digger, nullptr);
    handed = d;
  });
  // Calls the default dig directly with no player, so every step on this road has to cope with a
  // null digger.
  EXPECT_TRUE(e.actions.node_dig({2, 0, 2}, world.get_node({2, 0, 2}), nullptr));
  EXPECT_EQ(name_at({2, 0, 2}), "air");
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].name(), "t:cobble");
}

TEST_F(DigRoad, AttachedNodesAboveDropWhenTheirSupportIsDug) {
  // Grass is in the attached_node group and stands on the stone that is dug next, so it must go
  // with its support.
  world.set_node({1, 1, 0}, Node{"t:grass"});
  main().set(0, ItemStack("t:pick"));
  ASSERT_TRUE(e.actions.dig(*alice, {1, 0, 0}).dug);
  EXPECT_EQ(name_at({1, 1, 0}), "air");
}

} // namespace

namespace {

TEST_F(DigRoad, PunchRunsTheNodesOperationThenTheCallbacksAndUseReplacesIt) {
  std::vector<std::string> order;
  def("t:stone").on_punch = [&](Pos p, const Node& n, ObjectRef* who, const PointedThing& pt) {
    order.push_back("node:" + n.name + pos_to_string(p) + who->player_name() + pos_to_string(pt.above));
  };
  e.actions.register_on_punchnode([&](Pos, const Node&, ObjectRef*, const PointedThing&) { order.push_back("cb"); });
  EXPECT_EQ(server.cmd("punch alice 1,0,0")["ok"], true);
  // No face was named in the command, and the pointed cell above came out as the one on top,
  // (1,1,0).
  EXPECT_EQ(order, (std::vector<std::string>{"node:t:stone(1,0,0)alice(1,1,0)", "cb"}));
  int used = 0;
  // Set on the registered item, before alice is given the pick. Returning nullopt leaves her stack
  // as it is.
  def("t:pick").on_use = [&](ItemStack s, ObjectRef*, const PointedThing& pt) -> std::optional<ItemStack> {
    used += pt.under == Pos{1, 0, 0};
    return std::nullopt;
  };
  main().set(0, ItemStack("t:pick"));
  EXPECT_EQ(server.cmd("use alice 1,0,0 +y")["ok"], true);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(order.size(), 2u); // the use operation took the place of the punch
  EXPECT_EQ(name_at({1, 0, 0}), "t:stone");
}

} // namespace
