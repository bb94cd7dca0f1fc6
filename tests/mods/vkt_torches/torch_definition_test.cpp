// The torch's two nodes, its registration function, help alias and recipe.
#include "engine/craft/craft_registry.h"
#include "mods/doc/doc.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_torches/vkt_torches_table.h"
#include "torch_fixture.h"

using namespace vk;

namespace {

// The rating of group torch tells the two forms apart, 1 for the floor node and 2 for the wall
// node; the other ratings are shared.
Groups torch_groups(int torch) {
  return {{"dig_immediate", 3}, {"torch", torch},        {"deco_block", 1},   {"attached_node", 1},
          {"dig_by_water", 1},  {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}};
}

// Every one of `expected` is carried with that rating.
void expect_groups(const ItemDef& d, const Groups& expected) {
  // Checks one way only: a group the definition carries beyond the expected ones goes unnoticed
  // here.
  for (const auto& [g, r] : expected) EXPECT_EQ(d.group(g), r) << d.name << " " << g;
}

} // namespace

using TorchDefinition = test::TorchTest;

TEST_F(TorchDefinition, FloorAndWallNodes) {
  const ItemDef& floor = def("vkt_torches:torch");
  const ItemDef& wall = def("vkt_torches:torch_wall");
  expect_groups(floor, torch_groups(1));
  expect_groups(wall, torch_groups(2));
  EXPECT_EQ(floor.description, "Torch");
  EXPECT_EQ(wall.description, "") << "the wall form gets no help entry or creative slot of its own";
  EXPECT_EQ(floor.inventory_image, "default_torch_on_floor.png");
  EXPECT_EQ(wall.inventory_image, "");
  // The fallback is true, so a definition that lacks the field fails here instead of passing by
  // default.
  EXPECT_FALSE(floor.field<bool>("_doc_items_hidden", true));
  EXPECT_FALSE(floor.field<std::string>("_doc_items_usagehelp", "").empty());
  for (const ItemDef* d : {&floor, &wall}) {
    EXPECT_EQ(d->light_source, 14) << d->name;
    EXPECT_EQ(d->paramtype2, ParamType2::wallmounted) << d->name;
    EXPECT_FALSE(d->walkable) << d->name;
    EXPECT_FALSE(d->is_ground_content) << d->name;
    EXPECT_EQ(d->drop.kind, DropSpec::Kind::item) << d->name;
    // Both forms drop the floor item, so a stack of torches never splits into two kinds.
    EXPECT_EQ(d->drop.item, "vkt_torches:torch") << d->name;
    EXPECT_EQ(d->sound.place.name, VktSounds::make(VktSounds::Preset::wood).place.name) << d->name;
    EXPECT_EQ(d->group("solid"), 0) << d->name;
    EXPECT_EQ(d->group("opaque"), 0) << d->name;
  }
  EXPECT_EQ(floor.mesh, "vkt_torches_torch_floor.obj");
  EXPECT_EQ(wall.mesh, "vkt_torches_torch_wall.obj");
  // The floor item decides which form to place, so it alone carries the place operation.
  EXPECT_TRUE(floor.on_place);
  EXPECT_FALSE(wall.on_place);
}

TEST_F(TorchDefinition, TheWallFormOpensTheTorchsHelpEntry) {
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  // Looks into the raw data first: the wall node must have no entry there, so that the answer of
  // get_entry below can only come from an alias.
  EXPECT_FALSE(doc->data.categories.at("nodes").entries.count("vkt_torches:torch_wall")) << "no entry of its own";
  auto found = doc->get_entry("nodes", "vkt_torches:torch_wall");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->category_id, "nodes");
  EXPECT_EQ(found->entry_id, "vkt_torches:torch");
}

// The stand-in module registers "lamp" without meshes or light, with a further field.
TEST_F(TorchDefinition, RegisterTorchNamesByTheCallerAndFillsDefaults) {
  // The definition gave just the substring "lamp"; the module's name in front and the "_wall"
  // suffix come from the registration.
  const ItemDef& floor = def("stand_in:lamp");
  const ItemDef& wall = def("stand_in:lamp_wall");
  EXPECT_EQ(floor.mesh, "vkt_torches_torch_floor.obj");
  EXPECT_EQ(wall.mesh, "vkt_torches_torch_wall.obj");
  // The caller's groups are joined with the torch groups, not replaced by them: the same node also
  // has torch 1.
  EXPECT_EQ(floor.group("oddly_breakable_by_hand"), 2);
  EXPECT_EQ(floor.group("torch"), 1);
  EXPECT_EQ(wall.group("torch"), 2);
  EXPECT_EQ(wall.group("attached_node"), 1);
  EXPECT_EQ(wall.drop.item, "stand_in:lamp");
  EXPECT_EQ(floor.light_source, 9) << "further fields come last, over the light";
  EXPECT_EQ(wall.light_source, 9);
}

TEST_F(TorchDefinition, CoalAboveAStickGivesFourTorches) {
  const auto recipes = ts.api().crafts().recipes_for("vkt_torches:torch");
  // Asserted, not expected, since the next lines index into the list.
  ASSERT_EQ(recipes.size(), 1u);
  EXPECT_EQ(recipes[0]->output, "vkt_torches:torch 4");
  EXPECT_EQ(recipes[0]->rows, (std::vector<std::vector<std::string>>{{"group:coal"}, {"vkt_core:stick"}}));

  // Nine slots in rows of three, so index 1 is the top middle, 4 the centre and 7 the bottom
  // middle.
  CraftGrid grid{3, std::vector<ItemStack>(9)};
  // Charcoal is known to the recipe by its group coal alone, which proves that the group
  // ingredient is matched and not one item name.
  grid.items[1] = ItemStack("stand_in:charcoal");
  grid.items[4] = ItemStack("vkt_core:stick");
  EXPECT_EQ(ts.api().crafts().craft(grid).item.to_string(), "vkt_torches:torch 4");
  // Moves the coal from above the stick to below it. The column still holds the same two items, so
  // only their order can make the recipe fail.
  grid.items[1] = ItemStack();
  grid.items[7] = ItemStack("stand_in:charcoal");
  EXPECT_FALSE(ts.api().crafts().craft(grid).found()) << "the coal goes above the stick";
}
