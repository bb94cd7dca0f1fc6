// Axis and plant placement: rotations, right-clicks, creative use, refusals
// and sounds, also for nobody and for objects that are no player.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_util/vkt_util_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

// The server has no player at all. The nodes are plain ones without callbacks, so what is tested
// is how placement copes with a placer that is null or another kind of object.
class PlacementWithoutPlayer : public ::testing::Test {
protected:
  PlacementWithoutPlayer()
      : s(test::TestServerOptions{.modules = std::vector<std::string>{"vkt_util"},
                                  .settings = {{"mg_name", "singlenode"}}}),
        world(s.engine().world) {
    for (const char* name : {"t:stone", "t:pillar", "t:plant"}) {
      ItemDef d;
      d.name = name;
      d.type = ItemType::node;
      s.engine().items.register_node(d);
    }
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    // The one solid node in the air, there to be clicked on.
    world.set_node({0, 0, 0}, Node{"t:stone"});
    util = s.engine().modules.table<VktUtil>("vkt_util");
  }

  test::TestServer s;
  World& world;
  VktUtil* util = nullptr;
};

TEST_F(PlacementWithoutPlayer, PillarsLieAlongTheClickedFaceAndUseAnItem) {
  ASSERT_NE(util, nullptr);
  // A dropped item serves as an object that is no player.
  ObjectPtr item = add_item(s.engine().entities, {0, 3, 0}, ItemStack("t:stone"));
  ASSERT_TRUE(item);
  for (ObjectRef* placer : {static_cast<ObjectRef*>(nullptr), item.get()}) {
    // Clears the pillar of the previous round; otherwise the second placer would find the cell
    // occupied.
    world.set_node({1, 0, 0}, Node{"air"});
    ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), placer, PointedThing::node({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(world.get_node({1, 0, 0}).name, "t:pillar");
    // The click was on the +x side, so the pillar lies along x, which is 12; along z it would be 6
    // and upright 0.
    EXPECT_EQ(world.get_node({1, 0, 0}).param2, 12);
  }
}

TEST_F(PlacementWithoutPlayer, PlantsArePlacedWhereTheConditionAllows) {
  ASSERT_NE(util, nullptr);
  // The condition answers with a pair: whether the plant may go there, and optionally the param2
  // to place it with.
  auto place = util->generate_on_place_plant_function([](const Pos&, const Node& pointed, const ItemStack&) {
    return std::pair{pointed.name == "t:stone", std::optional<uint8_t>(5)};
  });
  ItemStack left = place(ItemStack("t:plant", 2), nullptr, PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(world.get_node({0, 1, 0}).name, "t:plant");
  // The 5 is the condition's own value, written to the node even though nobody placed it.
  EXPECT_EQ(world.get_node({0, 1, 0}).param2, 5);
}


// Placement by a player, around nodes that take a right-click or are
// buildable-to.
class PlayerPlacement : public ::testing::Test {
protected:
  PlayerPlacement()
      : s(test::TestServerOptions{.modules = std::vector<std::string>{"vkt_util"},
                                  .settings = {{"mg_name", "singlenode"}}}),
        world(s.engine().world) {
    auto& items = s.engine().items;
    // The adjustment has to run before registration, as the registry is handed the definition at
    // that moment.
    auto add = [&items](const char* name, const std::function<void(ItemDef&)>& adjust = nullptr) {
      ItemDef d;
      d.name = name;
      d.type = ItemType::node;
      if (adjust) adjust(d);
      items.register_node(d);
    };
    add("t:stone");
    add("t:grass", [](ItemDef& d) { d.buildable_to = true; d.walkable = false; });
    add("t:chest", [](ItemDef& d) {
      // Hands back an item unlike the one held, which shows whether a placing function passes this
      // result on: the plant function does, the pillar function does not.
      d.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack, const PointedThing&) {
        return ItemStack("t:opened");
      };
    });
    add("t:pillar", [](ItemDef& d) {
      d.paramtype2 = ParamType2::facedir;
      // Answering true would keep the item, so a pillar test that still sees the count go down
      // knows this was not run.
      d.after_place_node = [](Pos, ObjectRef*, ItemStack&, const PointedThing&) { return true; };
    });
    // The gain of 0.5 is chosen unlike 1.0, so the sound test can tell which of the two is played.
    add("t:plant", [](ItemDef& d) { d.sound.place = {"t_plant_place", 0.5}; });
    add("t:facing_plant", [](ItemDef& d) { d.paramtype2 = ParamType2::facedir; });
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    // A floor of nine by nine stones at height 0; the tests place at height 1 and above.
    for (int x = -4; x <= 4; ++x)
      for (int z = -4; z <= 4; ++z) world.set_node({x, 0, z}, Node{"t:stone"});
    // Counts the engine's place callbacks, so that a test can tell a node written directly from
    // one placed the normal way.
    s.engine().actions.register_on_placenode(
        [this](Pos, const Node&, ObjectRef*, const Node&, const ItemStack&, const PointedThing&) {
          ++place_callbacks;
          return false;
        });
    player = s.engine().players.join("alice");
    player->set_pos({0, 1, -3});
    player->set_look(0, 0); // along +z
    util = s.engine().modules.table<VktUtil>("vkt_util");
  }
  void sneak(bool on) {
    // Starts from fresh controls, so any other key counts as released.
    PlayerControls c;
    c.sneak = on;
    player->set_controls(c);
  }
  // The node is kept in a member so that the returned reference outlives the call. The next call
  // overwrites it, so two results cannot be held side by side.
  const Node& at(Pos p) { return node_ = world.get_node(p), node_; }
  VktUtil::PlaceFn plant_function(std::optional<uint8_t> param2 = std::nullopt) {
    return util->generate_on_place_plant_function([this, param2](const Pos& cell, const Node&, const ItemStack&) {
      // Recorded before the answer is worked out, so a refused cell is listed too.
      conditions_asked.push_back(cell);
      // Allows a cell when stone lies right under it, so a plant cannot stand on another plant.
      return std::pair{world.get_node(cell - Pos{0, 1, 0}).name == "t:stone", param2};
    });
  }
  // Leaves the events in place, so a test that wants a fresh count has to clear them itself.
  std::vector<Json> sounds() {
    std::vector<Json> out;
    for (const Json& e : s.events)
      if (e.value("event", "") == "sound") out.push_back(e);
    return out;
  }

  // Comes before world for the sake of initialisation order, as world refers into this server.
  test::TestServer s;
  World& world;
  PlayerPtr player;
  VktUtil* util = nullptr;
  int place_callbacks = 0;
  std::vector<Pos> conditions_asked;
  Node node_;
};

TEST_F(PlayerPlacement, PillarRotationFollowsTheClickedFaceAndSneaking) {
  ASSERT_NE(util, nullptr);
  struct Case {
    const char* what;
    Pos under, above;
    bool sneaking;
    double yaw; // 0 looks along +z, -pi/2 along +x
    Pos placed_at;
    uint8_t rotation;
  };
  // The arc cosine of 0 is pi/2, so this yaw is -pi/2, a look along +x.
  const double along_x = -std::acos(0.0);
  // Rotation 0 is upright, 6 lies along z and 12 along x. Without sneaking the clicked face
  // decides: from x -1 to x -2 the step is along x, so 12. Sneaking turns this round: on a floor
  // the pillar lies along the look, and at a side it stands upright. Each case has a cell of its
  // own, so none gets in another's way.
  const std::vector<Case> cases = {
      {"on a floor", {1, 0, 0}, {1, 1, 0}, false, 0, {1, 1, 0}, 0},
      {"on a floor, sneaking, looking along z", {1, 0, 1}, {1, 1, 1}, true, 0, {1, 1, 1}, 6},
      {"on a floor, sneaking, looking along x", {1, 0, 2}, {1, 1, 2}, true, along_x, {1, 1, 2}, 12},
      {"at a side across x", {-1, 1, 0}, {-2, 1, 0}, false, 0, {-2, 1, 0}, 12},
      {"at a side across z", {-3, 1, 0}, {-3, 1, 1}, false, 0, {-3, 1, 1}, 6},
      {"at a side across x, sneaking", {2, 1, 3}, {3, 1, 3}, true, 0, {3, 1, 3}, 0},
      {"at a side across z, sneaking", {-2, 1, 3}, {-2, 1, 2}, true, 0, {-2, 1, 2}, 0},
      // Tall grass is replaced: the pillar lies in its cell along the clicked face's axis.
      {"at tall grass across x", {2, 1, -2}, {3, 1, -2}, false, 0, {2, 1, -2}, 12},
      {"at tall grass across z", {-2, 1, -2}, {-2, 1, -1}, false, 0, {-2, 1, -2}, 6},
  };
  // The blocks whose sides are clicked; they stand on the floor, one above the stones used for the
  // floor cases.
  for (Pos p : {Pos{-1, 1, 0}, Pos{-3, 1, 0}, Pos{2, 1, 3}, Pos{-2, 1, 3}}) world.set_node(p, Node{"t:stone"});
  for (Pos p : {Pos{2, 1, -2}, Pos{-2, 1, -2}}) world.set_node(p, Node{"t:grass"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sneak(c.sneaking);
    player->set_look(c.yaw, 0);
    ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), player.get(), PointedThing::node(c.under, c.above));
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(at(c.placed_at).name, "t:pillar");
    EXPECT_EQ(at(c.placed_at).param2, c.rotation);
  }
  // Written straight into the cell: no place callback, and the after-place
  // operation (which would keep the item) does not run.
  EXPECT_EQ(place_callbacks, 0);
}

