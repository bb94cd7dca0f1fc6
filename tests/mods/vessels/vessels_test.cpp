/*
 * Checks the vessels shelf, the bottles and glasses, and their recipes, mostly through the text
 * commands a player's actions map to. The fixture builds a server with one shelf and the player
 * alice; tests move stacks with `move`, then read the shelf's stored formspec, its inventory or
 * the log. An overlay image stands for an empty slot, so counting overlays tells whether the form
 * was rebuilt after a move. Commands number slots from 1, while direct inventory access counts
 * from 0.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/core/string_warnings.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "mods/default/default_table.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

// A stone floor at y = -1, a shelf at (0, 0, 1), and alice beside it.
struct VesselWorld : ::testing::Test {
  // Built in `SetUp` and not in a constructor, because the `ASSERT_` macros return from the
  // function and cannot be used in a constructor.
  std::unique_ptr<TestServer> s;
  // The inventory location that the move command takes: node position, then list name. A player's
  // own list is given by its bare name, such as "main".
  const std::string at = "node:0,0,1:vessels";

  void SetUp() override {
    s = std::make_unique<TestServer>(TestServerOptions{
        .modules = std::vector<std::string>{"player_api", "default", "crafting", "creative", "fireflies", "vessels"},
        .settings = {{"mg_name", "singlenode"}}});
    ASSERT_EQ(s->cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z) s->engine().world.set_node({x, -1, z}, Node{"default:stone", 0, 0});
    s->engine().world.set_node({0, 0, 1}, Node{"vessels:shelf", 0, 0});
    ASSERT_EQ(s->cmd("join alice")["ok"], true);
    s->cmd("pos alice 0,0,-1");
  }
  // Returns the formspec stored in the shelf's metadata. The result of `find_meta` is dereferenced
  // unchecked, so call this only while the shelf at (0,0,1) stands.
  std::string form() { return s->engine().world.find_meta({0, 0, 1})->get_string("formspec"); }
  // Counts the empty-slot images by searching again one character past each hit; 16 means an empty
  // shelf.
  int overlays() {
    int n = 0;
    const std::string f = form();
    for (size_t i = f.find("vessels_shelf_slot.png"); i != std::string::npos; i = f.find("vessels_shelf_slot.png", i + 1))
      ++n;
    return n;
  }
  // Both slot numbers start at 1. The reply is returned unchecked, so a caller can test for a
  // refused move as well as for a successful one.
  Json move(const std::string& from, int i, const std::string& to, int j) {
    return s->cmd("move alice " + from + " " + std::to_string(i) + " " + to + " " + std::to_string(j));
  }
  std::string node(const std::string& pos) { return s->cmd("node " + pos)["name"]; }
};

TEST_F(VesselWorld, TheShelfTheThreeVesselsAndTheFragments) {
  const ItemDef& shelf = s->def("vessels:shelf");
  EXPECT_EQ(shelf.description, "Vessels Shelf");
  EXPECT_EQ(shelf.tiles, (std::vector<std::string>{"default_wood.png", "default_wood.png", "default_wood.png",
                                                   "default_wood.png", "vessels_shelf.png", "vessels_shelf.png"}));
  EXPECT_EQ(shelf.paramtype2, ParamType2::facedir);
  EXPECT_FALSE(shelf.is_ground_content);
  EXPECT_EQ(shelf.groups, (Groups{{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}));
  EXPECT_EQ(shelf.sound.footstep.name, "default_wood_footstep");
  struct Row {
    const char* name;
    const char* description;
    const char* inventory_image;
    const char* dug;
  };
  for (Row r : {Row{"vessels:glass_bottle", "Empty Glass Bottle", "vessels_glass_bottle.png", "default_break_glass"},
                Row{"vessels:drinking_glass", "Empty Drinking Glass", "vessels_drinking_glass_inv.png",
                    "default_break_glass"},
                Row{"vessels:steel_bottle", "Empty Heavy Steel Bottle", "vessels_steel_bottle.png", "default_dug_node"}}) {
    const ItemDef& d = s->def(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.inventory_image, r.inventory_image);
    EXPECT_EQ(d.drawtype, DrawType::plantlike);
    EXPECT_FALSE(d.walkable);
    EXPECT_TRUE(d.sunlight_propagates);
    EXPECT_EQ(d.groups, (Groups{{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}}));
    EXPECT_EQ(d.selection_box.fixed.at(0), (Box{-0.25, -0.5, -0.25, 0.25, 0.3, 0.25}));
    EXPECT_EQ(d.sound.dug.name, r.dug) << r.name;
  }
  EXPECT_EQ(s->def("vessels:glass_fragments").description, "Glass Fragments");
  EXPECT_EQ(s->cmd("fuel vessels:shelf")["time"], 30);
}

TEST_F(VesselWorld, ANewShelfShowsAllSixteenOverlaysAndABottleInSlotNineHidesOne) {
  EXPECT_EQ(s->engine().world.find_meta({0, 0, 1})->inventory().list("vessels")->size(), 16);
  EXPECT_EQ(overlays(), 16);
  // `rfind` with start position 0 can match only at the beginning, so this is a prefix test: the
  // layout must come first, followed by the overlay of slot 1.
  EXPECT_EQ(form().rfind("size[8,7;]list[context;vessels;0,0.3;8,2;]list[current_player;main;0,2.85;8,1;]"
                         "list[current_player;main;0,4.08;8,3;8]listring[context;vessels]listring[current_player;main]" +
                             DefaultTable::get_hotbar_bg(0, 2.85) + "image[0,0.3;1,1;vessels_shelf_slot.png]",
                         0),
            0u);
  s->cmd("setstack alice main 1 vessels:glass_bottle 3");
  // With eight slots a row, slot 9 is index 8: column 0 of row 1, drawn at x = 0, y = 0.3 + 1 =
  // 1.3. Three bottles fill a single slot, so one overlay goes and 15 stay.
  ASSERT_EQ(move("main", 1, at, 9)["ok"], true);
  EXPECT_EQ(overlays(), 15);
  EXPECT_EQ(form().find("image[0,1.3;"), std::string::npos);
  EXPECT_NE(form().find("image[1,1.3;"), std::string::npos);
  EXPECT_NE(form().find("image[0,0.3;"), std::string::npos);
  EXPECT_TRUE(s->log.contains("alice moves stuff to vessels shelf at (0,0,1)"));
}

TEST_F(VesselWorld, OnlyVesselsGoInAndMovesInsideLogAndRebuild) {
  s->cmd("setstack alice main 1 default:dirt 5");
  // The refusal has to leave the shelf untouched as well, hence the look at index 0, which is the
  // command's slot 1.
  EXPECT_EQ(move("main", 1, at, 1)["ok"], false);
  EXPECT_EQ(s->engine().world.find_meta({0, 0, 1})->inventory().list("vessels")->get(0).to_string(), "");

  s->cmd("setstack alice main 1 vessels:steel_bottle 2");
  ASSERT_EQ(move("main", 1, at, 1)["ok"], true);
  // Slot 16 is index 15: column 7 of row 1, so its overlay at 7,1.3 must vanish while the one at
  // 0,0.3 returns.
  ASSERT_EQ(move(at, 1, at, 16)["ok"], true);
  EXPECT_TRUE(s->log.contains("alice moves stuff in vessels shelf at (0,0,1)"));
  EXPECT_NE(form().find("image[0,0.3;"), std::string::npos) << "slot 1 is empty again";
  EXPECT_EQ(form().find("image[7,1.3;"), std::string::npos);
}

TEST_F(VesselWorld, TheShelfIsDugOnlyEmptyAndABlastReturnsItsVessels) {
  s->cmd("setstack alice main 1 vessels:drinking_glass 4");
  move("main", 1, at, 3);
  // Without an item name the command empties the slot.
  s->cmd("setstack alice main 1");
  // Refused because slot 3 of the shelf still holds the glasses; once they are moved out, the same
  // dig succeeds.
  EXPECT_EQ(s->cmd("dig alice 0,0,1")["ok"], false);
  EXPECT_EQ(node("0,0,1"), "vessels:shelf");
  ASSERT_EQ(move(at, 3, "main", 2)["ok"], true);
  EXPECT_TRUE(s->log.contains("alice takes stuff from vessels shelf at (0,0,1)"));
  EXPECT_EQ(overlays(), 16);
  EXPECT_EQ(s->cmd("dig alice 0,0,1")["dug"], true);

  // A second shelf, since the first has just been dug. It is filled directly, and index 5 is the
  // sixth slot.
  s->engine().world.set_node({2, 0, 1}, Node{"vessels:shelf", 0, 0});
  s->engine().world.meta_for_write({2, 0, 1})->inventory().list("vessels")->set(5, ItemStack("vessels:glass_bottle", 7));
  // Calls the blast operation itself, with no explosion. It must hand back the vessels first and
  // the shelf last, and remove the node on its own.
  const std::vector<ItemStack> drops = s->def("vessels:shelf").on_blast({2, 0, 1}, 1.0);
  EXPECT_EQ(drops, (std::vector<ItemStack>{ItemStack("vessels:glass_bottle", 7), ItemStack("vessels:shelf")}));
  EXPECT_EQ(node("2,0,1"), "air");
}

TEST_F(VesselWorld, ABottleWhoseSupportIsDugDropsAsAnItem) {
  // The bottle stands on a separate dirt node, so digging its support leaves the stone floor
  // whole.
  s->engine().world.set_node({-2, 0, 0}, Node{"default:dirt", 0, 0});
  s->engine().world.set_node({-2, 1, 0}, Node{"vessels:glass_bottle", 0, 0});
  ASSERT_EQ(s->cmd("dig alice -2,0,0")["dug"], true);
  EXPECT_EQ(node("-2,1,0"), "air");
  bool dropped = false;
  const Json objects = s->cmd("objects")["objects"];
  // Objects without an `item` field, which the default covers, count as no match.
  for (const Json& o : objects) dropped |= o.value("item", std::string()) == "vessels:glass_bottle";
  EXPECT_TRUE(dropped);
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
TEST_F(VesselWorld, TheRecipesMakeAndRecycleVessels) {
  // Fills the nine craft slots row by row, empties the 32 main slots so the result lands in the
  // first one, crafts, and returns that slot as text. `grid` must hold nine entries, as it is
  // indexed unchecked; an empty string clears its slot, so nothing remains from the call before. A
  // grid with no recipe gives "".
  auto craft = [&](std::vector<std::string> grid) {
    for (int i = 0; i < 9; ++i)
      s->cmd("setstack alice craft " + std::to_string(i + 1) + (grid[i].empty() ? "" : " " + grid[i]));
    for (int i = 1; i <= 32; ++i) s->cmd("setstack alice main " + std::to_string(i));
    s->cmd("craft alice");
    return s->engine().players.get("alice")->inventory().list("main")->get(0).to_string();
  };
  const std::string g = "default:glass", st = "default:steel_ingot", w = "default:wood";
  EXPECT_EQ(craft({g, "", g, g, "", g, "", g, ""}), "vessels:glass_bottle 10");
  EXPECT_EQ(craft({g, "", g, g, "", g, g, g, g}), "vessels:drinking_glass 14");
  EXPECT_EQ(craft({st, "", st, st, "", st, "", st, ""}), "vessels:steel_bottle 5");
  EXPECT_EQ(craft({w, w, w, "vessels:glass_bottle", "vessels:steel_bottle", "vessels:drinking_glass", w, w, w}),
            "vessels:shelf");
  // Two vessels of the same kind make fragments wherever they lie: side by side here, in slots 1
  // and 5 next. One of each kind makes nothing.
  EXPECT_EQ(craft({"vessels:glass_bottle", "vessels:glass_bottle", "", "", "", "", "", "", ""}),
            "vessels:glass_fragments");
  EXPECT_EQ(craft({"vessels:drinking_glass", "", "", "", "vessels:drinking_glass", "", "", "", ""}),
            "vessels:glass_fragments");
  EXPECT_EQ(craft({"vessels:glass_bottle", "vessels:drinking_glass", "", "", "", "", "", "", ""}), "");
  EXPECT_EQ(s->cmd("cook vessels:glass_fragments")["output"], "default:glass");
  EXPECT_EQ(s->cmd("cook vessels:steel_bottle")["output"], "default:steel_ingot");
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST_F(VesselWorld, AFireflyAndAGlassBottleMakeTheFireflyBottle) {
  auto& main = *s->engine().players.get("alice")->inventory().list("main");
  // Slots 1 and 4 share a column in the three-wide grid, so the firefly lies directly above the
  // bottle.
  s->cmd("setstack alice craft 1 fireflies:firefly");
  s->cmd("setstack alice craft 4 vessels:glass_bottle");
  ASSERT_EQ(s->cmd("craft alice")["crafted"], 1);
  EXPECT_EQ(main.get(0).to_string(), "fireflies:firefly_bottle");
}

} // namespace
} // namespace vk::test
