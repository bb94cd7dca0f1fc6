// Creative rules: who plays creative, the creative hand, placement that uses
// nothing up and drops that only fill gaps in the main list.
#include <gtest/gtest.h>

#include "engine/content/digging.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/objects/item_entity.h"
#include "mods/creative/creative_table.h"
#include "mods/inventory_plus/inventory_plus_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

// Without arguments the world has creative_mode unset, so creative play comes from the privilege
// alone. The options are complete before the server starts, which matters because the creative
// flag is read once.
TestServerOptions with_creative(std::vector<std::pair<std::string, std::string>> settings = {}) {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"crafting", "creative"};
  o.settings = std::move(settings);
  o.settings.push_back({"mg_name", "singlenode"});
  return o;
}

ItemDef node(const std::string& name, Groups groups, DropSpec drop = {}) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.groups = std::move(groups);
  d.drop = std::move(drop);
  return d;
}

// A small floor of test:stone with alice standing on it, in a world where she starts without the
// privilege; tests call grant() when they need a creative player. The constructor takes the
// options so that a derived fixture can start the same scene with other settings.
class Creative : public ::testing::Test {
protected:
  explicit Creative(TestServerOptions options = with_creative()) : s(std::move(options)) {}

  void SetUp() override {
    auto& items = s.engine().items;
    // test:stone and test:ore drop something other than themselves, and the ore drops two, so the
    // tests can tell the drop from the dug node and check how a stack larger than one is treated.
    items.register_node(node("test:stone", {{"dig_immediate", 3}}, DropSpec::of("test:cobble")));
    items.register_node(node("test:cobble", {{"cracky", 3}}));
    items.register_node(node("test:ore", {{"dig_immediate", 3}}, DropSpec::of("test:lump 2")));
    ItemDef lump;
    lump.name = "test:lump";
    items.register_craftitem(lump);
    World& world = s.engine().world;
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    for (int x = -3; x <= 3; ++x)
      for (int z = -3; z <= 3; ++z) world.set_node({x, 0, z}, Node{"test:stone"});
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
    alice = s.engine().players.get("alice");
    alice->set_pos({0, 1, 0});
  }
  // Asks by name and not by player object, so it also works for names that are not in the game.
  bool is_enabled_for(const std::string& name) { return creative_enabled_for(s.engine().modules, name); }
  void grant(const std::string& priv) { ASSERT_EQ(s.cmd("privs alice +" + priv)["ok"], true); }
  InventoryList& main() { return *alice->inventory().list("main"); }
  // Adds up the items of all stacks in main by name alone; metadata is ignored, so marked and
  // plain cobble count together.
  int count_of(const std::string& item) {
    int n = 0;
    for (const auto& st : main().stacks())
      if (st.name() == item) n += st.count();
    return n;
  }
  // Counts item entities within 8 nodes of alice. Her own object may be in range as well, but
  // entity_of() gives nothing for a player, so she does not count.
  size_t dropped_items() {
    size_t n = 0;
    for (const auto& obj : s.engine().entities.objects_in_radius(alice->pos(), 8))
      if (entity_of(obj)) ++n;
    return n;
  }
  bool dig(Pos p) {
    return s.cmd("dig alice " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z))["ok"];
  }

  // Declared before alice, so the test's handle to the player is released before the server goes
  // down.
  TestServer s;
  PlayerPtr alice;
};

TEST_F(Creative, PrivilegeIsRegisteredAndGivenToNobodyByItself) {
  const PrivilegeDef* def = s.engine().players.privilege_registry().find("creative");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->description, "Allow player to use creative inventory");
  EXPECT_FALSE(def->give_to_singleplayer);
  EXPECT_FALSE(def->give_to_admin);
  EXPECT_FALSE(is_enabled_for("alice"));
  EXPECT_FALSE(is_enabled_for("nobody"));
}