TEST_F(PlayerPlacement, PillarTakesTheRightClickEvenWhileSneaking) {
  ASSERT_NE(util, nullptr);
  world.set_node({1, 1, 0}, Node{"t:chest"});
  for (bool sneaking : {false, true}) {
    sneak(sneaking);
    ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), player.get(), PointedThing::node({1, 1, 0}, {1, 2, 0}));
    // The chest's callback returned another item, but the pillar function ignores that and gives
    // back the stack it was handed. Sneaking makes no difference, unlike with plants.
    EXPECT_EQ(left.to_string(), "t:pillar 3");
    EXPECT_EQ(at({1, 2, 0}).name, "air");
  }
}

TEST_F(PlayerPlacement, PillarUsesUpItemsUnlessTheSettingSaysCreative) {
  ASSERT_NE(util, nullptr);
  player->set_privileges({"creative"});
  ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), player.get(), PointedThing::node({1, 0, 0}, {1, 1, 0}));
  EXPECT_EQ(left.count(), 2); // the privilege alone does not count here
  // From here on the setting is what keeps the stack at 3; the privilege from before has not
  // changed.
  s.api().settings().set("creative_mode", "true");
  left = util->rotate_axis(ItemStack("t:pillar", 3), player.get(), PointedThing::node({2, 0, 0}, {2, 1, 0}));
  EXPECT_EQ(left.count(), 3);
  EXPECT_EQ(at({2, 1, 0}).name, "t:pillar");
  ItemStack stack("t:pillar", 3);
  // With the first flag set no item is used, and the answer is nothing instead of a stack. That is
  // no failure: the pillar stands in the cell afterwards.
  EXPECT_EQ(util->rotate_axis_and_place(stack, player.get(), PointedThing::node({3, 0, 0}, {3, 1, 0}), true, false),
            std::nullopt);
  EXPECT_EQ(at({3, 1, 0}).name, "t:pillar");
}

