// Input a client could forge is refused with a clear answer and changes nothing.
#include "engine/content/detached_inventories.h"
#include "engine/core/string_warnings.h"
#include "engine/map/node_meta.h"
#include "actions_fixture.h"

using namespace vk;

namespace {

class ForgedInput : public test::ActionsTest {
protected:
  // Everything the refused actions could have changed.
  VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
  std::string snapshot() {
    std::string s = alice->inventory().list("main")->get(0).to_string() + "|" +
                    alice->inventory().list("main")->get(1).to_string();
    // The near and far nodes that the cases aim at, and the cells above two of them where a placed
    // node would land.
    for (Pos p : {Pos{0, 0, 0}, Pos{0, 1, 0}, Pos{9, 0, 0}, Pos{9, 1, 0}, Pos{1, 0, 0}}) s += "|" + name_at(p);
    // A node without metadata gives null and simply adds nothing to the text.
    if (const NodeMeta* m = world.find_meta({9, 0, 0})) s += "|" + m->inventory().list("main")->get(0).to_string();
    return s;
  }
  VK_GCC_STRING_FALSE_POSITIVES_ON
};

TEST_F(ForgedInput, RefusedWithAClearAnswerAndNothingChanges) {
  // Nine away is out of reach but inside the emerged area, so the answer is "too far" and not "not
  // loaded", which y = 40 gives.
  world.set_node({9, 0, 0}, Node{"t:stone"});
  world.meta_for_write({9, 0, 0})->inventory().set_size("main", 4).set(0, ItemStack("t:dirt", 3));
  // This node is within reach and has a main list, so the nolist case fails on the list's name and
  // not on the distance.
  world.meta_for_write({1, 0, 0})->inventory().set_size("main", 4);
  // Made for another player, so alice is refused although the inventory exists.
  e.detached_inventories.create("bobs", {}, "bob").inventory.set_size("main", 2);
  wield("t:cobble 5");
  main().set(1, ItemStack("t:dirt", 2));
  // The second field is only a part of the expected message, so the rest of the wording may
  // change.
  struct Case {
    const char* line;
    const char* error_part;
  } cases[] = {
      {"dig alice 9,0,0", "too far"},
      {"dig alice 0,40,0", "not loaded"},
      {"dig alice 0,1,0", "not diggable"}, // air
      {"place alice 9,0,0 +y", "too far"},
      {"place alice 0,40,0 +y", "not loaded"},
      {"place alice 0,0,0 +w", "bad FACE"},
      {"punch alice 9,0,0", "too far"},
      {"move alice main 1 nolist 1", "no list"},
      {"move alice main 99 main 3", "out of range"},
      {"move alice main 1 main 0", "TOINDEX"},
      {"move alice main 1 node:9,0,0:main 1", "out of reach"},
      {"move alice node:9,0,0:main 1 main 3", "out of reach"},
      {"move alice main 1 node:1,0,0:nolist 1", "no list"},
      {"move alice main 1 node:x:main 1", "bad inventory location"},
      {"move alice main 1 detached:bobs:main 1", "no free inventory"},
      {"move alice main 1 craftpreview 1", "craftpreview"},
      {"move alice craftpreview 1 main 3", "nothing to craft"},
      {"punchobj alice 12345", "no object"},
      {"craft alice", "nothing to craft"},
  };
  // Taken once, before all the cases: a change that slips through fails at the line that caused it
  // and at the ones after it.
  const std::string before = snapshot();
  for (const auto& c : cases) {
    Json answer = server.cmd(c.line);
    EXPECT_EQ(answer["ok"], false) << c.line;
    EXPECT_NE(answer.value("error", "").find(c.error_part), std::string::npos) << c.line << ": " << answer;
    EXPECT_EQ(snapshot(), before) << c.line;
  }
}

TEST_F(ForgedInput, PointedFaceMustBeAdjacentToThePointedNode) {
  wield("t:cobble 5");
  // Two cells up, diagonal, and the pointed node itself. A valid cell differs from the pointed one
  // by exactly one step along one axis.
  for (Pos above : {Pos{0, 2, 0}, Pos{1, 1, 0}, Pos{0, 0, 0}}) {
    PointedThing pt = PointedThing::node({0, 0, 0}, above);
    PlaceOutcome r = e.actions.place(*alice, pt);
    EXPECT_FALSE(r.placed);
    EXPECT_NE(r.error.find("not adjacent"), std::string::npos) << r.error;
    EXPECT_EQ(name_at({0, 2, 0}), "air");
    EXPECT_EQ(name_at({1, 1, 0}), "air");
    EXPECT_EQ(wielded(), "t:cobble 5");
  }
}

TEST_F(ForgedInput, ReachFollowsTheWieldedItemsRange) {
  world.set_node({6, 1, 0}, Node{"t:dirt"}); // 6.5 from the eye
  // Dirt is crumbly, which the hand can dig, so only the distance refuses this.
  EXPECT_FALSE(e.actions.dig(*alice, {6, 1, 0}).dug);
  ItemDef longarm;
  longarm.name = "t:longarm";
  longarm.type = ItemType::craft;
  // A reach of 8 covers the 6.5 that was too far before; nothing else changes between the two
  // digs.
  longarm.range = 8;
  reg(longarm);
  wield("t:longarm");
  DigOutcome r = e.actions.dig(*alice, {6, 1, 0});
  EXPECT_TRUE(r.dug) << r.error;
  EXPECT_DOUBLE_EQ(r.time, 0.7); // the hand's capabilities: the item has none
}

} // namespace
