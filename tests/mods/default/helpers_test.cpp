/*
 * Checks the helper functions that the base module exposes through its `table`, by building small
 * scenes in a test world and reading back nodes, timers, metadata and the log. The fixture
 * prepares one locked node owned by alice and an unowned one beside it, which the ownership and
 * inventory tests start from. The other tests lay out their own nodes and either call a table
 * function directly or let the server run a timer or a dig that leads into it. The order is to set
 * the nodes, trigger the action, then compare the world.
 */
#include "default_world.h"

#include "engine/actions/actions.h"
#include "engine/players/player.h"

using namespace vk;
using namespace vk::test;

namespace {

// The node at the origin carries an owner and a lock secret, the one at x = 1 neither. The test
// framework builds a new fixture for each test, so a test may overwrite either node freely.
class DefaultHelpers : public DefaultWorldTest {
protected:
  DefaultHelpers() {
    set({0, 0, 0}, "default:stone");
    NodeMeta* meta = world.meta_for_write({0, 0, 0});
    meta->set_string("owner", "alice");
    meta->set_string("key_lock_secret", "0123456789abcdef");
    set({1, 0, 0}, "default:stone"); // nobody's
  }
  // Stores the secret as a metadata field of the item. The ownership test also covers the older
  // form, where the secret sits in a JSON string set as legacy data.
  ItemStack key(const std::string& secret) {
    ItemStack k("default:key");
    k.set_meta("secret", secret);
    return k;
  }
};

} // namespace

// Goes from the plain cases to the key: no player is refused outright, an unowned node is open to
// bob, and the owner and a holder of the bypass privilege may use the owned one. Bob then gets in
// by the item in his hand alone.
TEST_F(DefaultHelpers, InteractionWithOwnedNodes) {
  auto alice = join("alice"), bob = join("bob"), carol = join("carol");
  carol->set_privileges({"protection_bypass"});
  EXPECT_FALSE(table.can_interact_with_node(nullptr, {1, 0, 0})); // nobody, even on an unowned node
  EXPECT_TRUE(table.can_interact_with_node(bob.get(), {1, 0, 0}));
  EXPECT_TRUE(table.can_interact_with_node(alice.get(), {0, 0, 0}));
  EXPECT_TRUE(table.can_interact_with_node(carol.get(), {0, 0, 0}));
  EXPECT_FALSE(table.can_interact_with_node(bob.get(), {0, 0, 0}));
  // Holding a key is not enough; its secret has to equal the one in the node's metadata, so this
  // one leaves bob locked out and the next lets him in.
  bob->set_wielded_item(key("ffffffffffffffff"));
  EXPECT_FALSE(table.can_interact_with_node(bob.get(), {0, 0, 0}));
  bob->set_wielded_item(key("0123456789abcdef"));
  EXPECT_TRUE(table.can_interact_with_node(bob.get(), {0, 0, 0}));
  ItemStack old("default:key");
  old.set_legacy_data(R"({"secret":"0123456789abcdef"})");
  bob->set_wielded_item(old);
  EXPECT_TRUE(table.can_interact_with_node(bob.get(), {0, 0, 0}));
  EXPECT_EQ(bob->wielded_item().get_meta("secret"), ""); // the hand's key is not rewritten
  // A lock whose owner never cut a key opens for no empty secret.
  world.meta_for_write({0, 0, 0})->set_string("key_lock_secret", "");
  old.set_legacy_data(R"({"secret":""})");
  bob->set_wielded_item(old);
  EXPECT_FALSE(table.can_interact_with_node(bob.get(), {0, 0, 0}));
}

TEST_F(DefaultHelpers, InventoryDropsInSlotOrderAfterWhatWasThere) {
  NodeMeta* meta = world.meta_for_write({1, 0, 0});
  InventoryList& main = meta->inventory().set_size("main", 32);
  main.set(2, ItemStack("default:stone", 5));
  main.set(5, ItemStack("default:dirt", 1, 0));
  // The vector starts with one entry to show that the helper appends. The sand plus two filled
  // slots out of 32 make 3, and empty slots add nothing.
  std::vector<ItemStack> drops{ItemStack("default:sand")};
  table.get_inventory_drops({1, 0, 0}, "main", drops);
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[0].name(), "default:sand");
  EXPECT_EQ(drops[1].to_string(), "default:stone 5");
  EXPECT_EQ(drops[2].name(), "default:dirt");
  // An unknown list name and a position without metadata both add nothing, so the size stays 3.
  table.get_inventory_drops({1, 0, 0}, "no_such_list", drops);
  table.get_inventory_drops({5, 0, 0}, "main", drops); // no metadata at all
  EXPECT_EQ(drops.size(), 3u);
}

TEST_F(DefaultHelpers, JoiningPlayersGetTheFormPrefix) {
  auto alice = join("alice");
  EXPECT_EQ(alice->formspec_prepend(),
            "bgcolor[#080808BB;true]background[5,5;1,1;gui_formbg.png;true]"
            "listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]");
}

