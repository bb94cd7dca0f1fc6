// Placing, refusing and dropping torches.
#include <map>

#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "torch_fixture.h"

using namespace vk;

namespace {

constexpr const char* kTorch = "vkt_torches:torch";
constexpr const char* kWall = "vkt_torches:torch_wall";

// Two cells from the player, who stands at the origin, so each face can be clicked without the
// player's own cell being the front cell.
const Pos kBlock{0, 0, 2};

struct Face {
  const char* name;
  Pos offset;     // of the front cell from the pointed node
  const char* form; // "" when nothing may be placed
  int mounting;
};

// SupportsTheirFacesAccept picks entries 0 and 1 by index, so the top face and one side must stay
// first. A mounting names the direction from the torch back to its support: in the cell at +x the
// support lies towards -x, which is 3.
const Face kFaces[] = {
    {"top", {0, 1, 0}, kTorch, 1},  {"+x", {1, 0, 0}, kWall, 3}, {"-x", {-1, 0, 0}, kWall, 2},
    {"+z", {0, 0, 1}, kWall, 5},    {"-z", {0, 0, -1}, kWall, 4}, {"bottom", {0, -1, 0}, "", 0},
};

class TorchPlace : public test::TorchTest {
protected:
  // Sound events of the torch's place sound, since the last call.
  std::vector<Json> place_sounds() {
    const std::string name = def(kTorch).sound.place.name;
    std::vector<Json> out;
    for (const Json& e : ts.events)
      if (e.value("event", "") == "sound" && e.value("name", "") == name) out.push_back(e);
    // Drops every event, not just the torch's, so the next call sees only what happened after this
    // one.
    ts.events.clear();
    return out;
  }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }
  // Places on one face of a fresh `support` and answers what stands in front.
  Node try_face(const std::string& support, const Face& face, uint8_t param2 = 0) {
    set(kBlock, support, param2);
    set(kBlock + face.offset, "air");
    // Refilled for each try, so a torch used on one face does not shorten the stack for the next.
    hold("vkt_torches:torch 5");
    place(kBlock, kBlock + face.offset);
    // Copied before the cell is cleared again; the clearing keeps one try's torch from standing in
    // the way of another.
    Node n = world().get_node(kBlock + face.offset);
    set(kBlock + face.offset, "air");
    return n;
  }
};

} // namespace

TEST_F(TorchPlace, EachFaceOfAFullBlockGivesItsFormAndMounting) {
  for (const char* support : {"default:stone", "vkt_core:stone"}) {
    for (const Face& f : kFaces) {
      Node n = try_face(support, f);
      // An empty form marks the face where placing must be refused, and there the mounting value
      // has no meaning.
      if (*f.form == 0) {
        EXPECT_EQ(n.name, "air") << support << " " << f.name << ": torches never hang from a ceiling";
        continue;
      }
      EXPECT_EQ(n.name, f.form) << support << " " << f.name;
      EXPECT_EQ(n.param2, f.mounting) << support << " " << f.name;
    }
  }
}

TEST_F(TorchPlace, AWallTorchLeavesTheFloorItemInHandSoundsAndLights) {
  set(kBlock, "default:stone");
  hold("vkt_torches:torch 3");
  // Called for its clearing alone: sounds from before this point must not count towards the click
  // below.
  place_sounds();
  PlaceOutcome out = place(kBlock, kBlock + Pos{0, 0, -1});
  ASSERT_TRUE(out.placed) << out.error;
  EXPECT_EQ(name_at(kBlock + Pos{0, 0, -1}), kWall);
  EXPECT_EQ(player->wielded_item().to_string(), "vkt_torches:torch 2");
  auto sounds = place_sounds();
  ASSERT_EQ(sounds.size(), 1u);
  // The front cell is at z 1, so the 2 here can only be the block that was clicked.
  EXPECT_EQ(sounds[0]["pos"], Json::array({0, 0, 2})) << "at the pointed node, not the front cell";
  EXPECT_EQ(sounds[0]["gain"], 1.0);
  // The bottom face refuses a torch, and since the previous call emptied the events, silence is
  // what the next line measures.
  place(kBlock, kBlock + Pos{0, -1, 0});
  EXPECT_TRUE(place_sounds().empty()) << "a refusal is silent";
  // Time 0.0 takes daylight out of the reading. What is left is the torch's own 14, falling by one
  // to 13 in the next cell.
  EXPECT_EQ(world().get_light(kBlock + Pos{0, 0, -1}, 0.0), 14) << "a torch lights its cell at midnight";
  EXPECT_EQ(world().get_light(kBlock + Pos{0, 0, -2}, 0.0), 13);
}

