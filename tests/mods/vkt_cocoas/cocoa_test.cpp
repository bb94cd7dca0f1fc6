// Cocoa pods planted on extended jungle trunks, their growth and drops.
#include "mods/doc/doc.h"
#include "mods/vkt_cocoas/vkt_cocoas_table.h"
#include "mods/vkt_farming/farming_fixture.h"

using namespace vk;

namespace {

// These tests call the module's planting and growth functions directly on a server with a single
// trunk at (0,1,0), then read the map back. Planting answers with an optional stack: empty means
// the click was refused, and a value is the stack left after it. Nothing is put into the player's
// hand, so the returned stack is what shows the cost. Growth is driven first by a direct call and
// then by the periodic rule.
const Pos kTrunk{0, 1, 0};

class Cocoa : public test::FarmingTest {
public:
  // The base builds the server from the settings and the module name, so the module's table can be
  // looked up only here in the body.
  explicit Cocoa(std::vector<std::pair<std::string, std::string>> settings = {})
      : FarmingTest(std::move(settings), {"vkt_cocoas"}) {
    cocoas = ts.api().modules().table<VktCocoas>("vkt_cocoas");
    set(kTrunk, "vkt_core:jungletree");
  }
  // `under` is the clicked node and `above` the cell the pod would fill; it is the youngest stage
  // that gets planted.
  std::optional<ItemStack> plant(Player& p, const ItemStack& stack, const Pos& under, const Pos& above) {
    return cocoas->place(stack, &p, PointedThing::node(under, above), "vkt_cocoas:cocoa_1");
  }
  VktCocoas* cocoas = nullptr;
};

class CreativeCocoa : public Cocoa {
public:
  // The test framework builds a fixture without arguments, so the creative setting needs its own
  // class.
  CreativeCocoa() : Cocoa({{"creative_mode", "true"}}) {}
};

} // namespace

TEST_F(Cocoa, PodsHangOnTheFourSidesFacingTheTrunk) {
  Player& sam = join({0, 1, 4});
  const ItemStack beans("vkt_dye:brown", 5);
  // The number is the direction from the pod to the trunk: 0 is +z, 1 is +x, 2 is -z and 3 is -x.
  // The cell (-1,1,0) looks along +x, hence 1.
  const std::pair<Pos, uint8_t> sides[] = {{{0, 1, -1}, 0}, {{-1, 1, 0}, 1}, {{0, 1, 1}, 2}, {{1, 1, 0}, 3}};
  for (const auto& [cell, facing] : sides) {
    auto after = plant(sam, beans, kTrunk, cell);
    ASSERT_TRUE(after) << pos_to_string(cell);
    // The stack passed in is constant, so each side starts from 5 again and leaves 4.
    EXPECT_EQ(after->count(), 4);
    EXPECT_EQ(name_at(cell), "vkt_cocoas:cocoa_1");
    EXPECT_EQ(world().get_node(cell).param2, facing) << pos_to_string(cell);
  }
}

TEST_F(Cocoa, RefusedPlacesLeaveEverythingAsItWas) {
  Player& sam = join({0, 1, 4});
  const ItemStack beans("vkt_dye:brown", 5);
  // Top and bottom faces.
  EXPECT_FALSE(plant(sam, beans, kTrunk, {0, 2, 0}));
  EXPECT_FALSE(plant(sam, beans, kTrunk, {0, 0, 0}));
  // A base-family trunk, another block, a cell that is not air.
  set({3, 1, 0}, "default:jungletree");
  EXPECT_FALSE(plant(sam, beans, {3, 1, 0}, {3, 1, 1}));
  set({5, 1, 0}, "vkt_core:stone");
  EXPECT_FALSE(plant(sam, beans, {5, 1, 0}, {5, 1, 1}));
  set({0, 1, 1}, "vkt_core:water_source");
  EXPECT_FALSE(plant(sam, beans, kTrunk, {0, 1, 1}));
  EXPECT_EQ(name_at({0, 1, 1}), "vkt_core:water_source");
  // A protected cell is reported and stays empty.
  protected_cells.insert({1, 1, 0});
  // The same side takes a pod in the first test, so here only the protection refuses it.
  EXPECT_FALSE(plant(sam, beans, kTrunk, {1, 1, 0}));
  EXPECT_EQ(name_at({1, 1, 0}), "air");
  // A count of one also shows that the earlier refusals reported no violation.
  EXPECT_EQ(violations.size(), 1u);
  // An unregistered pointed node refuses even for a sneaking player.
  world().swap_node({7, 1, 0}, Node{"gone:block"});
  PlayerControls c = sam.controls();
  c.sneak = true;
  sam.set_controls(c);
  EXPECT_FALSE(plant(sam, beans, {7, 1, 0}, {7, 1, 1}));
  // Nothing pointed at.
  EXPECT_FALSE(cocoas->place(beans, &sam, PointedThing::nothing(), "vkt_cocoas:cocoa_1"));
}

