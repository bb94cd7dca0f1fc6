/*
 * Checks the fences and rails of the catalogue and the functions that register them. Two tests
 * look at the finished wooden fences through crafting and through their node boxes, textures and
 * connections. The other two hand a FenceRecord to the register functions while the module loads,
 * and check how the record is filled in and how an incomplete one stops loading.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "mods/default/fences.h"

using namespace vk;
using namespace vk::base_catalogue;

namespace {

// Crafts from cells listed row by row. A blank cell becomes an empty stack instead of being
// skipped, because leaving it out would shift the later cells to other places in the grid.
ItemStack craft(test::Catalogue& c, std::vector<std::string> cells) {
  CraftGrid grid;
  for (const auto& n : cells) grid.items.push_back(n.empty() ? ItemStack() : ItemStack(n));
  return c.ts.api().crafts().craft(grid).item;
}

bool bars_toward(const ItemDef& d, const std::string& side) { return d.node_box.connected.count(side) != 0; }

} // namespace

TEST(BaseFences, RecipesGiveFourFencesAndSixteenRails) {
  test::Catalogue c;
  const std::string w = "default:wood", s = "default:stick";
  // The cells form two rows of wood, stick, wood above an empty row. The rails below use two
  // planks in the top row and two in the bottom row, with the middle row empty.
  EXPECT_EQ(craft(c, {w, s, w, w, s, w, "", "", ""}).to_string(), "default:fence_wood 4");
  EXPECT_EQ(craft(c, {w, w, "", "", "", "", w, w, ""}).to_string(), "default:fence_rail_wood 16");
  // Pine planks must give pine rails, which shows that each recipe is tied to its own wood and
  // does not take just any planks.
  EXPECT_EQ(craft(c, {"default:pine_wood", "default:pine_wood", "", "", "", "", "default:pine_wood",
                      "default:pine_wood", ""})
                .to_string(),
            "default:fence_rail_pine_wood 16");
}

TEST(BaseFences, ShapesAndConnections) {
  test::Catalogue c;
  const ItemDef& fence = c.def("default:fence_wood");
  const ItemDef& rail = c.def("default:fence_rail_wood");
  EXPECT_EQ(fence.connects_to, (std::vector<std::string>{"group:fence", "group:wood", "group:tree", "group:wall"}));
  // A rail joins fences and walls but, unlike the fence, not planks or trees. The order of the
  // groups counts in this comparison.
  EXPECT_EQ(rail.connects_to, (std::vector<std::string>{"group:fence", "group:wall"}));
  EXPECT_EQ(fence.node_box.type, "connected");
  // The post is a quarter of a node thick, from -0.125 to 0.125, and as tall as the node.
  EXPECT_EQ(fence.node_box.fixed, (std::vector<Box>{{-0.125, -0.5, -0.125, 0.125, 0.5, 0.125}}));
  EXPECT_EQ(rail.node_box.fixed.size(), 2u);
  for (const char* side : {"connect_front", "connect_back", "connect_left", "connect_right"}) {
    EXPECT_TRUE(bars_toward(fence, side));
    EXPECT_EQ(fence.node_box.connected.at(side).size(), 2u);
  }
  // The bar toward +x runs from the post's face to the cell's face.
  EXPECT_EQ(fence.node_box.connected.at("connect_right").at(0), (Box{0.125, 3.0 / 16, -1.0 / 16, 0.5, 5.0 / 16, 1.0 / 16}));
  // The second bar is the lower one, from -5/16 to -3/16, mirroring the fence's upper bar at 3/16
  // to 5/16. It starts at 1/16 and not 0.125, because a rail is thinner than a fence post.
  EXPECT_EQ(rail.node_box.connected.at("connect_right").at(1),
            (Box{1.0 / 16, -5.0 / 16, -1.0 / 16, 0.5, -3.0 / 16, 1.0 / 16}));
  EXPECT_EQ(fence.selection_box.fixed, fence.node_box.fixed);
  EXPECT_EQ(fence.collision_box.connected, fence.node_box.connected);
  EXPECT_EQ(fence.tiles, std::vector<std::string>{"default_fence_wood.png"});
  // The wood lies between two copies of the overlay, and makealpha then turns the overlay's
  // marking colour transparent, which cuts the fence's outline out of the wood.
  EXPECT_EQ(fence.inventory_image,
            "default_fence_overlay.png^default_wood.png^default_fence_overlay.png^[makealpha:255,126,126");
  EXPECT_EQ(rail.inventory_image,
            "default_fence_rail_overlay.png^default_wood.png^default_fence_rail_overlay.png^[makealpha:255,126,126");
  EXPECT_TRUE(fence.sunlight_propagates);
  EXPECT_EQ(fence.paramtype, ParamType::light);
  EXPECT_EQ(fence.sound.footstep.name, "default_wood_footstep");
}

// Registers a fence from a record the test keeps, then looks at both the record and the registered
// item.
TEST(BaseFences, TheRecordIsFilledInPlace) {
  FenceRecord r;
  r.def.description = "Test Fence";
  r.def.groups = {{"choppy", 1}};
  r.def.tiles = {"mine.png"}; // a field the caller sets wins
  r.texture = "test_wood.png";
  r.material = "group:wood";
  // The record is captured by reference, so the checks below see the changes register_fence makes
  // to it. A copy would still hold the texture and the material.
  test::Catalogue c({}, [&r](Api& api) { register_fence(api, "test_fence", r); });
  // Both optional values are used up by the registration: they end in the images and the recipe
  // and are then cleared from the record.
  EXPECT_FALSE(r.texture.has_value());
  EXPECT_FALSE(r.material.has_value());
  // The fence group is added next to the caller's groups and does not replace them.
  EXPECT_EQ(r.def.groups, (Groups{{"choppy", 1}, {"fence", 1}}));
  EXPECT_EQ(r.def.drawtype, DrawType::nodebox);
  EXPECT_EQ(r.def.inventory_image,
            "default_fence_overlay.png^test_wood.png^default_fence_overlay.png^[makealpha:255,126,126");
  // Registered under the loading module's prefix.
  const ItemDef& d = c.def("default:test_fence");
  EXPECT_EQ(d.tiles, std::vector<std::string>{"mine.png"});
  EXPECT_EQ(d.group("fence"), 1);
  // One grid mixes pine and default wood, which works because the material is the group and not a
  // single item.
  EXPECT_EQ(craft(c, {"default:pine_wood", "default:stick", "default:pine_wood", "default:wood", "default:stick",
                      "default:wood", "", "", ""})
                .to_string(),
            "default:test_fence 4");
}

TEST(BaseFences, RecordWithoutTextureOrMaterialStopsLoading) {
  // The first pass sets only the material and the second only the texture, so each missing value
  // is tested alone.
  for (bool missing_texture : {true, false}) {
    FenceRecord r;
    if (!missing_texture) r.texture = "t.png";
    if (missing_texture) r.material = "default:wood";
    // The server is created without starting, so that the failing load happens inside the try
    // block with a module supplied here.
    test::TestServer ts{{.start = false}};
    try {
      ts.engine().start({{"default", [&r](Api& api) { register_fence_rail(api, "bad_rail", r); }}});
      // Reached only when loading did not throw. FAIL also returns from the test, so the second
      // pass is then not run.
      FAIL() << "loaded";
    } catch (const ModuleLoadError& e) {
      // The message must carry the full item name with its prefix, so that whoever wrote the
      // module can find the bad record.
      EXPECT_NE(std::string(e.what()).find("default:bad_rail"), std::string::npos) << e.what();
    }
  }
}