TEST_F(PlayerPlacement, PillarRefusals) {
  ASSERT_NE(util, nullptr);
  std::vector<Pos> reported;
  world.set_protection_reporter([&](const Pos& p, const std::string& name) {
    EXPECT_EQ(name, "alice");
    reported.push_back(p);
  });
  // Protects a single cell, so the other refusals must come from their own causes.
  world.set_protection_handler([](const Pos& p, const std::string&) { return p == Pos{1, 1, 0}; });
  world.set_node({2, 1, 0}, Node{"t:stone"});
  struct Case {
    const char* what;
    Pos under, above;
  };
  // The top of the loaded part of the map.
  int top = 0;
  while (world.get_node_or_nothing({0, top + 1, 0})) ++top;
  // Top is now the highest loaded cell of this column. A stone there can be clicked, while the
  // cell above it, where the pillar would go, is not loaded.
  world.set_node({0, top, 0}, Node{"t:stone"});
  for (Case c : {Case{"protected", {1, 0, 0}, {1, 1, 0}}, Case{"occupied", {2, 0, 0}, {2, 1, 0}},
                 Case{"pointed cell not loaded", {0, top + 2, 0}, {0, top + 1, 0}},
                 Case{"front cell not loaded", {0, top, 0}, {0, top + 1, 0}}}) {
    SCOPED_TRACE(c.what);
    ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), player.get(), PointedThing::node(c.under, c.above));
    EXPECT_EQ(left.count(), 3);
    // Compared by name, as the occupied cell keeps its stone and the unloaded ones have no pillar
    // to show either.
    EXPECT_NE(world.get_node(c.above).name, "t:pillar");
  }
  // One report for four refusals: the protected cell alone is reported, and just once.
  EXPECT_EQ(reported, (std::vector<Pos>{Pos{1, 1, 0}}));
}