TEST(CreativeStart, NeitherTheSinglePlayerNorTheAdministratorGetsThePrivilege) {
  // The one player is both the single player and, by the name setting, the administrator, so a
  // single join tests both ways of getting privileges unasked.
  TestServer s(with_creative({{"singleplayer", "true"}, {"name", "admin"}}));
  ASSERT_EQ(s.cmd("join admin")["ok"], true);
  auto privs = s.engine().players.get_privileges("admin");
  ASSERT_TRUE(privs);
  EXPECT_EQ(privs->count("creative"), 0u);
  EXPECT_EQ(privs->count("privs"), 1u); // other privileges still reach the administrator
  EXPECT_FALSE(creative_enabled_for(s.engine().modules, "admin"));
}

TEST_F(Creative, GrantAndRevokeTakeEffectAtOnceAndChangeNoForm) {
  const std::string form = alice->inventory_formspec();
  grant("creative");
  EXPECT_TRUE(is_enabled_for("alice"));
  EXPECT_EQ(alice->inventory_formspec(), form);
  ASSERT_EQ(s.cmd("privs alice -creative")["ok"], true);
  EXPECT_FALSE(is_enabled_for("alice"));
  EXPECT_EQ(alice->inventory_formspec(), form);
  // A stored player who is offline keeps the answer of the stored privileges.
  grant("creative");
  ASSERT_EQ(s.cmd("leave alice")["ok"], true);
  EXPECT_TRUE(is_enabled_for("alice"));
}

TEST_F(Creative, CreativePlayersPlaceWithoutUsingUpItems) {
  // Five cobble: the first placement takes one and leaves 4; the second, made with the privilege,
  // must leave 4 as well. The node check at the end proves that the second one did happen.
  main().set(0, ItemStack("test:cobble", 5));
  ASSERT_EQ(s.cmd("place alice 1,0,0 +y")["placed"], true);
  EXPECT_EQ(count_of("test:cobble"), 4);
  grant("creative");
  ASSERT_EQ(s.cmd("place alice 2,0,0 +y")["placed"], true);
  EXPECT_EQ(count_of("test:cobble"), 4);
  EXPECT_EQ(s.engine().world.get_node({2, 1, 0}).name, "test:cobble");
}

// Runs the callbacks directly, so no node is set and no item taken. True means that the placer
// keeps the item.
TEST_F(Creative, PlaceCallbackAnswersOnlyForCreativePlayers) {
  Actions& actions = s.engine().actions;
  const Node placed{"test:cobble"}, old{"air"};
  const ItemStack stack("test:cobble");
  const PointedThing pt = PointedThing::node({1, 0, 0}, {1, 1, 0});
  EXPECT_FALSE(actions.run_on_placenode({1, 1, 0}, placed, alice.get(), old, stack, pt));
  grant("creative");
  EXPECT_TRUE(actions.run_on_placenode({1, 1, 0}, placed, alice.get(), old, stack, pt));
  // Nobody, or an object that is not a player, gets no answer.
  EXPECT_FALSE(actions.run_on_placenode({1, 1, 0}, placed, nullptr, old, stack, pt));
  ObjectPtr item = add_item(s.engine().entities, {0, 2, 0}, ItemStack("test:lump"));
  ASSERT_TRUE(item);
  EXPECT_FALSE(actions.run_on_placenode({1, 1, 0}, placed, item.get(), old, stack, pt));
}

TEST_F(Creative, CreativeDigsGiveOnlyWhatTheMainListLacks) {
  grant("creative");
  ASSERT_TRUE(dig({1, 0, 0}));
  EXPECT_EQ(count_of("test:cobble"), 1);
  ASSERT_TRUE(dig({2, 0, 0})); // the drop lies in main already
  EXPECT_EQ(count_of("test:cobble"), 1);
  // A drop of two when main holds one: the two are added.
  main().set(5, ItemStack("test:lump", 1));
  // The ore drops two and main holds one lump, which is too few, so the whole drop is added: 1 + 2
  // = 3, not a top-up to 2. For the next ore main already holds at least two, and the count stays
  // 3.
  s.engine().world.set_node({1, 0, 1}, Node{"test:ore"});
  ASSERT_TRUE(dig({1, 0, 1}));
  EXPECT_EQ(count_of("test:lump"), 3);
  s.engine().world.set_node({1, 0, 1}, Node{"test:ore"});
  ASSERT_TRUE(dig({1, 0, 1}));
  EXPECT_EQ(count_of("test:lump"), 3);
  EXPECT_EQ(dropped_items(), 0u);
}

