/*
 * These tests run an in-process server with the crafting module loaded and check what players and
 * nodes look like after joins, clicks, closed forms and timed steps. The survival tests share a
 * fixture that registers its items and joins one player. The creative and chest tests build their
 * own server, because their settings, module lists or node definitions differ and must be in place
 * before the action under test. Time moves when a test calls step, so delayed work such as the
 * hotbar set-up or the chest upgrade is seen after enough simulated seconds.
 */
#include <gtest/gtest.h>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "engine/map/map_block.h"
#include "engine/objects/item_entity.h"
#include "mods/crafting/crafting_forms.h"
#include "mods/crafting/inventory_screens.h"
#include "mods/default/chests.h"
#include "mods/default/default_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

// Builds options for a server that loads the crafting module alone. The caller's settings go in
// first and the singlenode map generator is appended, so an extra setting such as creative_mode
// needs no other preparation.
TestServerOptions crafting_only(std::vector<std::pair<std::string, std::string>> settings = {}) {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"crafting"};
  o.settings = std::move(settings);
  o.settings.push_back({"mg_name", "singlenode"});
  return o;
}

// Fixture for the survival tests. A new server is made for each test, so changed list sizes,
// registered recipes and replaced callbacks don't leak from one test into the next.
struct Crafting : ::testing::Test {
  TestServer s{crafting_only()};
  PlayerPtr alice;

  // Items are registered before the join, so they exist by the time the join callbacks build the
  // player's lists and form. The player pointer is fetched last, since there is no player to find
  // until the join succeeds.
  void SetUp() override {
    for (const char* name : {"test:plank", "test:stone"}) {
      ItemDef def;
      def.name = name;
      def.type = ItemType::node;
      if (std::string(name) == "test:plank") def.groups = {{"wood", 1}};
      s.engine().items.register_node(def);
    }
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
    alice = s.engine().players.get("alice");
  }
  // The pointer from the inventory is dereferenced unchecked, so the name must be a list the
  // player has. The lookup is repeated on each call, which lets tests resize a list between two
  // uses.
  InventoryList& list(const std::string& name) { return *alice->inventory().list(name); }
  // Collects the entities within 5 nodes of the player. The entity_of test has to come before the
  // static cast, which does no check of its own. Items thrown out on closing start at most about
  // 1.5 nodes away, well inside the radius.
  std::vector<std::shared_ptr<Entity>> dropped_items() {
    std::vector<std::shared_ptr<Entity>> out;
    for (const auto& obj : s.engine().entities.objects_in_radius(alice->pos(), 5))
      if (entity_of(obj)) out.push_back(std::static_pointer_cast<Entity>(obj));
    return out;
  }
  // Closing a form reaches the server as a field submission with quit set. An empty form name
  // stands for the player's inventory form, other names for forms that were shown.
  void close_form(const std::string& formname) {
    s.engine().forms.receive_fields(*alice, formname, {{"quit", "true"}});
  }
};

TEST_F(Crafting, JoinSizesTheListsAndShowsTheSurvivalForm) {
  EXPECT_EQ(list("main").size(), 36);
  EXPECT_EQ(list("craft").size(), 9);
  // The width of 3 gives the start indexes 1 and 4 in the form their meaning. Counted from zero,
  // slots 1 and 2 are the right two columns of the first row, and 4 and 5 lie directly beneath
  // them.
  EXPECT_EQ(list("craft").width(), 3);
  const std::string& form = alice->inventory_formspec();
  // This comparison shows which builder and preview were used, but it would still pass if the
  // builder's text changed. The literal fragments that follow pin the layout itself.
  EXPECT_EQ(form, survival_inventory_form(kFallbackPreview));
  EXPECT_TRUE(form.ends_with("inv"));
  // The two-by-two view: craft slots 2-3 over 5-6, then the result slot.
  EXPECT_NE(form.find("list[current_player;craft;3,1;2,1;1]list[current_player;craft;3,2;2,1;4]"
                      "list[current_player;craftpreview;6,1.5;1,1;]"),
            std::string::npos);
  EXPECT_NE(form.find("background[5,5;1,1;crafting_formspec_bg.png;true]"), std::string::npos);
  EXPECT_NE(form.find("image[0,0;2,4;character_preview.png]"), std::string::npos);
  // The two views together cover all 36 slots: 9 by 3 from index 9 shows slots 9 to 35, and the
  // single row without a start index shows slots 0 to 8.
  EXPECT_NE(form.find("list[current_player;main;0,4.5;9,3;9]list[current_player;main;0,7.75;9,1;]"),
            std::string::npos);
}

