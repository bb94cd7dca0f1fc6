// What the fire modules promise the blocks and the world, checked in the
// whole game: the two extended fire nodes, the ignite callers with the core
// bedrock's own hook, the lava override and the load order.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/item_stack.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"
#include "mods/module_list.h"
#include "mods/vkt_fire/vkt_fire_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Places and ignites nodes in an otherwise empty world and reads back the flames, the tool's wear
// and the protection reports. Ignition takes two steps: the clicked node's on_ignite hook goes
// first, and if it declines, set_fire tries the cell in front. This height puts bedrock where its
// hook answers with eternal fire, while bedrock near y 5 gets the ordinary kind. The remaining
// tests read the module list and its ordering rules, and check that protection holds for both fire
// families.
constexpr int kEndY = -27000;

class FireContract : public ::testing::Test {
protected:
  // Loads the two areas the tests write to, one around the origin and a small one around kEndY,
  // and joins the player who does the igniting. Protection reports are kept as "name position"
  // strings, so a test can compare both who and where.
  FireContract() {
    ts.cmd("emerge -16,-16,-16 31,31,31");
    ts.cmd("emerge 0," + std::to_string(kEndY - 2) + ",0 2," + std::to_string(kEndY + 2) + ",2");
    ts.cmd("join sam");
    ts.cmd("pos sam 0.5,1,0.5");
    world().set_protection_reporter([this](const Pos& p, const std::string& who) {
      violations.push_back(who + " " + pos_to_string(p));
    });
  }
  World& world() { return ts.api().world(); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  ObjectRef* sam() { return ts.api().players().get("sam").get(); }
  // Calls the item's on_place directly and returns the stack it leaves, so tests need not put the
  // item into the player's hand first.
  ItemStack place(const std::string& item, ItemStack stack, Pos under, Pos above) {
    return ts.def(item).on_place(std::move(stack), sam(), PointedThing::node(under, above));
  }
  // The singlenode generator leaves the world empty, so any fire found comes from the test itself.
  TestServer ts{{.settings = {{"mg_name", "singlenode"}, {"enable_fire", "true"}}}};
  std::vector<std::string> violations;
};

} // namespace

TEST_F(FireContract, TheTwoExtendedFireNodes) {
  for (const char* name : {kFire, kEternalFire}) {
    const ItemDef& d = ts.def(name);
    EXPECT_FALSE(d.walkable) << name;
    EXPECT_TRUE(d.buildable_to) << name;
    EXPECT_EQ(d.damage_per_second, 1) << name;
    EXPECT_EQ(d.light_source, 14) << name;
    EXPECT_EQ(d.group("fire"), 1) << name;
  }
  EXPECT_EQ(ts.def(kFire).description, "Fire");
  EXPECT_EQ(ts.def(kEternalFire).description, "Eternal Fire");
  // Removing the ordinary fire is all it takes to put it out.
  world().set_node({0, 5, 0}, Node{kFire});
  world().remove_node({0, 5, 0});
  EXPECT_EQ(at({0, 5, 0}), "air");
  // The timer must go with the node, or it would remain on a cell that is now air.
  EXPECT_FALSE(world().get_timer({0, 5, 0}).has_value());
}

TEST_F(FireContract, EndBedrockIgnitedFromAboveGivesEternalFireElsewhereOrdinaryFire) {
  const Pos end_bedrock{0, kEndY, 0};
  world().set_node(end_bedrock, Node{"vkt_core:bedrock"});
  ItemStack tool = place("vkt_fire:flint_and_steel", ItemStack("vkt_fire:flint_and_steel"), end_bedrock,
                         end_bedrock + Pos{0, 1, 0});
  // The hook took the ignition here, which is why the flame is the eternal one and not the one
  // set_fire lights.
  EXPECT_EQ(at(end_bedrock + Pos{0, 1, 0}), kEternalFire);
  EXPECT_EQ(tool.wear(), 1008);
  // From the side the hook declines and set_fire lights the cell in front.
  place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge"), end_bedrock, end_bedrock + Pos{1, 0, 0});
  EXPECT_EQ(at(end_bedrock + Pos{1, 0, 0}), kFire);
  // Removing the bedrock takes its eternal fire with it.
  world().remove_node(end_bedrock);
  EXPECT_EQ(at(end_bedrock + Pos{0, 1, 0}), "air");
  // Overworld bedrock: ordinary fire.
  world().set_node({0, 5, 0}, Node{"vkt_core:bedrock"});
  place("vkt_fire:flint_and_steel", ItemStack("vkt_fire:flint_and_steel"), {0, 5, 0}, {0, 6, 0});
  EXPECT_EQ(at({0, 6, 0}), kFire);
}

// The hook reports the protected flame cell and returns nothing; set_fire
// then reports the same cell again (the double report is intended).
TEST_F(FireContract, AProtectedFlameCellOverEndBedrockIsReportedTwiceAndStaysEmpty) {
  const Pos end_bedrock{0, kEndY, 0}, flame = end_bedrock + Pos{0, 1, 0};
  world().set_node(end_bedrock, Node{"vkt_core:bedrock"});
  // Only the flame cell is protected. The clicked bedrock is not, so the attempt gets as far as
  // the hook.
  world().set_protection_handler([flame](const Pos& p, const std::string&) { return p == flame; });
  ItemStack tool = place("vkt_fire:flint_and_steel", ItemStack("vkt_fire:flint_and_steel"), end_bedrock, flame);
  EXPECT_EQ(at(flame), "air");
  EXPECT_EQ(violations, (std::vector<std::string>{"sam " + pos_to_string(flame), "sam " + pos_to_string(flame)}));
  EXPECT_EQ(tool.wear(), 1008) << "the tool is worn all the same";
}

