// Crafting from the grid, guarded inventory moves and eating.
#include "engine/content/detached_inventories.h"
#include "engine/map/node_meta.h"
#include "actions_fixture.h"

using namespace vk;

namespace {

using CraftMoveEat = test::ActionsTest;

TEST_F(CraftMoveEat, CraftTakesFromTheGridAndRunsTheCallbacks) {
  // One craft takes two cobble from two different slots and gives two stone.
  e.crafts.add(CraftRecipe::shapeless("t:stone 2", {"t:cobble", "t:cobble"}));
  InventoryList& grid = *alice->inventory().list("craft");
  grid.set(0, ItemStack("t:cobble", 3));
  grid.set(4, ItemStack("t:cobble", 2));
  std::vector<std::string> seen;
  e.actions.register_on_craft([&](const ItemStack& result, ObjectRef* p, const std::vector<ItemStack>& old,
                                  InventoryList& list) -> std::optional<ItemStack> {
    // The old grid is a copy from before the craft, while the list already lacks the ingredients:
    // the first call sees 3 in the copy and 2 in the list.
    seen.push_back(result.to_string() + p->player_name() + old[0].to_string() + list.get(0).to_string());
    return std::nullopt;
  });
  // Registered second, so the callback above still sees the stone result before this one replaces
  // it.
  e.actions.register_on_craft([&](const ItemStack&, ObjectRef*, const std::vector<ItemStack>&,
                                  InventoryList&) -> std::optional<ItemStack> { return ItemStack("t:dirt", 1); });
  // Five are asked for, but each craft takes one cobble from both slots. The slots hold 3 and 2,
  // so it stops after two crafts with 1 and 0 left.
  Json r = server.cmd("craft alice 5");
  EXPECT_EQ(r["crafted"], 2) << r;
  EXPECT_EQ(seen, (std::vector<std::string>{"t:stone 2alicet:cobble 3t:cobble 2", "t:stone 2alicet:cobble 2t:cobble"}));
  EXPECT_EQ(main().get(0).to_string(), "t:dirt 2"); // the callback's result replaced the craft's
  EXPECT_EQ(grid.get(0).to_string(), "t:cobble");
  EXPECT_TRUE(grid.get(4).empty());
  // The single cobble left does not match the recipe, so nothing is offered.
  EXPECT_TRUE(alice->inventory().list("craftpreview")->get(0).empty());
}

TEST_F(CraftMoveEat, MovesApplyGuardsAndReport) {
  std::vector<std::string> reports;
  // The guard answers how many items may go in, and the move is cut down to that number.
  def("t:stone").allow_metadata_inventory_put = [](Pos, const std::string&, int, const ItemStack& s, ObjectRef*) {
    return s.count() > 2 ? 2 : s.count();
  };
  def("t:stone").on_metadata_inventory_put = [&](Pos, const std::string& l, int i, const ItemStack& s, ObjectRef*) {
    reports.push_back("put " + l + std::to_string(i) + " " + s.to_string());
  };
  // A node has no list until one is given a size, so the move below needs this first.
  world.meta_for_write({1, 0, 0})->inventory().set_size("main", 4);
  e.actions.register_on_player_inventory_action([&](Player&, const std::string& action,
                                                    const Actions::InventoryAction& a) {
    reports.push_back(action + " " + a.from_list + std::to_string(a.from_index) + " " + a.stack.to_string());
  });
  main().set(0, ItemStack("t:dirt", 5));
  // Commands count slots from 1 and callbacks from 0: main 1 is reported as main0 and the node's
  // slot 2 as main1.
  Json r = server.cmd("move alice main 1 node:1,0,0:main 2");
  EXPECT_EQ(r["moved"], 2) << r;
  EXPECT_EQ(world.find_meta({1, 0, 0})->inventory().list("main")->get(1).to_string(), "t:dirt 2");
  // The node's own callback reports before the player's inventory action. Between two inventories
  // the player's side is a take; within one it is a move, as checked below.
  EXPECT_EQ(reports, (std::vector<std::string>{"put main1 t:dirt 2", "take main0 t:dirt 2"}));
  r = server.cmd("move alice main 1 main 3 1");
  EXPECT_EQ(r["moved"], 1);
  EXPECT_EQ(main().get(2).to_string(), "t:dirt");
  EXPECT_EQ(reports.back(), "move main0 t:dirt");
  auto& free = e.detached_inventories.create("shared");
  free.inventory.set_size("main", 1);
  // An answer of 0 refuses the whole move. Alice keeps what the earlier moves left: 5 - 2 - 1 = 2
  // dirt.
  free.guards.allow_put = [](const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  r = server.cmd("move alice main 1 detached:shared:main 1");
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(main().get(0).to_string(), "t:dirt 2");
}

TEST_F(CraftMoveEat, MovingIntoTheGridUpdatesThePreview) {
  e.crafts.add(CraftRecipe::shapeless("t:stone", {"t:cobble"}));
  main().set(0, ItemStack("t:cobble", 1));
  ASSERT_EQ(server.cmd("move alice main 1 craft 1")["ok"], true);
  EXPECT_EQ(alice->inventory().list("craftpreview")->get(0).to_string(), "t:stone");
  // Taking from the preview is a craft, not a plain move: the cobble leaves the grid, and the
  // preview empties with it.
  Json taken = server.cmd("move alice craftpreview 1 main 4");
  EXPECT_EQ(taken["moved"], 1) << taken;
  EXPECT_EQ(main().get(3).to_string(), "t:stone");
  EXPECT_TRUE(alice->inventory().list("craft")->get(0).empty());
  EXPECT_TRUE(alice->inventory().list("craftpreview")->get(0).empty());
}

TEST_F(CraftMoveEat, EatHandlerCallsTheRoutineInForceAtEachUse) {
  ItemDef apple;
  apple.name = "t:apple";
  apple.type = ItemType::craft;
  // The handler is made once, here, and kept inside the item. It has to look up the eating routine
  // at each use for the later replacement to take effect.
  apple.on_use = [h = e.eating.item_eat(2, "t:core")](ItemStack s, ObjectRef* u, const PointedThing& p) {
    return std::optional<ItemStack>(h(std::move(s), u, p));
  };
  reg(apple);
  e.players.set_hp(*alice, 10);
  wield("t:apple 3");
  EXPECT_EQ(server.cmd("use alice")["item"], "t:apple 2");
  EXPECT_EQ(alice->hp(), 12);
  // Two apples still fill slot 0, so the core left over from eating goes to the next slot.
  EXPECT_EQ(main().get(1).to_string(), "t:core");
  std::vector<int> eaten;
  // Registered after the first apple was eaten, so only the second one is recorded.
  e.eating.register_on_item_eat([&](std::optional<double> hp, const std::string&, const ItemStack&, ObjectRef*,
                                    const PointedThing&) -> std::optional<ItemStack> {
    eaten.push_back(int(hp.value_or(0)));
    return std::nullopt;
  });
  // The game's own routine replaces the engine's after the apple was registered.
  EatRoutine engine_routine = e.eating.routine();
  // The engine's routine had to be copied before this call; fetched afterwards, it would be this
  // lambda calling itself. The lambda holds the copy by reference, so both must live until the
  // last use.
  e.eating.set_routine([&](std::optional<double> hp, const std::string& r, ItemStack s, ObjectRef* u,
                           const PointedThing& p) { return engine_routine(hp.value_or(0) * 2, r, std::move(s), u, p); });
  server.cmd("use alice");
  // The apple's 2 is doubled to 4, so 12 becomes 16. The eat callback also sees 4, because the
  // engine's routine runs it with the value it is handed.
  EXPECT_EQ(alice->hp(), 16);
  EXPECT_EQ(eaten, std::vector<int>{4});
  EXPECT_EQ(wielded(), "t:apple");
}

TEST_F(CraftMoveEat, DropAndSecondaryUse) {
  wield("t:dirt 4");
  server.cmd("drop alice");
  // One drop command without a count empties the hand of all four.
  EXPECT_TRUE(alice->wielded_item().empty());
  EXPECT_EQ(server.cmd("objects")["objects"].size(), 2u);
  int used = 0;
  def("t:dirt").on_secondary_use = [&](ItemStack s, ObjectRef*, const PointedThing& p) {
    // The comparison adds 1 only when the use points at nothing, so a call with another target
    // would leave the count at 0.
    used += p.type == PointedThing::Type::nothing;
    return s;
  };
  wield("t:dirt");
  server.cmd("secondary alice");
  EXPECT_EQ(used, 1);
}

} // namespace

namespace {

TEST_F(CraftMoveEat, ObjectsArePunchedWithTheWieldedCapabilitiesAndRightClicked) {
  EntityDef type;
  type.name = "t:mob";
  std::vector<std::string> seen;
  type.on_punch = [&](Entity&, ObjectRef* p, double, const ToolCapabilities* caps, std::optional<Vec3d>, int) {
    // Ends in 1 only if capabilities were passed and have a cracky entry, which proves they came
    // from the wielded pick and not from the hand.
    seen.push_back("punch:" + p->player_name() + ":" + std::to_string(caps && caps->groupcaps.count("cracky")));
    return true;
  };
  type.on_rightclick = [&](Entity&, ObjectRef* p) { seen.push_back("click:" + p->player_name()); };
  e.entities.register_entity(type);
  ObjectPtr near = e.entities.add_entity({1, 1, 0}, "t:mob");
  // Twelve nodes away is beyond alice's reach but still inside the emerged area, so the entity
  // exists and only the distance refuses the punch.
  ObjectPtr far = e.entities.add_entity({12, 1, 0}, "t:mob");
  ASSERT_TRUE(near && far);
  main().set(0, ItemStack("t:pick"));
  EXPECT_EQ(server.cmd("punchobj alice " + std::to_string(near->id()))["ok"], true);
  EXPECT_EQ(server.cmd("rightclickobj alice " + std::to_string(near->id()))["ok"], true);
  Json refused = server.cmd("punchobj alice " + std::to_string(far->id()));
  EXPECT_EQ(refused["ok"], false);
  // The refused punch added no entry, so the entity's callback did not run for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"punch:alice:1", "click:alice"}));

  // An item with a use operation gets the object pointed instead of a punch.
  ItemDef pail;
  pail.name = "t:pail";
  pail.type = ItemType::craft;
  pail.on_use = [&](ItemStack stack, ObjectRef* user, const PointedThing& pt) -> std::optional<ItemStack> {
    seen.push_back("use:" + user->player_name() + ":" + std::to_string(pt.object_id));
    // The returned stack takes the place of the wielded one, so the pail ends up as cobble.
    return ItemStack("t:cobble");
  };
  e.items.register_item(pail);
  main().set(0, ItemStack("t:pail"));
  seen.clear();
  EXPECT_EQ(server.cmd("punchobj alice " + std::to_string(near->id()))["ok"], true);
  // The list was cleared before, so this also shows that the mob's on_punch was not called.
  EXPECT_EQ(seen, (std::vector<std::string>{"use:alice:" + std::to_string(near->id())}));
  EXPECT_EQ(main().get(0), ItemStack("t:cobble"));
}

} // namespace

TEST_F(CraftMoveEat, ThePreviewFollowsTheGridWhoeverChangesIt) {
  e.crafts.add(CraftRecipe::shapeless("t:stone", {"t:cobble"}));
  auto preview = [&] { return alice->inventory().list("craftpreview")->get(0).to_string(); };
  // A shapeless recipe matches in any slot, so a lone cobble in slot 5 is enough.
  ASSERT_EQ(server.cmd("setstack alice craft 5 t:cobble")["ok"], true);
  EXPECT_EQ(preview(), "t:stone");
  Json inv = server.cmd("inv alice craftpreview");
  EXPECT_EQ(inv["lists"]["craftpreview"]["items"][0], "t:stone") << inv;
  // Without an item, setstack empties the slot.
  ASSERT_EQ(server.cmd("setstack alice craft 5")["ok"], true);
  EXPECT_EQ(preview(), "");
  // Game code writing the list directly: the next step or read catches up.
  alice->inventory().list("craft")->set(0, ItemStack("t:cobble", 1));
  // preview() reads the list as it stands, so a step has to run first to refresh it.
  server.step(0.1);
  EXPECT_EQ(preview(), "t:stone");
  alice->inventory().list("craft")->set(0, ItemStack());
  // No step runs here: the inv command itself has to refresh the preview before it answers.
  EXPECT_EQ(server.cmd("inv alice craftpreview")["lists"]["craftpreview"]["items"][0], "");
}
