// The chest nodes: definitions, form, dig guards, explosions, action log
// lines and the upgrade of chests from older worlds.
#include "chest_world.h"
#include "engine/map/block_store.h"
#include "engine/server/engine.h"

using namespace vk;

namespace {

using Chests = test::ChestWorld;

// Closed and open chests are separate nodes. The open one is kept out of the creative inventory
// and drops its closed form.
TEST_F(Chests, TheTwoKindsAndTheirOpenNodes) {
  const ItemDef& plain = def("default:chest");
  EXPECT_EQ(plain.description, "Chest");
  EXPECT_EQ(plain.tiles, (std::vector<std::string>{"default_chest_top.png", "default_chest_top.png",
                                                   "default_chest_side.png^[transformFX", "default_chest_side.png",
                                                   "default_chest_side.png", "default_chest_front.png"}));
  EXPECT_EQ(plain.paramtype2, ParamType2::facedir);
  EXPECT_FALSE(plain.is_ground_content);
  EXPECT_EQ(plain.group("choppy"), 2);
  EXPECT_EQ(plain.group("oddly_breakable_by_hand"), 2);
  EXPECT_EQ(plain.group("not_in_creative_inventory"), 0);
  EXPECT_EQ(def("default:chest_locked").description, "Locked Chest");
  // Index 5 is the front, the one face where the lock shows.
  EXPECT_EQ(def("default:chest_locked").tiles[5], "default_chest_lock.png");

  const ItemDef& open = def("default:chest_locked_open");
  EXPECT_EQ(open.drawtype, DrawType::mesh);
  EXPECT_EQ(open.mesh, "chest_open.obj");
  EXPECT_EQ(open.tiles.back(), "default_chest_inside.png");
  EXPECT_EQ(open.group("not_in_creative_inventory"), 1);
  EXPECT_EQ(open.drop.kind, DropSpec::Kind::item);
  EXPECT_EQ(open.drop.item, "default:chest_locked");
  // The box ends at 0.1875, so it is 0.6875 high and covers the body of the chest but not the
  // raised lid.
  EXPECT_EQ(open.selection_box.fixed, (std::vector<Box>{{-0.5, -0.5, -0.5, 0.5, 0.1875, 0.5}}));

  const ItemDef& skeleton = def("default:skeleton_key");
  EXPECT_EQ(skeleton.type, ItemType::craft);
  EXPECT_EQ(skeleton.description, "Skeleton Key");
  EXPECT_EQ(skeleton.group("key"), 1);

  // Placing the node is enough to create its hover text and its list of 32 slots, four rows of
  // eight.
  world.set_node({0, 0, 0}, Node{"default:chest"});
  EXPECT_EQ(meta({0, 0, 0}).get_string("infotext"), "Chest");
  EXPECT_EQ(contents({0, 0, 0}).size(), 32);
}

TEST_F(Chests, TheFormShowsEverySlot) {
  // Three different coordinates, one of them negative, reveal a swapped axis or a lost sign in the
  // form's location string.
  const Pos p{1, -2, 3};
  world.set_node(p, Node{"default:chest"});
  const std::string form = chests.get_chest_formspec(p);
  // The player's list is shown in two parts: the first row of 8, then three rows starting at slot
  // 8. The listring entries pair the chest with the player's list.
  EXPECT_EQ(form, "size[8,9]list[nodemeta:1,-2,3;main;0,0.3;8,4;]list[current_player;main;0,4.85;8,1;]"
                  "list[current_player;main;0,6.08;8,3;8]listring[nodemeta:1,-2,3;main]"
                  "listring[current_player;main]" +
                      DefaultTable::get_hotbar_bg(0, 4.85));
  // A chest grown to 36 slots shows a fifth row, and the player's lists move down.
  world.meta_for_write(p)->inventory().set_size("main", 36);
  const std::string grown = chests.get_chest_formspec(p);
  EXPECT_NE(grown.find("list[nodemeta:1,-2,3;main;0,0.3;8,5;]"), std::string::npos);
  EXPECT_NE(grown.find("list[current_player;main;0,5.85;8,1;]"), std::string::npos);
  EXPECT_NE(grown.find(DefaultTable::get_hotbar_bg(0, 5.85)), std::string::npos);
}

TEST_F(Chests, DigGuardsKeepWhatIsNotEmpty) {
  const Pos p{0, 0, 0};
  place(*ann, "default:chest", p);
  // A slot in the middle of the list makes sure that the guard looks beyond the first one.
  contents(p).set(7, ItemStack("default:dirt", 3));
  EXPECT_FALSE(actions().dig(*ann, p).dug);
  EXPECT_EQ(at(p), "default:chest");
  EXPECT_EQ(contents(p).get(7), ItemStack("default:dirt", 3));

  // An open chest is never dug, even empty.
  contents(p).set(7, ItemStack());
  // swap_node changes the node but keeps its metadata and inventory, so the chest is the same one
  // in its open form.
  world.swap_node(p, Node{"default:chest_open"});
  EXPECT_FALSE(actions().dig(*ann, p).dug);
  EXPECT_EQ(at(p), "default:chest_open");

  world.swap_node(p, Node{"default:chest"});
  // Placing used this slot; it is cleared so that the dug chest lands where the check below looks.
  ann->inventory().list("main")->set(0, ItemStack());
  ASSERT_TRUE(actions().dig(*ann, p).dug);
  EXPECT_EQ(at(p), "air");
  EXPECT_EQ(ann->inventory().list("main")->get(0), ItemStack("default:chest"));

  // The locked chest keeps its contents from its owner too.
  place(*ann, "default:chest_locked", p);
  contents(p).set(0, ItemStack("default:dirt"));
  EXPECT_FALSE(actions().dig(*ann, p).dug);
  contents(p).set(0, ItemStack());
  EXPECT_TRUE(actions().dig(*ann, p).dug);
}

TEST_F(Chests, AnExplosionEmptiesOnlyThePlainClosedChest) {
  const Pos plain{0, 0, 0}, locked{2, 0, 0}, open{4, 0, 0};
  for (Pos p : {plain, locked, open}) {
    // All three start as plain chests so that the same list can be filled in each; the swaps below
    // then change two of them without touching the contents.
    world.set_node(p, Node{"default:chest"});
    contents(p).set(2, ItemStack("default:dirt", 4));
    contents(p).set(5, ItemStack("default:stick", 9));
  }
  world.swap_node(locked, Node{"default:chest_locked"});
  world.swap_node(open, Node{"default:chest_open"});

  // The callback returns the stacks in slot order, then the chest itself, and clears the cell.
  const auto drops = def("default:chest").on_blast(plain, 1.0);
  EXPECT_EQ(drops, (std::vector<ItemStack>{ItemStack("default:dirt", 4), ItemStack("default:stick", 9),
                                           ItemStack("default:chest")}));
  EXPECT_EQ(at(plain), "air");

  for (auto [p, name] : {std::pair{locked, "default:chest_locked"}, std::pair{open, "default:chest_open"}}) {
    SCOPED_TRACE(name);
    // Even a stronger blast yields no drops here, and node and contents stay as they were.
    EXPECT_TRUE(def(name).on_blast(p, 4.0).empty());
    EXPECT_EQ(at(p), name);
    EXPECT_EQ(contents(p).get(2), ItemStack("default:dirt", 4));
    EXPECT_EQ(contents(p).get(5), ItemStack("default:stick", 9));
  }
}

TEST_F(Chests, InventoryMovesAreLogged) {
  const Pos p{0, 0, 0};
  world.set_node(p, Node{"default:chest"});
  // The three moves form a chain: main slot 0 to chest slot 1, then to chest slot 4, then to main
  // slot 3. Each needs the stack where the previous one left it, hence the ASSERTs. A count of 0
  // in the request moves the whole stack.
  ASSERT_EQ(put(*ann, p, ItemStack("default:dirt", 5), 1).moved, 5);
  EXPECT_TRUE(server.log.contains("ann moves default:dirt to chest at (0,0,0)"));
  ASSERT_EQ(actions().move(*ann, {chest_list(p), chest_list(p), 1, 4, 0}).moved, 5);
  // A move inside the chest is logged without the item's name, unlike one into or out of it.
  EXPECT_TRUE(server.log.contains("ann moves stuff in chest at (0,0,0)"));
  ASSERT_EQ(actions().move(*ann, {chest_list(p), "main", 4, 3, 0}).moved, 5);
  EXPECT_TRUE(server.log.contains("ann takes default:dirt from chest at (0,0,0)"));
}

TEST_F(Chests, TheOldRegistrationNameRegistersAKind) {
  // The trailing underscore keeps the fixture's def() usable in this test.
  ChestDef def_;
  def_.node.description = "Test Chest";
  def_.node.tiles = {"t.png", "b.png", "s.png", "s2.png", "f.png", "i.png"};
  def_.node.light_source = 3; // other properties pass through to both nodes
  def_.sound_open = "o";
  def_.sound_close = "c";
  // Registers under the bare name; the prefix "default:" and the "_open" twin are added by the
  // registration.
  server.api().modules().table<DefaultTable>("default")->register_chest("test_chest", def_);
  EXPECT_EQ(def("default:test_chest").light_source, 3);
  EXPECT_EQ(def("default:test_chest_open").light_source, 3);
  world.set_node({0, 0, 0}, Node{"default:test_chest"});
  // The new kind opens through the same click handling as the built-in chests, which proves that
  // the callbacks were attached as well as the properties.
  right_click(*ann, {0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "default:test_chest_open");
  EXPECT_EQ(sounds_named("o"), 1);
}

// A chest saved by an older version, in a world that has never seen the
// upgrade rule: its stacks move from the old list into "main" when its
// block first loads, and the rule is recorded in the world.
TEST(ChestUpgrade, OldChestsGetTheirContentsBack) {
  // Declared outside the inner block because both servers use this directory, one after the other.
  test::TempDir dir;
  const Pos p{3, 0, 3};
  {
    // Runs without the "default" module, so no upgrade rule exists yet and none is recorded in the
    // world.
    test::TestServer old({.modules = std::vector<std::string>{"vkt_init"},
                          .settings = {{"mg_name", "singlenode"}},
                          .world_dir = dir.path()});
    // A bare definition without callbacks: placing it creates no list or form, so the old layout
    // is written by hand below.
    ItemDef chest;
    chest.name = "default:chest";
    old.api().items().register_node(chest);
    World& world = old.api().world();
    world.emerge_area({0, 0, 0}, {15, 15, 15});
    world.set_node(p, Node{"default:chest", 0, 2});
    NodeMeta& meta = *world.meta_for_write(p);
    meta.set_string("formspec", "size[8,9]");
    // The old layout names the list after the node. Its 40 slots exceed the 32 of a new chest.
    InventoryList& list = meta.inventory().set_size("default:chest", 40);
    list.set(0, ItemStack("default:dirt", 7));
    // The last slot lies past the normal 32, so this stack would be lost if "main" were not
    // enlarged.
    list.set(39, ItemStack("default:stick", 2));
    old.step(5);
    // The world has to be written out and this server gone before the next one opens the same
    // directory.
    old.engine().shutdown();
  }
  test::TestServer now({.modules = std::vector<std::string>{"vkt_init", "default"},
                        .settings = {{"mg_name", "singlenode"}},
                        .world_dir = dir.path()});
  World& world = now.api().world();
  // Loading the block is what runs the upgrade, so this must come before anything is read from the
  // chest.
  world.emerge_area({0, 0, 0}, {15, 15, 15});
  ASSERT_EQ(world.get_node(p).name, "default:chest");
  const NodeMeta& meta = *world.find_meta(p);
  // The stored form and the old list are both gone, so nothing still refers to the former layout.
  EXPECT_FALSE(meta.contains("formspec"));
  EXPECT_FALSE(meta.inventory().has_list("default:chest"));
  const InventoryList& main = *meta.inventory().list("main");
  EXPECT_EQ(main.size(), 40); // room for every old stack
  EXPECT_EQ(main.get(0), ItemStack("default:dirt", 7));
  EXPECT_EQ(main.get(39), ItemStack("default:stick", 2));
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:default:upgrade_chest_v2"));
  // Each chest kind has a rule of its own. The locked one is recorded too, although this world
  // holds no locked chest.
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:default:upgrade_chest_locked_v2"));
}

} // namespace