TEST_F(Cocoa, ARightClickableNodeTakesTheClickUnlessSneaking) {
  Player& sam = join({0, 1, 4});
  set({3, 1, 0}, "stand_in:chest");
  // The returned item comes from the clicked node's own handler, not from planting.
  auto after = plant(sam, ItemStack("vkt_dye:brown", 2), {3, 1, 0}, {3, 1, 1});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->name(), "stand_in:opened");
  PlayerControls c = sam.controls();
  c.sneak = true;
  sam.set_controls(c);
  // Sneaking skips that handler and the click reaches the planting code, which refuses because the
  // node is no trunk.
  EXPECT_FALSE(plant(sam, ItemStack("vkt_dye:brown", 2), {3, 1, 0}, {3, 1, 1}));
  EXPECT_EQ(name_at({3, 1, 1}), "air");
}

TEST_F(CreativeCocoa, CreativeKeepsTheStack) {
  Player& sam = join({0, 1, 4});
  auto after = plant(sam, ItemStack("vkt_dye:brown", 5), kTrunk, {1, 1, 0});
  ASSERT_TRUE(after);
  // Success is still a returned stack, only with its count unchanged.
  EXPECT_EQ(after->count(), 5);
}

TEST_F(Cocoa, GrowthStagesDropsAndHelp) {
  const Pos pod{1, 1, 0};
  set(pod, "vkt_cocoas:cocoa_1", 3);
  EXPECT_TRUE(cocoas->grow(pod));
  EXPECT_EQ(world().get_node(pod).name, "vkt_cocoas:cocoa_2");
  fire("Cocoa growth", pod);
  EXPECT_EQ(world().get_node(pod).name, "vkt_cocoas:cocoa_3");
  // The facing given at the start has to survive both stage changes, or the pod would turn away
  // from its trunk.
  EXPECT_EQ(world().get_node(pod).param2, 3);
  // The last stage and nodes that are no pods must be left alone, with false as the answer.
  for (const char* other : {"vkt_cocoas:cocoa_3", "air", "vkt_core:stone"}) {
    set(pod, other);
    EXPECT_FALSE(cocoas->grow(pod)) << other;
    EXPECT_EQ(name_at(pod), other);
  }
  const PeriodicRule& growth = rule("Cocoa growth");
  EXPECT_DOUBLE_EQ(growth.interval, 50);
  EXPECT_EQ(growth.chance, 20);
  const std::tuple<const char*, const char*, int, const char*> rows[] = {
      {"vkt_cocoas:cocoa_1", "Premature Cocoa", 1, "vkt_dye:brown"},
      {"vkt_cocoas:cocoa_2", "Medium Cocoa", 2, "vkt_dye:brown"},
      {"vkt_cocoas:cocoa_3", "Mature Cocoa", 3, "vkt_dye:brown 3"},
  };
  // The group value equals the stage number, and only the last stage drops more than the one bean
  // that planting costs.
  for (const auto& [name, description, stage, drop] : rows) {
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.description, description);
    EXPECT_EQ(d.group("cocoa"), stage);
    EXPECT_EQ(d.group("not_in_creative_inventory"), 1);
    EXPECT_EQ(d.drop.item, drop);
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_hardness", 0), 0.2);
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_blast_resistance", 0), 15);
    EXPECT_EQ(d.paramtype2, ParamType2::facedir);
    EXPECT_EQ(d.node_box.fixed.size(), 2u);
  }
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  auto found = doc->get_entry("nodes", "vkt_cocoas:cocoa_2");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry_id, "vkt_cocoas:cocoa_1");
  // A pod stays when its trunk goes.
  set(pod, "vkt_cocoas:cocoa_2");
  world().remove_node(kTrunk);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_2");
}