TEST_F(Crafting, PreviewComesFromThePlayerModelAndALargerMainListIsKept) {
  auto* screens = find_inventory_screens(s.api());
  ASSERT_NE(screens, nullptr);
  // The preview callback is read when the form is built, so replacing it has no visible effect
  // until update_inventory_formspec runs below.
  screens->player_get_preview = [](const Player& p) { return "skin_" + p.player_name() + ".png"; };
  alice->inventory().set_size("main", 40);
  // Index 39 is the last of the 40 slots. If the rebuild forced the list back to 36, this stack
  // would be cut off, so its survival proves more than the size check alone.
  list("main").set(39, ItemStack("test:stone", 3));
  screens->update_inventory_formspec(*alice);
  EXPECT_NE(alice->inventory_formspec().find("image[0,0;2,4;skin_alice.png]"), std::string::npos);
  EXPECT_EQ(list("main").size(), 40);
  EXPECT_EQ(list("main").get(39).to_string(), "test:stone 3");
}

TEST_F(Crafting, HotbarIsSetHalfASecondAfterJoin) {
  EXPECT_EQ(alice->hotbar_size(), 8);
  // The two steps straddle the delay: 0.4 s is short of the half second, and the further 0.2 s
  // brings the total to 0.6 s.
  s.step(0.4);
  EXPECT_EQ(alice->hotbar_size(), 8);
  EXPECT_EQ(alice->hotbar_image(), "");
  s.step(0.2);
  EXPECT_EQ(alice->hotbar_size(), 9);
  EXPECT_EQ(alice->hotbar_image(), "crafting_hotbar.png");
  EXPECT_EQ(alice->hotbar_selected_image(), "crafting_hotbar_selected.png");
}

TEST_F(Crafting, HotbarSetUpSkipsAPlayerWhoLeft) {
  ASSERT_EQ(s.cmd("join bob")["ok"], true);
  // Holding the shared pointer keeps bob's object readable after he leaves, so the test can see
  // that the delayed set-up did not touch it.
  PlayerPtr bob = s.engine().players.get("bob");
  ASSERT_EQ(s.cmd("leave bob")["ok"], true);
  s.step(1);
  EXPECT_EQ(bob->hotbar_size(), 8);
  EXPECT_EQ(alice->hotbar_size(), 9);
}

TEST_F(Crafting, WorkbenchNodeRecipeAndForm) {
  const ItemDef* def = s.engine().items.find("crafting:workbench");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->description, "Workbench");
  EXPECT_EQ(def->tiles, (std::vector<std::string>{"crafting_workbench_top.png", "default_wood.png",
                                                  "crafting_workbench_side.png", "crafting_workbench_side.png",
                                                  "crafting_workbench_front.png", "crafting_workbench_front.png"}));
  EXPECT_EQ(def->paramtype, ParamType::light);
  EXPECT_EQ(def->paramtype2, ParamType2::facedir);
  EXPECT_EQ(def->groups, (Groups{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}));

  // Four planks in the two-by-two view of the inventory form make a workbench.
  for (int slot : {1, 2, 4, 5}) list("craft").set(slot, ItemStack("test:plank"));
  // take_craft both returns the result and uses up the ingredients. Each of the four slots held a
  // single plank, so the grid must be empty afterwards.
  EXPECT_EQ(s.engine().crafts.take_craft(list("craft"), alice.get()).item.to_string(), "crafting:workbench");
  EXPECT_TRUE(list("craft").is_empty());

  // A right-click shows the whole grid under the form name "main", and sets the sizes again.
  alice->inventory().set_size("craft", 4);
  // The handler returns the stack the player is left holding. Opening the workbench must not
  // consume anything, so the two stones have to come back unchanged.
  ItemStack wielded("test:stone 2");
  ItemStack back = def->on_rightclick({0, 0, 0}, Node{"crafting:workbench", 0, 0}, alice.get(), wielded, {});
  EXPECT_EQ(back.to_string(), "test:stone 2");
  // The grid was cut to 4 slots before the click, so 9 here can come only from the handler setting
  // the size again.
  EXPECT_EQ(list("craft").size(), 9);
  EXPECT_EQ(alice->shown_form().formname, "main");
  EXPECT_EQ(alice->shown_form().formspec, workbench_form());
  EXPECT_TRUE(workbench_form().ends_with("wob"));
  EXPECT_NE(workbench_form().find("background[5,5;1,1;crafting_formspec_workbench.png;true]"
                                  "list[current_player;craft;2,0.5;3,3;]"),
            std::string::npos);
  EXPECT_TRUE(alice->inventory_formspec().ends_with("inv")); // the inventory form is unchanged

  // A recipe three wide works on the workbench's grid.
  s.engine().crafts.add(CraftRecipe::shaped("test:stone", {{"test:plank", "test:plank", "test:plank"}}));
  // Slots 6 to 8 are the bottom row, since 6 / 3 = 2. The inventory form shows just slots 1, 2, 4
  // and 5, so a row of three can't be laid out there.
  for (int slot : {6, 7, 8}) list("craft").set(slot, ItemStack("test:plank"));
  EXPECT_EQ(s.engine().crafts.take_craft(list("craft"), alice.get()).item.to_string(), "test:stone");
}

