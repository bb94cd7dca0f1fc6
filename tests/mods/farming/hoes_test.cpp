/*
 * Checks hoes from registration to breaking: their definitions and recipes, which ground they turn
 * into farmland, what makes them refuse, and how wear adds up. Most cases put a node into the
 * cleared test world, let the player use a hoe on its top face through the action layer, and read
 * back the node, the returned stack, the sound events or the protection violations. A few call the
 * farming table directly to look at its return value. The last case starts a server with default
 * options and drives it by text commands.
 */
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "farming_world.h"
#include "mods/farming/farming_parts.h"

using namespace vk;
using namespace vk::test;

namespace {

class Hoes : public FarmingWorld {
protected:
  explicit Hoes(std::vector<std::pair<std::string, std::string>> settings = {})
      : FarmingWorld(std::move(settings)) {}
  // The player uses the wielded hoe on the top face of p.
  ItemStack use_on(Pos p, const std::string& hoe = "farming:hoe_wood", int wear = 0) {
    // Every call replaces the wielded stack, so wear carries over between uses only when the
    // caller passes the earlier result's wear back in.
    player->set_wielded_item(ItemStack(hoe, 1, wear));
    // An empty string means that the action reported no error. Refused tilling gives one too, so
    // callers must judge by the node and the wear.
    EXPECT_EQ(server.api().actions().use(*player, top_of(p)), "");
    return player->wielded_item();
  }
  int sounds(const std::string& name) const {
    int n = 0;
    // Adds 1 for a match and 0 otherwise; an event lacking one of the keys reads as an empty
    // string and does not match.
    for (const auto& e : server.events) n += e.value("event", "") == "sound" && e.value("name", "") == name;
    return n;
  }
};

class CreativeHoes : public Hoes {
protected:
  // The setting has to go through the constructors because the server is built in the base
  // fixture's initializer list, before any constructor body runs.
  CreativeHoes() : Hoes({{"creative_mode", "true"}}) {}
};

} // namespace

TEST_F(Hoes, TheSixHoesOfTheTable) {
  struct Row {
    const char* name;
    const char* description;
    const char* image;
    bool hidden;
    const char* material; // nullptr: no recipe
  } rows[] = {
      {"farming:hoe_wood", "Wooden Hoe", "farming_tool_woodhoe.png", false, "default:wood"},
      {"farming:hoe_stone", "Stone Hoe", "farming_tool_stonehoe.png", false, "default:cobble"},
      {"farming:hoe_steel", "Steel Hoe", "farming_tool_steelhoe.png", false, "default:steel_ingot"},
      {"farming:hoe_bronze", "Bronze Hoe", "farming_tool_bronzehoe.png", true, nullptr},
      {"farming:hoe_mese", "Mese Hoe", "farming_tool_mesehoe.png", true, nullptr},
      {"farming:hoe_diamond", "Diamond Hoe", "farming_tool_diamondhoe.png", true, nullptr},
  };
  CraftRegistry& crafts = server.api().crafts();
  for (const Row& r : rows) {
    const ItemDef& d = server.def(r.name);
    EXPECT_EQ(d.type, ItemType::tool) << r.name;
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.inventory_image, r.image);
    EXPECT_EQ(d.group("not_in_creative_inventory"), r.hidden ? 1 : 0) << r.name;
    EXPECT_EQ(d.field<std::string>("sound_breaks", ""), "default_tool_breaks");
    EXPECT_EQ(crafts.recipes_for(r.name).size(), r.material ? 1u : 0u) << r.name;
    // Without a material there is nothing to lay out, and the recipe count of 0 has just been
    // checked.
    if (!r.material) continue;
    CraftGrid grid;
    grid.items.resize(9);
    // In a grid three wide, cells 0 and 1 are the left and middle of the top row; cells 4 and 7
    // below continue the middle column as the handle.
    grid.items[0] = grid.items[1] = ItemStack(r.material);
    grid.items[4] = grid.items[7] = ItemStack("default:stick");
    EXPECT_EQ(crafts.craft(grid).item.to_string(), r.name) << r.material;
  }
  EXPECT_EQ(server.def("farming:hoe_wood").group("flammable"), 2);
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("farming:hoe_wood")).time, 5);
}