TEST_F(TorchPlace, PlacingTheLastTorchLeavesTheHandEmpty) {
  // The block lies at z 2, so the first front cell is above it and the second is on its -z side.
  // The two forms are tried apart because each must use up the last item.
  for (const Pos& front : {Pos{0, 1, 2}, Pos{0, 0, 1}}) { // floor, then wall
    set(kBlock, "default:stone");
    hold("vkt_torches:torch");
    PlaceOutcome out = place(kBlock, front);
    ASSERT_TRUE(out.placed) << out.error;
    EXPECT_TRUE(player->wielded_item().empty()) << player->wielded_item().to_string();
    // Checked besides empty(), since a stack with count 0 could still carry the item's name.
    EXPECT_EQ(player->wielded_item().name(), "") << "no phantom torch in the hand";
  }
}

// Each support is tried on its top and on one side, because the two faces have different rules:
// glass, fences and walls carry a torch on top but not on the side.
TEST_F(TorchPlace, SupportsTheirFacesAccept) {
  struct Case {
    const char* support;
    uint8_t param2;
    bool top, side; // whether a torch goes there
  };
  // The param2 column matters for the stairs: the same node accepts a torch on top with 4 and
  // refuses it with 0 or 200.
  const Case cases[] = {
      {"vkt_core:glass", 0, true, false},
      {"default:fence_wood", 0, true, false},
      {"stand_in:wall", 0, true, false},
      {"stand_in:slab_top", 0, true, false},
      {"vkt_hoppers:hopper", 0, true, false},
      {"stairs:stair_stone", 4, true, false},   // turned onto its side
      {"stairs:stair_stone", 0, false, false},  // standing
      {"stairs:stair_stone", 200, false, false}, // no facing at all
      {"stairs:slab_stone", 0, false, false},   // a base slab is no upper slab
      {"default:leaves", 0, false, false},
      {"vkt_core:leaves", 0, false, false},
      {"default:glass", 0, false, false},       // light-passing, and no group glass
      {"vkt_nether:soul_sand", 0, true, true},
      {"vkt_mobspawners:spawner", 0, true, true},
      {"mesecons_pistons:piston_normal_off", 0, false, false},
  };
  const Face& top = kFaces[0];
  const Face& side = kFaces[1];
  for (const Case& c : cases) {
    // The front cell is air before each try, so finding air there means that the torch was
    // refused.
    EXPECT_EQ(try_face(c.support, top, c.param2).name, c.top ? kTorch : "air") << c.support << " top";
    EXPECT_EQ(try_face(c.support, side, c.param2).name, c.side ? kWall : "air") << c.support << " side";
  }
  // The hand was refilled before the last try, so this speaks for that one alone, a refusal at the
  // side of the piston.
  EXPECT_EQ(player->wielded_item().to_string(), "vkt_torches:torch 5") << "a refusal keeps the stack";
}

TEST_F(TorchPlace, ABuildableToNodeIsReplacedWithoutASupportTest) {
  set(kBlock, "default:dirt");
  set(kBlock + Pos{0, 1, 0}, "default:grass_1");
  // The click goes to the grass and its top, yet the torch must land in the grass's own cell, one
  // below the front cell. Grass itself would be no full block to stand on, which is why no support
  // test may apply to it.
  hold("vkt_torches:torch 2");
  PlaceOutcome out = place(kBlock + Pos{0, 1, 0}, kBlock + Pos{0, 2, 0});
  ASSERT_TRUE(out.placed) << out.error;
  EXPECT_EQ(name_at(kBlock + Pos{0, 1, 0}), kTorch);
  // Mounting 1 is the one for a floor torch, as for the top face in kFaces.
  EXPECT_EQ(world().get_node(kBlock + Pos{0, 1, 0}).param2, 1);
}

