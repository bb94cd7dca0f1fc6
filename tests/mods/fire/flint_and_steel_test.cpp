/*
 * Tests the flint and steel: what one use lights, how much it wears the tool, what it sounds like,
 * and when it is refused. SetUp puts a fresh tool in sam's hand, and use_on strikes a node through
 * the console and returns the stack left in the hand. A test then compares that string with the
 * nodes and with the sound and chat events. Wear appears as the last number of the string, as in
 * "fire:flint_and_steel 1 1000", and is left out for an unworn tool.
 */
#include "fire_fixture.h"

#include "engine/players/chat.h"

using namespace vk;
using namespace vk::test;

namespace {

class FlintAndSteel : public FireTest {
protected:
  explicit FlintAndSteel(TestServerOptions options = fire_options()) : FireTest(std::move(options)) {}
  // Runs after the base constructor, which has already let sam join. Clearing the events last
  // keeps the setup out of the counts.
  void SetUp() override {
    ts.cmd("setstack sam main 1 fire:flint_and_steel");
    ts.cmd("wield sam 1");
    ts.events.clear();
  }
  // Uses the tool on the +y face of `p`; answers the wielded stack afterwards.
  std::string use_on(const Pos& p, const std::string& face = "+y") {
    Json a = ts.cmd("use sam " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " " + face);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    return a.value("item", "");
  }
  // The handler keeps its own copy of `cells`, so it stays valid after this call returns. A later
  // call replaces the earlier handler.
  void protect(std::function<bool(const Pos&)> cells) {
    world().set_protection_handler([cells](const Pos& p, const std::string&) { return cells(p); });
  }
  std::vector<std::string> chat_to_sam() {
    std::vector<std::string> out;
    for (const auto& e : events("chat"))
      if (e.value("player", "") == "sam") out.push_back(e.value("message", ""));
    return out;
  }
};

class FlintAndSteelFireOff : public FlintAndSteel {
protected:
  FlintAndSteelFireOff() : FlintAndSteel(fire_options({{"enable_fire", "false"}})) {}
};

} // namespace

TEST_F(FlintAndSteel, DefinitionAndRecipe) {
  const ItemDef& d = ts.def("fire:flint_and_steel");
  EXPECT_EQ(d.type, ItemType::tool);
  EXPECT_EQ(d.description, "Flint and Steel");
  EXPECT_EQ(d.inventory_image, "fire_flint_steel.png");
  Json crafted = ts.cmd("setstack sam craft 1 default:flint");
  ts.cmd("setstack sam craft 2 default:steel_ingot");
  Json taken = ts.cmd("craft sam");
  EXPECT_TRUE(taken["ok"].get<bool>()) << taken.dump();
  Json inv = ts.cmd("inv sam main");
  bool got = false;
  for (const auto& s : inv["lists"]["main"]["items"]) got |= s == "fire:flint_and_steel";
  EXPECT_TRUE(got) << inv.dump();
}

// What one use does on each kind of pointed node: the flame, the wear, the
// sound (always at the cell in front of the face).
TEST_F(FlintAndSteel, OneUseOnEachKindOfNode) {
  struct Row {
    const char* pointed;
    const char* in_front;
    const char* afterwards; // in front
    bool worn;
  };
  // The tool wears even where no flame appears: behind a blocked face and on stone, which doesn't
  // burn. The coal block gets a permanent flame through its own hook.
  const std::vector<Row> rows = {
      {"default:wood", "air", kBasicFlame, true},
      {"default:wood", "default:stone", "default:stone", true},
      {"default:stone", "air", "air", true},
      {"default:coalblock", "air", kPermanentFlame, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.pointed) + " under " + r.in_front);
    set({0, 0, 2}, r.pointed);
    set({0, 1, 2}, r.in_front);
    // A new tool for this row, so that the wear reads 1000 and not the sum of the rows before.
    ts.cmd("setstack sam main 1 fire:flint_and_steel");
    ts.events.clear();
    std::string item = use_on({0, 0, 2});
    EXPECT_EQ(at({0, 1, 2}), r.afterwards);
    EXPECT_EQ(item, r.worn ? "fire:flint_and_steel 1 1000" : "fire:flint_and_steel");
    auto s = sounds("fire_flint_and_steel");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["gain"], 0.5);
    EXPECT_EQ(s[0]["max_hear_distance"], 8);
    EXPECT_EQ(s[0]["pos"], Json::array({0, 1, 2}));
    set({0, 1, 2}, "air");
  }
}