TEST_F(Hoes, TillingGrassGivesSoilThatLaterRevertsToPlainDirt) {
  set({1, 0, 1}, "default:dirt_with_grass");
  ItemStack after = use_on({1, 0, 1});
  EXPECT_EQ(at({1, 0, 1}), "farming:soil");
  // Integer division gives 2259 wear for each use.
  EXPECT_EQ(after.wear(), 65535 / 29);
  EXPECT_EQ(sounds("default_dig_crumbly"), 1);
  EXPECT_EQ(soil_record(server.def("default:dirt_with_grass"))->base, "default:dirt_with_grass");
  // The soil left behind has a record of its own that names plain dirt, so the grass that was
  // tilled is not remembered.
  EXPECT_EQ(soil_record(server.def("farming:soil"))->base, "default:dirt");
}

TEST_F(Hoes, EveryTillableSoilGivesItsFarmland) {
  const std::pair<const char*, const char*> rows[] = {
      {"default:dirt", "farming:soil"},
      {"default:dirt_with_grass", "farming:soil"},
      {"default:dirt_with_dry_grass", "farming:soil"},
      {"default:dirt_with_rainforest_litter", "farming:soil"},
      {"default:dirt_with_coniferous_litter", "farming:soil"},
      {"default:desert_sand", "farming:desert_sand_soil"},
  };
  for (const auto& [soil, farmland] : rows) {
    set({1, 0, 1}, soil);
    use_on({1, 0, 1});
    EXPECT_EQ(at({1, 0, 1}), farmland) << soil;
  }
  const Groups sand{{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}, {"soil", 1}};
  // Comparing the whole group map also catches a group that was lost or added, not just a missing
  // soil group.
  EXPECT_EQ(server.def("default:desert_sand").groups, sand);
}

TEST_F(Hoes, RefusedTillingChangesNothingAndCostsNoWear) {
  struct Row {
    const char* ground;
    const char* above;
  } rows[] = {
      {"default:dirt_with_snow", "air"},           // no soil record
      {"default:dirt_with_grass_footsteps", "air"},
      {"default:sand", "air"},                     // not soil
      {"farming:soil", "air"},                     // already farmland (soil 2)
      {"default:dirt", "default:grass_1"},         // something above
      {"default:dirt", "default:torch"},
  };
  for (const Row& r : rows) {
    set({1, 0, 1}, r.ground);
    set({1, 1, 1}, r.above);
    ItemStack after = use_on({1, 0, 1});
    EXPECT_EQ(at({1, 0, 1}), r.ground) << r.ground << " under " << r.above;
    EXPECT_EQ(after.wear(), 0) << r.ground << " under " << r.above;
    set({1, 1, 1}, "air");
  }
  // An unloaded cell above: nothing.
  set({0, 47, 0}, "default:dirt");
  player->set_wielded_item(ItemStack("farming:hoe_wood"));
  // The fixture loads up to y = 47, so the cell above this dirt, at y = 48, is not loaded. The
  // direct call shows the refusal as an empty result.
  EXPECT_FALSE(farming.hoe_on_use(ItemStack("farming:hoe_wood"), player.get(), top_of({0, 47, 0}), 30));
  // Pointing at nothing.
  EXPECT_FALSE(farming.hoe_on_use(ItemStack("farming:hoe_wood"), player.get(), PointedThing::nothing(), 30));
}

TEST_F(Hoes, ProtectionOfEitherCellRefuses) {
  // Protecting one cell at a time shows that the hoe asks about both the ground and the cell above
  // it.
  for (Pos protected_cell : {Pos{1, 0, 1}, Pos{1, 1, 1}}) {
    // The fixture only appends to this list, so the first round's report would spoil the second
    // comparison.
    violations.clear();
    set({1, 0, 1}, "default:dirt");
    protect({protected_cell});
    ItemStack after = use_on({1, 0, 1});
    EXPECT_EQ(at({1, 0, 1}), "default:dirt");
    EXPECT_EQ(after.wear(), 0);
    // The whole list is compared: exactly one report, naming the protected cell even when that is
    // the one above the ground.
    EXPECT_EQ(violations, std::vector<Pos>{protected_cell});
  }
}