TEST_F(Creative, AStackWithOtherMetadataDoesNotCountAsHeld) {
  grant("creative");
  ItemStack marked("test:cobble");
  marked.set_meta("owner", "bob");
  main().set(0, marked);
  ASSERT_TRUE(dig({1, 0, 0}));
  // One marked and one plain cobble. Had the marked one counted as held, the drop would be left
  // out and the sum would be 1.
  EXPECT_EQ(count_of("test:cobble"), 2);
}

TEST_F(Creative, CreativeDropsThatDoNotFitAreLost) {
  grant("creative");
  // With lumps in every slot, cobble finds neither an empty slot nor a stack to join.
  for (int i = 0; i < main().size(); ++i) main().set(i, ItemStack("test:lump", 99));
  ASSERT_TRUE(dig({1, 0, 0}));
  EXPECT_EQ(count_of("test:cobble"), 0);
  EXPECT_EQ(dropped_items(), 0u);
}

TEST_F(Creative, OtherDigsGoToTheHandlerInForceBefore) {
  // Survival: into main, and what does not fit lies in the world.
  ASSERT_TRUE(dig({1, 0, 0}));
  ASSERT_TRUE(dig({2, 0, 0}));
  EXPECT_EQ(count_of("test:cobble"), 2);
  for (int i = 0; i < main().size(); ++i) main().set(i, ItemStack("test:lump", 99));
  ASSERT_TRUE(dig({3, 0, 0}));
  EXPECT_EQ(dropped_items(), 1u);
  // A dig without a digger.
  s.engine().node_drops.handle({0, 0, 0}, {ItemStack("test:cobble")}, nullptr);
  // One item from the full inventory and one from the dig without a digger; both lie within the 8
  // nodes that dropped_items() searches.
  EXPECT_EQ(dropped_items(), 2u);
}

TEST_F(Creative, WithTheFlagOffTheSurvivalHandStays) {
  // The empty name is the item that stands for the bare hand; a range of 10 would be the sign of
  // the creative one.
  EXPECT_NE(s.engine().items.find("")->range, 10);
  // The flag is read once: switching the setting on later makes nobody creative.
  s.engine().settings.set("creative_mode", "true");
  EXPECT_FALSE(is_enabled_for("alice"));
  // The engine's own placement asks the same rule: the item is used up.
  alice->inventory().list("main")->set(0, ItemStack("test:cobble", 2));
  ASSERT_EQ(s.cmd("place alice 1,0,0 +y")["ok"], true);
  EXPECT_EQ(count_of("test:cobble"), 1);
  EXPECT_FALSE(s.engine().actions.is_creative(alice.get()));
}

class CreativeWorld : public Creative {
protected:
  // The setting has to be in place when the server is built; changed later, it has no effect on
  // who is creative.
  CreativeWorld() : Creative(with_creative({{"creative_mode", "true"}})) {}
};

TEST_F(CreativeWorld, EveryNameIsCreativeAlsoAfterTheSettingChanges) {
  EXPECT_TRUE(is_enabled_for("alice"));
  EXPECT_TRUE(is_enabled_for("nobody"));
  EXPECT_TRUE(is_enabled_for(""));
  s.engine().settings.set("creative_mode", "false");
  EXPECT_TRUE(is_enabled_for("nobody"));
}