TEST_F(Crafting, ClosingAFormThrowsTheGridOutInFrontOfThePlayer) {
  s.cmd("pos alice 10,2,20");
  alice->set_look(0, 0); // looking along +z
  list("craft").set(1, ItemStack("test:plank", 5));
  list("craft").set(8, ItemStack("test:stone"));
  // Shrinks the main list on purpose, so that a size of 36 after closing shows that the lists were
  // set up again.
  alice->inventory().set_size("main", 20);
  s.engine().forms.show_formspec("alice", "main", workbench_form());
  close_form("main");
  EXPECT_TRUE(list("craft").is_empty());
  EXPECT_EQ(list("main").size(), 36); // the form was rebuilt
  auto items = dropped_items();
  ASSERT_EQ(items.size(), 2u);
  // A multiset compares the drops without relying on the order in which objects are found, and it
  // would still notice a duplicate. Five planks must arrive as one entity holding the whole stack.
  std::multiset<std::string> names;
  for (const auto& e : items) {
    names.insert(item_entity::get_item(*e).to_string());
    // The offset from the player's position is a fixed 1.2 upwards and between 0.2 and 0.6 on both
    // horizontal axes. The small tolerance absorbs rounding, as when 10 is added to 0.2 and
    // subtracted again.
    Vec3d d = e->pos() - Vec3d{10, 2, 20};
    EXPECT_DOUBLE_EQ(d.y, 1.2);
    for (double v : {d.x, d.z}) {
      EXPECT_GE(v, 0.2 - 1e-9);
      EXPECT_LE(v, 0.6 + 1e-9);
    }
    // With the view along +z the throw is 4 forward and 2 upward, with no sideways part.
    Vec3d vel = e->velocity();
    EXPECT_NEAR(vel.x, 0, 1e-9);
    EXPECT_NEAR(vel.y, 2, 1e-9);
    EXPECT_NEAR(vel.z, 4, 1e-9);
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"test:plank 5", "test:stone"}));
}

TEST_F(Crafting, OnlyInventoryAndWorkbenchMarkersTriggerTheCloseRuleAndOnlyOnQuit) {
  list("craft").set(0, ItemStack("test:plank"));
  s.engine().forms.show_formspec("alice", "other", "label[0,0;x]");
  // The inventory form still ends with "inv" here, so the missing quit field is the one thing that
  // keeps the grid from being emptied.
  s.engine().forms.receive_fields(*alice, "other", {{"button", "1"}});
  EXPECT_FALSE(list("craft").is_empty()); // not closed
  alice->set_inventory_formspec("size[8,8]custom");
  close_form("other");
  EXPECT_FALSE(list("craft").is_empty()); // someone else's inventory form
  // A form shorter than the three-letter marker must be handled too, and must count as having no
  // marker.
  alice->set_inventory_formspec("x");
  close_form("");
  EXPECT_FALSE(list("craft").is_empty());
  // The text before the marker doesn't matter: the ending "wob" is enough to empty the grid, after
  // which the rebuild replaces this form with one ending in "inv".
  alice->set_inventory_formspec("size[8,8]wob");
  close_form("");
  EXPECT_TRUE(list("craft").is_empty());
  EXPECT_TRUE(alice->inventory_formspec().ends_with("inv"));
}