TEST_F(PlayerPlacement, PlantGoesWhereTheConditionAllows) {
  ASSERT_NE(util, nullptr);
  auto place = plant_function();
  // A second stone at the same height, to be pointed at with the first plant as its front cell.
  world.set_node({1, 1, 0}, Node{"t:stone"});
  // Onto stone: placed, one item used, the condition asked for the front cell.
  ItemStack left = place(ItemStack("t:plant", 3), player.get(), PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(left.count(), 2);
  EXPECT_EQ(at({0, 1, 0}).name, "t:plant");
  // The click was on the stone at height 0, and the condition was asked about the cell above it.
  EXPECT_EQ(conditions_asked, (std::vector<Pos>{Pos{0, 1, 0}}));
  // Neither cell buildable-to: the condition is not even asked.
  left = place(ItemStack("t:plant", 3), player.get(), PointedThing::node({1, 1, 0}, {0, 1, 0}));
  EXPECT_EQ(left.count(), 3);
  // Still the one question from before: both the stone and the plant in front are solid choices,
  // so the refusal comes earlier than the condition.
  EXPECT_EQ(conditions_asked.size(), 1u);
  // The condition refuses on top of the plant.
  left = place(ItemStack("t:plant", 3), player.get(), PointedThing::node({0, 1, 0}, {0, 2, 0}));
  EXPECT_EQ(left.count(), 3);
  // Below this cell is the plant and not stone, so here the condition was asked and said no.
  EXPECT_EQ(at({0, 2, 0}).name, "air");
  // Pointing at no node gives the stack back.
  EXPECT_EQ(place(ItemStack("t:plant", 3), player.get(), PointedThing{}).count(), 3);
}

TEST_F(PlayerPlacement, PlantOpensAChestUnlessThePlayerSneaks) {
  ASSERT_NE(util, nullptr);
  auto place = plant_function();
  world.set_node({1, 1, 0}, Node{"t:chest"});
  // A plant beside the chest stands on stone, so the condition allows it.
  const PointedThing at_chest_side = PointedThing::node({1, 1, 0}, {2, 1, 0});
  // The stack that the chest returned reaches the caller, in contrast to the pillar function.
  EXPECT_EQ(place(ItemStack("t:plant", 3), player.get(), at_chest_side).to_string(), "t:opened");
  EXPECT_EQ(at({2, 1, 0}).name, "air");
  sneak(true);
  // Same click, now sneaking: the chest is passed over, and one plant is used and placed at its
  // side.
  EXPECT_EQ(place(ItemStack("t:plant", 3), player.get(), at_chest_side).count(), 2);
  EXPECT_EQ(at({2, 1, 0}).name, "t:plant");
}

TEST_F(PlayerPlacement, PlantNodeParameterComesFromTheConditionOrTheDefaultPlacement) {
  ASSERT_NE(util, nullptr);
  plant_function(7)(ItemStack("t:facing_plant"), player.get(), PointedThing::node({0, 0, 0}, {0, 1, 0}));
  // The node type has a facing, yet the condition's 7 wins over what the look would give.
  EXPECT_EQ(at({0, 1, 0}).param2, 7);
  // Without one from the condition, the default placement faces the node
  // by the placer's look (along -x here: facing 3).
  player->set_look(std::acos(0.0), 0);
  plant_function()(ItemStack("t:facing_plant"), player.get(), PointedThing::node({1, 0, 0}, {1, 1, 0}));
  EXPECT_EQ(at({1, 1, 0}).name, "t:facing_plant");
  EXPECT_EQ(at({1, 1, 0}).param2, 3);
}

TEST_F(PlayerPlacement, PlantPlaceSoundPlaysAtTheFrontCell) {
  ASSERT_NE(util, nullptr);
  auto place = plant_function();
  world.set_node({1, 1, 0}, Node{"t:grass"});
  // Events from the start of the server and the player's joining must not count as place sounds.
  s.events.clear();
  // The plant replaces the grass it was aimed at; the sound is at the front cell all the same.
  ItemStack left = place(ItemStack("t:plant", 3), player.get(), PointedThing::node({1, 1, 0}, {1, 2, 0}));
  EXPECT_EQ(left.count(), 2);
  // The plant is at height 1, in the grass's cell, while the sound is expected at height 2.
  EXPECT_EQ(at({1, 1, 0}).name, "t:plant");
  auto played = sounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0]["name"], "t_plant_place");
  // Full gain, although the definition's place sound names 0.5.
  EXPECT_EQ(played[0]["gain"], 1.0);
  EXPECT_EQ(played[0]["pos"], Json::array({1.0, 2.0, 0.0}));
  // Nothing placed, nothing heard.
  s.events.clear();
  // The same click again, but the grass is now a plant, so the front cell is the candidate. Under
  // it is no stone, the condition refuses, and no sound may follow.
  place(ItemStack("t:plant", 3), player.get(), PointedThing::node({1, 1, 0}, {1, 2, 0}));
  EXPECT_TRUE(sounds().empty());
}

} // namespace
} // namespace vk