TEST_F(FlintAndSteel, AnIgniteOperationIsCalledWhateverStandsInFront) {
  register_hooked_node("test:tnt");
  set({0, 0, 2}, "test:tnt");
  set({0, 1, 2}, "default:stone");
  EXPECT_EQ(use_on({0, 0, 2}), "fire:flint_and_steel 1 1000");
  ASSERT_EQ(ignited.size(), 1u);
  // The hook receives the node pointed at, while the flame and the sound belong to the cell in
  // front of it.
  EXPECT_EQ(ignited[0], (Pos{0, 0, 2}));
  EXPECT_EQ(igniters[0], "sam");
  EXPECT_EQ(at({0, 1, 2}), "default:stone");
  // A flammable node with the hook gets no flame of its own either.
  set({0, 1, 2}, "air");
  use_on({0, 0, 2});
  // The hook replaces the tool's own flame: this node is flammable and has air above, yet nothing
  // is set there.
  EXPECT_EQ(at({0, 1, 2}), "air");
  EXPECT_EQ(ignited.size(), 2u);
}

TEST_F(FlintAndSteel, ProtectionOfThePointedNodeOrOfTheFrontCellRefusesWithoutWear) {
  set({0, 0, 2}, "default:wood");
  // Guarding one cell at a time shows that both are checked, and the single chat line that one
  // refusal gives one message.
  for (Pos guarded : {Pos{0, 0, 2}, Pos{0, 1, 2}}) {
    SCOPED_TRACE(pos_to_string(guarded));
    protect([guarded](const Pos& p) { return p == guarded; });
    ts.events.clear();
    EXPECT_EQ(use_on({0, 0, 2}), "fire:flint_and_steel");
    EXPECT_EQ(at({0, 1, 2}), "air");
    EXPECT_EQ(chat_to_sam(), std::vector<std::string>{"This area is protected"});
    EXPECT_EQ(sounds("fire_flint_and_steel").size(), 1u) << "the strike sounds all the same";
  }
}

TEST_F(FlintAndSteel, PointingAtNothingSoundsAndWearsAtTheUser) {
  Json a = ts.cmd("use sam");
  EXPECT_EQ(a["item"], "fire:flint_and_steel 1 1000");
  auto s = sounds("fire_flint_and_steel");
  ASSERT_EQ(s.size(), 1u);
  // With no cell to strike at, the sound comes from sam's own position, as set by the fixture.
  EXPECT_EQ(s[0]["pos"], Json::array({0.5, 1, 0.5}));
}

TEST_F(FlintAndSteel, AnUnloadedNodeLeavesTheToolAlone) {
  const ItemDef& tool = ts.def("fire:flint_and_steel");
  ObjectRef* sam = ts.api().players().get("sam").get();
  // Far outside the emerged blocks the cell reads "ignore".
  auto r = tool.on_use(ItemStack("fire:flint_and_steel"), sam, PointedThing::node({0, 200, 0}, {0, 201, 0}));
  // An empty result means that the stack stays as it was, so there is no wear.
  EXPECT_FALSE(r.has_value());
}

TEST_F(FlintAndSteel, TheSixtySixthUseBreaksItWithTheBreakSound) {
  set({0, 0, 2}, "default:stone");
  std::string item;
  for (int i = 1; i <= 65; ++i) item = use_on({0, 0, 2});
  // At 1000 a use, 65 uses make 65000 and the tool still holds. One more would make 66000, and the
  // tool breaks instead.
  EXPECT_EQ(item, "fire:flint_and_steel 1 65000");
  EXPECT_TRUE(sounds("default_tool_breaks").empty());
  EXPECT_EQ(use_on({0, 0, 2}), "");
  auto s = sounds("default_tool_breaks");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["gain"], 0.5);
  // The break sound, like the strike, is placed at the cell in front of the face.
  EXPECT_EQ(s[0]["pos"], Json::array({0, 1, 2}));
}

TEST_F(FlintAndSteel, CreativeRightsKeepTheToolUnworn) {
  ts.cmd("privs sam +creative");
  set({0, 0, 2}, "default:wood");
  // The privilege spares the tool but doesn't change what it lights.
  EXPECT_EQ(use_on({0, 0, 2}), "fire:flint_and_steel");
  EXPECT_EQ(at({0, 1, 2}), kBasicFlame);
}

TEST_F(FlintAndSteelFireOff, TheFlameVanishesAtOnceButTheToolWears) {
  set({0, 0, 2}, "default:wood");
  // Same wear as with fire enabled: the strike counts although the flame removes itself when set.
  EXPECT_EQ(use_on({0, 0, 2}), "fire:flint_and_steel 1 1000");
  EXPECT_EQ(at({0, 1, 2}), "air");
}