TEST_F(DefaultHelpers, BlueberriesRegrowInLightOnly) {
  set({0, 5, 0}, "default:blueberry_bush_leaves_with_berries");
  set({0, 4, 0}, "default:dirt");
  const ItemDef& berries = *server.api().items().find("default:blueberry_bush_leaves_with_berries");
  ASSERT_TRUE(berries.after_dig_node);
  set({0, 5, 0}, "air");
  // The callback is run by hand after the cell is already air, with the dug node passed
  // separately. It must put the plain leaves back, start their timer and accept a null digger.
  berries.after_dig_node({0, 5, 0}, Node{"default:blueberry_bush_leaves_with_berries"}, NodeMeta(), nullptr);
  EXPECT_EQ(at({0, 5, 0}), "default:blueberry_bush_leaves");
  auto timer = world.get_timer({0, 5, 0});
  ASSERT_TRUE(timer);
  EXPECT_GE(timer->timeout, 300);
  EXPECT_LE(timer->timeout, 1500);
  // The timeout may lie anywhere from 300 to 1500, so the step is taken from the value just read
  // rather than from a fixed number.
  server.step(timer->timeout + 1, 1);
  EXPECT_EQ(at({0, 5, 0}), "default:blueberry_bush_leaves_with_berries");
  // In the dark the plain leaves wait 200 s at a time.
  set({10, 5, 0}, "default:blueberry_bush_leaves");
  set({10, 4, 0}, "default:dirt");
  enclose({10, 5, 0});
  // This short timer makes the dark case fire within the 1.5 s step. A timeout of 200 afterwards
  // can then only be a newly set one.
  world.start_timer({10, 5, 0}, 1);
  server.step(1.5);
  EXPECT_EQ(at({10, 5, 0}), "default:blueberry_bush_leaves");
  EXPECT_DOUBLE_EQ(world.get_timer({10, 5, 0})->timeout, 200);
}

TEST_F(DefaultHelpers, LegacyProtectionQueryAndFallingNode) {
  // The handler answers true where a name is shut out: from x = 20 on, for anyone but bob. The
  // first box touches that zone only at its far end and must still be reported for alice, while
  // the box ending at x = 19 is clear.
  world.set_protection_handler([](const Pos& p, const std::string& name) { return p.x >= 20 && name != "bob"; });
  EXPECT_TRUE(table.intersects_protection({0, 0, 0}, {20, 0, 0}, "alice", 4));
  EXPECT_FALSE(table.intersects_protection({0, 0, 0}, {20, 0, 0}, "bob", 4));
  EXPECT_FALSE(table.intersects_protection({0, 0, 0}, {19, 5, 5}, "alice", 4));
  EXPECT_TRUE(server.log.contains("intersects_protection is deprecated"));
  table.spawn_falling_node({3, 10, 3}, "default:sand");
  auto near = server.api().objects().objects_in_radius({3, 10, 3}, 1);
  // Stops the test on a wrong count, because the next line reads the first element.
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->type_name(), "__builtin:falling_node");
}

TEST_F(DefaultHelpers, TheWorldRuleActionsAreFunctionsOfTheBaseTable) {
  ensure("default:lava_source", {{"lava", 3}});
  set({0, 0, 0}, "default:lava_source");
  table.cool_lava({0, 0, 0}, world.get_node({0, 0, 0}));
  EXPECT_EQ(at({0, 0, 0}), "default:obsidian");
  // A cactus standing on sand grows into the bright air above it.
  set({2, 0, 0}, "default:sand");
  set({2, 1, 0}, "default:cactus");
  // The return value tells whether the plant grew, and it must agree with the new node at height
  // 2.
  EXPECT_TRUE(table.grow_cactus({2, 1, 0}, world.get_node({2, 1, 0})));
  EXPECT_EQ(at({2, 2, 0}), "default:cactus");
  set({4, 0, 0}, "default:sand");
  set({4, 1, 0}, "default:papyrus");
  EXPECT_FALSE(table.grow_papyrus({4, 1, 0}, world.get_node({4, 1, 0}))); // papyrus needs dirt
}

TEST_F(DefaultHelpers, DigUpFollowsTheAfterDigOfEachDugNode) {
  auto alice = join("alice");
  ObjectRef* digger = alice.get();
  // A papyrus column: its after-dig is dig_up, so one dig takes all above it.
  set({0, 0, 5}, "default:dirt");
  for (int y = 1; y <= 6; ++y) set({0, y, 5}, "default:papyrus");
  set({0, 7, 5}, "default:stone");
  // Digging height 2 sets off a chain: its after-dig digs height 3, whose after-dig digs height 4,
  // and so on to 6. The stone at 7 has another name and ends it, and the papyrus at 1 lies below
  // the dig and stays.
  ASSERT_TRUE(server.api().actions().node_dig({0, 2, 5}, world.get_node({0, 2, 5}), digger));
  EXPECT_EQ(at({0, 1, 5}), "default:papyrus");
  for (int y = 2; y <= 6; ++y) EXPECT_EQ(at({0, y, 5}), "air") << y;
  EXPECT_EQ(at({0, 7, 5}), "default:stone");

  // A node without that after-dig: dig_up takes only the one directly above.
  ensure("test:stalk", {{"oddly_breakable_by_hand", 3}});
  for (int y = 0; y <= 3; ++y) set({3, y, 5}, "test:stalk");
  table.dig_up({3, 0, 5}, world.get_node({3, 0, 5}), nullptr); // without a digger nothing happens
  EXPECT_EQ(at({3, 1, 5}), "test:stalk");
  // Height 1 is dug, but that node has no after-dig to carry on, so height 2 survives.
  table.dig_up({3, 0, 5}, world.get_node({3, 0, 5}), digger);
  EXPECT_EQ(at({3, 1, 5}), "air");
  EXPECT_EQ(at({3, 2, 5}), "test:stalk");
  // Another name above stops it at once.
  table.dig_up({3, 2, 5}, Node{"default:papyrus"}, digger);
  // The name compared is that of the node passed in, papyrus, not of the stalk still standing at
  // height 2. It differs from the stalk at 3, so nothing is dug.
  EXPECT_EQ(at({3, 3, 5}), "test:stalk");
}