TEST_F(Hoes, AWoodenHoeBreaksOnItsThirtiethUse) {
  ItemStack hoe("farming:hoe_wood");
  // At 2259 wear a use, 29 uses reach 65511, which still fits under 65535; the thirtieth would
  // pass it, so the stack comes back empty.
  for (int use = 1; use <= 30; ++use) {
    set({1, 0, 1}, "default:dirt");
    hoe = use_on({1, 0, 1}, "farming:hoe_wood", hoe.wear());
    EXPECT_EQ(hoe.empty(), use == 30) << use;
  }
  // The count covers all thirty uses, so the 29 before the last must have been silent about
  // breaking.
  EXPECT_EQ(sounds("default_tool_breaks"), 1);
}

TEST_F(CreativeHoes, CreativeTillingTakesNoWear) {
  set({1, 0, 1}, "default:dirt");
  EXPECT_EQ(use_on({1, 0, 1}).wear(), 0);
  EXPECT_EQ(at({1, 0, 1}), "farming:soil");
}

TEST_F(Hoes, RegisteredHoesGetCheckedUsesAndTheirRecipe) {
  farming.register_hoe("mymod:hoe_one", {.max_uses = 1, .material = "default:stick"});
  // The leading colon is not part of the registered name, as the lookups below show. A max_uses
  // that is not a number ends up as thirty uses, giving the same 65535 / 29 wear as the wooden
  // hoe.
  farming.register_hoe(":farming:hoe_nan", {.max_uses = std::nan(""),
                                             .recipe = {{"default:dirt"}, {"default:dirt"}}});
  const ItemDef& one = server.def("mymod:hoe_one");
  EXPECT_EQ(one.description, "Hoe");
  EXPECT_EQ(one.inventory_image, "unknown_item.png");
  // The value 1 is reported and then treated as 2, which makes the wear for one use 65535 / (2 -
  // 1) = 65535.
  EXPECT_TRUE(server.log.contains("max_uses must be at least 2"));
  // Two uses: the first wears it to the end, the second breaks it.
  set({1, 0, 1}, "default:dirt");
  ItemStack hoe = use_on({1, 0, 1}, "mymod:hoe_one");
  // A stack at the full 65535 still exists; only wear beyond that removes it.
  EXPECT_EQ(hoe.wear(), 65535);
  set({1, 0, 1}, "default:dirt");
  EXPECT_TRUE(use_on({1, 0, 1}, "mymod:hoe_one", hoe.wear()).empty());
  set({1, 0, 1}, "default:dirt");
  EXPECT_EQ(use_on({1, 0, 1}, "farming:hoe_nan").wear(), 65535 / 29);
  EXPECT_EQ(server.api().crafts().recipes_for("farming:hoe_nan").size(), 1u);
  // This recipe was built from the material alone, while the other hoe brought its own layout.
  EXPECT_EQ(server.api().crafts().recipes_for("mymod:hoe_one").size(), 1u);
}

// With both families loaded: the extended dirts are soil but have no soil
// record, so a base hoe leaves them; the base dirt still tills.
TEST(HoesInTheWholeGame, ExtendedDirtCannotBeTilled) {
  TestServer ts;
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 2,3,2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setstack sam main 1 farming:hoe_stone")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("wield sam 1")["ok"].get<bool>());
  // Ground that must stay as it is appears paired with itself.
  const std::pair<const char*, const char*> rows[] = {
      {"vkt_core:dirt", "vkt_core:dirt"},
      {"vkt_core:dirt_with_grass", "vkt_core:dirt_with_grass"},
      {"default:dirt", "farming:soil"},
  };
  for (const auto& [ground, becomes] : rows) {
    ASSERT_TRUE(ts.cmd(std::string("setnode 3,2,2 ") + ground)["ok"].get<bool>());
    // A hoe refuses ground with something above it, so the cell is cleared to leave the ground as
    // the only reason for a refusal.
    ASSERT_TRUE(ts.cmd("setnode 3,3,2 air")["ok"].get<bool>());
    ASSERT_TRUE(ts.cmd("use sam 3,2,2 +y")["ok"].get<bool>());
    EXPECT_EQ(ts.cmd("node 3,2,2")["name"], becomes) << ground;
  }
}