TEST_F(TorchPlace, AChestTakesTheClickUnlessThePlayerSneaks) {
  set(kBlock, "stand_in:chest");
  hold("vkt_torches:torch 2");
  place(kBlock, kBlock + Pos{0, 0, -1});
  // The fixture sets the counter to 0 for each test, so it counts the clicks of this test only.
  EXPECT_EQ(test::g_chest_clicks, 1);
  EXPECT_EQ(name_at(kBlock + Pos{0, 0, -1}), "air");

  // The place operation asks the pointed node itself, for callers other than the engine's place.
  const ItemDef& torch = def(kTorch);
  // Goes past the engine's place and calls the torch's operation directly. The count rising from 1
  // to 2 shows that it hands the click on, and the chest's callback gives the stack back whole.
  ItemStack left = torch.on_place(ItemStack(kTorch, 2), player.get(), PointedThing::node(kBlock, kBlock + Pos{0, 0, -1}));
  EXPECT_EQ(test::g_chest_clicks, 2);
  EXPECT_EQ(left.to_string(), "vkt_torches:torch 2");

  sneak(true);
  PlaceOutcome out = place(kBlock, kBlock + Pos{0, 0, -1});
  EXPECT_TRUE(out.placed) << out.error;
  // Still 2: a sneaking player's click never reaches the chest, and the torch goes up instead.
  EXPECT_EQ(test::g_chest_clicks, 2);
  EXPECT_EQ(name_at(kBlock + Pos{0, 0, -1}), kWall);
}

TEST_F(TorchPlace, TorchesDropWhenTheirSupportIsDugAndDigBackToTheFloorItem) {
  set(kBlock, "default:stone");
  hold("vkt_torches:torch 2");
  // One torch of each form, so that the dig below has to drop both a floor node and a wall node.
  // They use up the stack of two.
  ASSERT_TRUE(place(kBlock, kBlock + Pos{0, 1, 0}).placed);
  ASSERT_TRUE(place(kBlock, kBlock + Pos{-1, 0, 0}).placed);
  hold("default:pick_steel");
  DigOutcome dug = ts.api().actions().dig(*player, kBlock);
  ASSERT_TRUE(dug.dug) << dug.error;
  EXPECT_EQ(name_at(kBlock + Pos{0, 1, 0}), "air");
  EXPECT_EQ(name_at(kBlock + Pos{-1, 0, 0}), "air");
  // Counts are added up by item name, so it does not matter whether the torches lie as one entity
  // or two. The comparison with a map of one key also rules out a dropped wall form.
  std::map<std::string, int> dropped;
  for (const auto& o : ts.api().objects().objects_in_radius(to_real(kBlock), 3))
    if (auto* e = dynamic_cast<Entity*>(o.get()); e && e->type_name() == kItemEntityName)
      dropped[item_entity::get_item(*e).name()] += item_entity::get_item(*e).count();
  EXPECT_EQ(dropped, (std::map<std::string, int>{{"vkt_torches:torch", 2}}));

  set(kBlock, "default:stone");
  hold("vkt_torches:torch");
  ASSERT_TRUE(place(kBlock, kBlock + Pos{0, 0, -1}).placed);
  // Emptied so that the dug torch lands in the first slot. The bare hand is enough to dig it, as
  // torches have dig_immediate 3.
  for (ItemStack& s : player->inventory().list("main")->stacks()) s.clear();
  ASSERT_TRUE(ts.api().actions().dig(*player, kBlock + Pos{0, 0, -1}).dug);
  EXPECT_EQ(player->inventory().list("main")->get(0).to_string(), kTorch) << "a wall torch digs to the floor item";
}