TEST_F(FireContract, AnIgniteHookThatHandlesTheIgnitionEndsIt) {
  int calls = 0;
  for (bool handled : {true, false}) {
    ItemDef d;
    // The leading colon follows the engine's naming rule for registering outside one's own module;
    // it is not part of the name, as the set_node calls below show.
    d.name = handled ? ":test:handles" : ":test:declines";
    // handled is captured by value because the hook runs after the loop variable is gone, while
    // calls is shared by both hooks.
    d.on_ignite = [&calls, handled](ObjectRef*, const PointedThing&) {
      ++calls;
      return handled;
    };
    ts.api().items().register_node(d);
  }
  world().set_node({0, 5, 0}, Node{"test:handles"});
  world().set_node({3, 5, 0}, Node{"test:declines"});
  place("vkt_fire:flint_and_steel", ItemStack("vkt_fire:flint_and_steel"), {0, 5, 0}, {0, 6, 0});
  place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge"), {3, 5, 0}, {3, 6, 0});
  // Each hook was asked once, so both igniters consult the clicked node before lighting anything.
  EXPECT_EQ(calls, 2);
  // A hook that returns true ends the ignition even though it placed no flame; the one that
  // returns false leaves the cell to set_fire.
  EXPECT_EQ(at({0, 6, 0}), "air");
  EXPECT_EQ(at({3, 6, 0}), kFire);
}

TEST_F(FireContract, TheCoreLavaSourceCarriesTheFireTimer) {
  const ItemDef& lava = ts.def(kLavaSource);
  EXPECT_TRUE(lava.on_construct && lava.on_timer);
  for (int i = 0; i < 8; ++i) {
    // Every second cell from x -8 to 6, so each lava source is a separate node with its own timer
    // and the test sees eight draws.
    const Pos p{i * 2 - 8, 5, 4};
    world().set_node(p, Node{kLavaSource});
    auto t = world().get_timer(p);
    ASSERT_TRUE(t.has_value());
    // The cast comparison accepts whole seconds only, so the allowed delays are 5, 6, 7, 8, 9 and
    // 10.
    EXPECT_TRUE(t->timeout >= 5 && t->timeout <= 10 && t->timeout == int(t->timeout)) << t->timeout;
  }
}

TEST(FireLoadOrder, TheFireModulesLoadAfterWhatTheyChangeAndBeforeTheNether) {
  std::vector<std::string> names;
  for (const auto& m : all_modules()) names.push_back(m.name);
  // Gives the position in the list, or the list's length for a name that is not there.
  auto index = [&names](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(index("default"), index("fire"));
  EXPECT_LT(index("vkt_core"), index("vkt_fire"));
  EXPECT_LT(index("vkt_fire"), index("vkt_autogroup"));
  const auto& rules = load_order_rules();
  // Looks for this exact pair; an order that merely follows from a chain of other rules does not
  // count.
  auto has = [&rules](const std::string& a, const std::string& b) {
    return std::any_of(rules.begin(), rules.end(), [&](const LoadOrderRule& r) { return r.first == a && r.then == b; });
  };
  EXPECT_TRUE(has("default", "fire"));
  EXPECT_TRUE(has("vkt_core", "vkt_fire"));
  // For vkt_nether only the rule is checked, not a position in the module list.
  EXPECT_TRUE(has("vkt_fire", "vkt_nether"));
}

// No igniter of either family puts a flame into a protected cell.
TEST_F(FireContract, NoIgniterOfEitherFamilyLightsAProtectedCell) {
  // Every cell is protected, the clicked one included, unlike the earlier test that closes only
  // the flame cell.
  world().set_protection_handler([](const Pos&, const std::string&) { return true; });
  world().set_node({0, 0, 2}, Node{"default:wood"});
  ts.cmd("setstack sam main 1 fire:flint_and_steel");
  ts.cmd("wield sam 1");
  // Cleared so that only messages caused by the next command are searched.
  ts.events.clear();
  EXPECT_EQ(ts.cmd("use sam 0,0,2 +y")["item"], "fire:flint_and_steel");
  bool told = false;
  // The empty defaults let events without these keys count as no match instead of raising an
  // error.
  for (const auto& e : ts.events) told |= e.value("event", "") == "chat" && e.value("message", "") == "This area is protected";
  EXPECT_TRUE(told);
  // Refused with the clicked cell protected, the tool takes no wear, whereas it is worn when only
  // the flame cell is closed.
  EXPECT_EQ(place("vkt_fire:flint_and_steel", ItemStack("vkt_fire:flint_and_steel"), {0, 0, 2}, {0, 1, 2}).wear(), 0);
  EXPECT_EQ(place("vkt_fire:fire_charge", ItemStack("vkt_fire:fire_charge", 4), {0, 0, 2}, {0, 1, 2}).count(), 4);
  EXPECT_EQ(violations.size(), 2u);
  // Searching by group finds the flames of either family in one pass, in a box that surrounds the
  // clicked wood on all sides.
  EXPECT_TRUE(world().find_nodes_in_area({-3, -3, -3}, {3, 3, 5}, {"group:fire", "group:igniter"}).positions.empty());
}