TEST_F(Crafting, CloseRuleLetsTheOtherHandlersRun) {
  // Counts calls of a second handler during a quit submission that the close rule also acts on. A
  // count of 1 shows that neither handler's work cuts the other off or repeats it.
  int later = 0;
  s.engine().forms.register_on_player_receive_fields([&](Player&, const std::string&, const FormFields&) {
    ++later;
    return true;
  });
  EXPECT_TRUE(s.engine().forms.receive_fields(*alice, "", {{"quit", "true"}}).handled);
  EXPECT_EQ(later, 1);
}

TEST_F(Crafting, AGridThatCannotBeDroppedGoesToMainOrStaysInTheGrid) {
  // Dropped items that remove themselves at once: nothing can be dropped.
  EntityDef refusing = item_entity_def();
  // The entity removes itself during activation, so adding it to the world yields no lasting
  // object. The definition starts as a copy of the real item entity and replaces it under the same
  // name.
  refusing.on_activate = [this](Entity& self, const std::string&, double) { s.engine().entities.remove(&self); };
  s.engine().entities.register_entity(refusing);
  // Fills slots 0 to 34 with complete stone stacks, leaving the plank stack in slot 35 as the sole
  // place with space. Of the five planks, 97 + 2 = 99 fill that stack and 5 - 2 = 3 remain in the
  // grid.
  for (int i = 0; i < 35; ++i) list("main").set(i, ItemStack("test:stone", 99));
  list("main").set(35, ItemStack("test:plank", 97));
  list("craft").set(0, ItemStack("test:plank", 5)); // 2 fit onto the last main stack
  list("craft").set(4, ItemStack("test:stone", 1));  // no room at all
  close_form("");
  EXPECT_EQ(list("main").get(35).to_string(), "test:plank 99");
  EXPECT_EQ(list("craft").get(0).to_string(), "test:plank 3");
  EXPECT_EQ(list("craft").get(4).to_string(), "test:stone");
  EXPECT_TRUE(dropped_items().empty());
}

// Creative counterpart of the close tests. The same quit submission that empties the grid in a
// survival world must leave it alone here, because the inventory form carries a different marker.
TEST(CraftingCreative, CreativeWorldBrowserLeavesMainAndTheGridAlone) {
  TestServer s{crafting_only({{"creative_mode", "true"}})};
  ItemDef plank;
  plank.name = "test:plank";
  plank.type = ItemType::node;
  s.engine().items.register_node(plank);
  ASSERT_EQ(s.cmd("join carol")["ok"], true);
  PlayerPtr carol = s.engine().players.get("carol");
  EXPECT_EQ(carol->inventory().list("main")->size(), 32);
  EXPECT_EQ(carol->inventory().list("craft")->size(), 9);
  // The browser's form ends with its page marker, which the close rule ignores.
  EXPECT_TRUE(carol->inventory_formspec().ends_with("p1"));

  // The workbench still sets 36; closing it keeps the grid for next time.
  s.engine().items.find("crafting:workbench")->on_rightclick({0, 0, 0}, Node{}, carol.get(), ItemStack(), {});
  EXPECT_EQ(carol->inventory().list("main")->size(), 36);
  carol->inventory().list("craft")->set(3, ItemStack("test:plank", 2));
  s.engine().forms.receive_fields(*carol, "main", {{"quit", "true"}});
  EXPECT_EQ(carol->inventory().list("craft")->get(3).to_string(), "test:plank 2");
}