TEST_F(CreativeWorld, TheHandDigsBaseBlocksInAboutASixthOfASecond) {
  const ItemDef* hand = s.engine().items.find("");
  ASSERT_TRUE(hand && hand->tool_capabilities);
  EXPECT_EQ(hand->type, ItemType::none);
  EXPECT_EQ(hand->wield_image, "wieldhand.png");
  EXPECT_EQ(hand->wield_scale, (Vec3d{1, 1, 2.5}));
  EXPECT_DOUBLE_EQ(hand->pointing_range(), 10);
  EXPECT_DOUBLE_EQ(hand->tool_capabilities->full_punch_interval, 0.5);
  EXPECT_EQ(hand->tool_capabilities->max_drop_level, 3);
  EXPECT_EQ(hand->tool_capabilities->damage_groups.at("fleshy"), 10);
  // The expected time is 42 divided by 256 less the node's level, whatever the rating: level 1
  // gives 42 / 255, level 3 gives 42 / 253, and no level 42 / 256, about 0.164 seconds.
  struct Case {
    Groups groups;
    double seconds;
  };
  const std::vector<Case> cases = {
      {{{"cracky", 1}}, 42.0 / 256},
      {{{"crumbly", 2}}, 42.0 / 256},
      {{{"snappy", 3}, {"level", 1}}, 42.0 / 255},
      {{{"choppy", 1}, {"level", 3}}, 42.0 / 253},
      {{{"oddly_breakable_by_hand", 3}}, 42.0 / 256},
  };
  for (const Case& c : cases) {
    DigParams p = dig_params(c.groups, *hand->tool_capabilities);
    EXPECT_TRUE(p.diggable);
    EXPECT_DOUBLE_EQ(p.time, c.seconds);
    EXPECT_EQ(p.wear, 0);
  }
  // Groups outside the base family stay undiggable by hand.
  EXPECT_FALSE(dig_params({{"pickaxey", 1}}, *hand->tool_capabilities).diggable);
  // The wider reach lets a dig eight nodes away happen.
  alice->set_pos({0, 1, -8});
  s.engine().world.set_node({0, 0, 0}, Node{"test:stone"});
  EXPECT_TRUE(dig({0, 0, 0}));
}

// Each world needs a server of its own, as the flag is read once. Comparing with creative_world
// checks both ways: the range of 10 and the cracky capability must be there in the creative world
// and missing in the other.
TEST(CreativeLoad, InTheWholeGameTheCreativeHandReplacesTheSurvivalHandOnlyInCreativeWorlds) {
  for (bool creative_world : {false, true}) {
    SCOPED_TRACE(creative_world);
    TestServer s({.settings = {{"mg_name", "singlenode"}, {"creative_mode", creative_world ? "true" : "false"}}});
    const ItemDef* hand = s.engine().items.find("");
    ASSERT_TRUE(hand && hand->tool_capabilities);
    EXPECT_EQ(hand->range == 10, creative_world);
    EXPECT_EQ(hand->tool_capabilities->groupcaps.count("cracky") == 1, creative_world);
    EXPECT_EQ(creative_enabled_for(s.engine().modules, "anyone"), creative_world);
  }
}

TEST(InventoryPlus, HooksExistAndChangeNothing) {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"crafting", "inventory_plus", "doc"};
  o.settings = {{"mg_name", "singlenode"}};
  TestServer s(o);
  const auto* hooks = s.engine().modules.table<InventoryPlusTable>("inventory_plus");
  ASSERT_NE(hooks, nullptr);
  // The help module registers its button at join; the form stays the survival form.
  ASSERT_EQ(s.cmd("join alice")["ok"], true);
  PlayerPtr alice = s.engine().players.get("alice");
  const std::string form = alice->inventory_formspec();
  EXPECT_TRUE(form.ends_with("inv"));
  // Were the hook live, this text would take the place of the form, and the comparison below would
  // fail.
  hooks->set_inventory_formspec(*alice, "size[1,1]");
  hooks->register_button(*alice, "doc_inventory_plus", "Help");
  EXPECT_EQ(alice->inventory_formspec(), form);
}

} // namespace
} // namespace vk
