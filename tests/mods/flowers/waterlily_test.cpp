/*
 * Tests placing a waterlily, mostly through the engine's place action, so that the clicked node,
 * protection and creative mode all take part. A test builds a pool or other ground, clicks its top
 * face with a stack of three, and judges the result by the stack left and the node above. Two left
 * means a lily was placed and used up; three means a refusal or creative mode, which the node
 * tells apart.
 */
#include "engine/actions/actions.h"
#include "flowers_world.h"

using namespace vk;
using namespace vk::test;

namespace {

class Waterlily : public FlowersWorld {
protected:
  // Passes settings on to the base, since the server is built there and a derived fixture has to
  // supply them beforehand.
  explicit Waterlily(std::vector<std::pair<std::string, std::string>> settings = {})
      : FlowersWorld(std::move(settings)) {}
  // A still pool: a water source held in a basin of stone.
  void pool(Pos p) {
    // The stone fills the centre too, so the water must be set afterwards. The cell above the pool
    // is not touched; tests that need it empty clear it themselves.
    fill(p + Pos{-1, -1, -1}, p + Pos{1, 0, 1}, "default:stone");
    set(p, "default:water_source");
  }
  // `face` is the step from the clicked node to the cell in front of it: under {2, 0, 2} with
  // `kUp` aims at {2, 1, 2}.
  ItemStack place(Pos under, Pos face, const std::string& stack = "flowers:waterlily 3") {
    player->set_wielded_item(*parse_item_string(stack));
    server.api().actions().place(*player, PointedThing::node(under, under + face));
    return player->wielded_item();
  }
  // The words may be under `text` or `message`; `text` is preferred.
  std::vector<std::string> chat() const {
    std::vector<std::string> lines;
    for (const auto& e : server.events)
      if (e.value("event", "") == "chat") lines.push_back(e.value("text", e.value("message", "")));
    return lines;
  }
};

class CreativeWaterlily : public Waterlily {
protected:
  CreativeWaterlily() : Waterlily({{"creative_mode", "true"}}) {}
};

const Pos kUp{0, 1, 0};

} // namespace

TEST_F(Waterlily, FloatsOnAWaterSourceWithARandomFacing) {
  std::set<int> facings;
  // If the four facings are equally likely, the chance that 40 lilies miss one is about 4 in
  // 100,000.
  for (int i = 0; i < 40; ++i) {
    pool({2, 0, 2});
    set({2, 1, 2}, "air");
    EXPECT_EQ(place({2, 0, 2}, kUp).count(), 2);
    ASSERT_EQ(at({2, 1, 2}), "flowers:waterlily");
    facings.insert(world.get_node({2, 1, 2}).param2);
  }
  EXPECT_EQ(facings, (std::set<int>{0, 1, 2, 3}));
  // Whatever face of the water was clicked, the lily goes in front of it.
  pool({6, 0, 2});
  set({6, 1, 2}, "air");
  player->set_wielded_item(ItemStack("flowers:waterlily"));
  // Calls the item's own handler without the place action; a stack of one comes back empty once
  // the lily is placed.
  ItemStack left = server.def("flowers:waterlily")
                       .on_place(ItemStack("flowers:waterlily"), player.get(),
                                 PointedThing::node({6, 0, 2}, {6, 1, 2}));
  EXPECT_TRUE(left.empty());
}

TEST_F(Waterlily, RefusedOnFlowingWaterAndOtherNodes) {
  for (const char* ground : {"default:water_flowing", "default:stone", "default:dirt", "default:lava_source"}) {
    set({2, 0, 2}, ground);
    EXPECT_EQ(place({2, 0, 2}, kUp).count(), 3) << ground;
    EXPECT_EQ(at({2, 1, 2}), "air") << ground;
  }
}

TEST_F(Waterlily, AimedAtALockedChestBesideWaterItPlacesNothingAndDestroysNothing) {
  pool({2, 0, 2});
  set({2, 1, 2}, "default:chest_locked");
  // The chest stands in front of the water's top face.
  player->set_controls({.sneak = true});
  // The clicked node is the water, but the target cell is taken, so the chest must survive and no
  // lily be used.
  EXPECT_EQ(place({2, 0, 2}, kUp).count(), 3);
  EXPECT_EQ(at({2, 1, 2}), "default:chest_locked");
  // Protected target: told, reported, nothing placed.
  set({2, 1, 2}, "air");
  protect({{2, 1, 2}});
  EXPECT_EQ(place({2, 0, 2}, kUp).count(), 3);
  EXPECT_EQ(at({2, 1, 2}), "air");
  // The report names the target cell, not the water that was clicked.
  EXPECT_EQ(violations, (std::vector<Pos>{{2, 1, 2}}));
  EXPECT_EQ(chat(), std::vector<std::string>{"Node is protected"});
}

TEST_F(Waterlily, AChestTakesTheClickEvenFromASneakingPlayer) {
  set({2, 0, 2}, "default:chest");
  player->set_controls({.sneak = true});
  EXPECT_EQ(place({2, 0, 2}, kUp).count(), 3);
  EXPECT_EQ(at({2, 1, 2}), "air");
  EXPECT_EQ(at({2, 0, 2}), "default:chest_open");
  server.step(1);
  Json form = server.cmd("form sam");
  // The form must show the inventory of the chest that was clicked, so its position is looked for
  // in the text.
  EXPECT_NE(form.value("formspec", "").find("list[nodemeta:2,0,2;main"), std::string::npos) << form.dump();
}

TEST_F(CreativeWaterlily, CreativePlacementKeepsTheLily) {
  pool({2, 0, 2});
  EXPECT_EQ(place({2, 0, 2}, kUp).count(), 3);
  EXPECT_EQ(at({2, 1, 2}), "flowers:waterlily");
}