TEST(CraftingForms, FurnaceAndChestForms) {
  // The flame shows the unburnt part of the fuel; the item percent is not shown.
  std::string lit = furnace_active_form(0, 50);
  EXPECT_NE(lit.find("image[2,1.5;1,1;crafting_furnace_fire_bg.png^[lowpart:100:default_furnace_fire_fg.png]"),
            std::string::npos);
  // Changing the second argument from 50 to 120 must give identical text, even though 120 lies
  // beyond a full percentage.
  EXPECT_EQ(lit, furnace_active_form(0, 120));
  // The flame height is 100 minus the first argument: 75 percent burnt leaves 25, and 0 burnt
  // leaves the 100 seen above.
  EXPECT_NE(furnace_active_form(75, 0).find("^[lowpart:25:default_furnace_fire_fg.png]"), std::string::npos);
  for (const std::string& form : {lit, furnace_inactive_form()}) {
    EXPECT_TRUE(form.starts_with("size[9,8.6]"));
    EXPECT_NE(form.find("background[5,5;1,1;crafting_formspec_bg.png;true]"
                        "background[-0.19,-0.25;9.4,9.4;crafting_inventory_furnace.png]"),
              std::string::npos);
    EXPECT_NE(form.find("list[context;src;2,0.5;1,1;]"), std::string::npos);
    EXPECT_NE(form.find("list[context;fuel;2,2.5;1,1;]"), std::string::npos);
    EXPECT_NE(form.find("list[context;dst;5,1.5;1,1;]"), std::string::npos);
    EXPECT_NE(form.find("list[current_player;main;0,4.5;9,3;9]"), std::string::npos);
  }
  EXPECT_NE(furnace_inactive_form().find("image[2,1.5;1,1;crafting_furnace_fire_bg.png]"), std::string::npos);
  EXPECT_NE(chest_form().find("crafting_inventory_chest.png]list[context;main;0,0.3;9,4;]"), std::string::npos);
  // The nodemeta variant names the chest by its coordinates, so it works in a form that isn't
  // attached to a node. The negative y checks that the sign is kept.
  EXPECT_NE(chest_form_at({1, -2, 3}).find("list[nodemeta:1,-2,3;main;0,0.3;9,4;]"), std::string::npos);
}

// A plain chest as the base module makes it: 32 slots.
void register_test_chests(TestServer& s) {
  for (const char* name : {"default:chest", "default:chest_open", "default:chest_locked"}) {
    ItemDef def;
    def.name = name;
    def.type = ItemType::node;
    // The callback holds a reference to the server, so the server must outlive its use. It runs
    // when a chest is placed, which is why tests can use the main list right after set_node.
    def.on_construct = [&s](Pos p) { s.engine().world.meta_for_write(p)->inventory().set_size("main", 32); };
    s.engine().items.register_node(def);
  }
}

TEST(CraftingChests, PlainChestGrowsOnceKeepingItsStacks) {
  TestServer s{crafting_only()};
  register_test_chests(s);
  ASSERT_EQ(s.cmd("join alice")["ok"], true);
  World& world = s.engine().world;
  world.emerge_area({-8, -8, -8}, {8, 8, 8});
  const Pos plain{1, 0, 0}, open{2, 0, 0}, locked{3, 0, 0};
  ASSERT_TRUE(world.set_node(plain, Node{"default:chest", 0, 0}));
  ASSERT_TRUE(world.set_node(open, Node{"default:chest_open", 0, 0}));
  ASSERT_TRUE(world.set_node(locked, Node{"default:chest_locked", 0, 0}));
  // Slot 31 is the last of the original 32, the one most at risk if growing the list rebuilt it.
  // The version is then set to 1, showing that an older number is upgraded just like a missing
  // one.
  world.meta_for_write(plain)->inventory().list("main")->set(31, ItemStack("test:x", 4));
  world.meta_for_write(plain)->set_int("chest_inv_ver", 1);
  s.step(1.2);
  const NodeMeta* meta = world.find_meta(plain);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->get_int("chest_inv_ver"), 2);
  EXPECT_EQ(meta->inventory().list("main")->size(), 36);
  EXPECT_EQ(meta->inventory().list("main")->get(31).to_string(), "test:x 4");
  // The rule is limited to the plain chest. The open and locked variants keep 32 slots and don't
  // even gain the version key.
  for (Pos p : {open, locked}) {
    EXPECT_EQ(world.find_meta(p)->inventory().list("main")->size(), 32);
    EXPECT_FALSE(world.find_meta(p)->contains("chest_inv_ver"));
  }
  // Version 2 is never touched again: a list shrunk by someone else stays so,
  // and the chest's map block is not written by the rule any more.
  world.meta_for_write(plain)->inventory().set_size("main", 30);
  // Saving clears the block's modified flag, so if the flag is set after the next step, something
  // wrote to the chest again.
  ASSERT_TRUE(world.save_changed_blocks());
  s.step(2);
  EXPECT_EQ(world.find_meta(plain)->inventory().list("main")->size(), 30);
  EXPECT_FALSE(world.loaded_block(node_to_block(plain))->modified);

  // The locked-chest form builder resizes the chest it shows.
  auto* screens = find_inventory_screens(s.api());
  // This call does more than build text: it resizes the chest and stamps its version, so it has to
  // run before the two checks that follow.
  EXPECT_EQ(screens->get_locked_chest_formspec(locked), chest_form_at(locked));
  EXPECT_EQ(world.find_meta(locked)->inventory().list("main")->size(), 36);
  EXPECT_EQ(world.find_meta(locked)->get_int("chest_inv_ver"), 2);
}

// The base module's own chest: grown once to 36 slots, its stacks where they
// were, and every slot reachable through the chest's form.
TEST(CraftingChests, TheBaseChestGrowsOnceKeepingItsStacks) {
  TestServer s{{.modules = std::vector<std::string>{"vkt_init", "default", "crafting"},
                .settings = {{"mg_name", "singlenode"}}}};
  World& world = s.engine().world;
  world.emerge_area({-8, -8, -8}, {8, 8, 8});
  // No player joins this world, so the test supplies the active position itself. The origin is one
  // node from the chest, near enough for the timed rule to reach it.
  world.set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
  const Pos p{1, 0, 0};
  ASSERT_TRUE(world.set_node(p, Node{"default:chest", 0, 0}));
  // This pointer is used just for the set-up before the step. The checks after the upgrade look
  // the list up again instead of relying on it.
  InventoryList* main = world.meta_for_write(p)->inventory().list("main");
  ASSERT_EQ(main->size(), 32);
  main->set(0, ItemStack("default:dirt", 5));
  main->set(31, ItemStack("default:stick", 9));
  s.step(1.2);
  const NodeMeta* meta = world.find_meta(p);
  EXPECT_EQ(meta->get_int("chest_inv_ver"), 2);
  ASSERT_EQ(meta->inventory().list("main")->size(), 36);
  EXPECT_EQ(meta->inventory().list("main")->get(0), ItemStack("default:dirt", 5));
  EXPECT_EQ(meta->inventory().list("main")->get(31), ItemStack("default:stick", 9));
  auto* table = s.api().modules().table<DefaultTable>("default");
  // Five rows of eight give 40 cells, enough for all 36 slots. Four rows would show 32 and leave
  // slots 32 to 35 out of reach.
  EXPECT_NE(table->chest->get_chest_formspec(p).find("list[nodemeta:1,0,0;main;0,0.3;8,5;]"), std::string::npos);
  // The nine-wide exports in the base table: the chest list from the form's node, or from the position.
  EXPECT_NE(table->chest_formspec.find("list[context;main;"), std::string::npos);
  EXPECT_NE(table->furnace_inactive_formspec.find("crafting_furnace_fire_bg.png]"), std::string::npos);
  EXPECT_NE(table->get_locked_chest_formspec(p).find("list[nodemeta:1,0,0;main;"), std::string::npos);

  // Once only: later runs leave the grown list and its stacks alone.
  world.meta_for_write(p)->inventory().list("main")->set(35, ItemStack("default:dirt", 1));
  s.step(3);
  meta = world.find_meta(p);
  EXPECT_EQ(meta->inventory().list("main")->size(), 36);
  EXPECT_EQ(meta->inventory().list("main")->get(35), ItemStack("default:dirt", 1));
  EXPECT_EQ(meta->inventory().list("main")->get(31), ItemStack("default:stick", 9));
}

TEST(CraftingLoad, LoadsInTheFullModuleList) {
  // Without options the server loads its full module list, so this catches load-order or name
  // clashes that the crafting-only servers can't show.
  TestServer s;
  EXPECT_NE(find_inventory_screens(s.api()), nullptr);
  ASSERT_EQ(s.cmd("join dave")["ok"], true);
  EXPECT_EQ(s.engine().players.get("dave")->inventory().list("main")->size(), 36);
}

} // namespace
} // namespace vk
