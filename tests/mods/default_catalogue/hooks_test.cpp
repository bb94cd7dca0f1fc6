/*
 * Checks how the catalogue calls the operations it is given from outside. The tests fill
 * CatalogueHooks with lambdas that count or record their calls, build a catalogue with them, and
 * then invoke the callbacks of the item definitions directly. What the lambdas recorded shows
 * which hook was reached and with which arguments. The lambdas capture local variables by
 * reference, so those are declared before the catalogue.
 */
#include <gtest/gtest.h>

#include <map>

#include "catalogue_fixture.h"
#include "engine/map/node_meta.h"

using namespace vk;
using namespace vk::base_catalogue;

namespace {

const PointedThing kFloor = PointedThing::node({0, 0, 0}, {0, 1, 0});

} // namespace

TEST(BaseCatalogueHooks, GrassPlacesARandomHeightAndKeepsHeightOne) {
  std::map<std::string, int> placed;
  bool keep = false; // a placement that keeps its item (creative play)
  CatalogueHooks hooks;
  // Records the height chosen and acts as a placement: taking the item returns an empty stack,
  // which means it was used up, while returning it untouched means it was kept.
  hooks.place_node = [&](ItemStack one, ObjectRef*, const PointedThing&) {
    ++placed[one.name()];
    EXPECT_EQ(one.count(), 1);
    if (!keep) one.take(1);
    return one;
  };
  test::Catalogue c(hooks);
  const auto& place = c.def("default:grass_1").on_place;
  ASSERT_TRUE(place);
  ItemStack held("default:grass_1", 10);
  // The metadata shows that the stack coming back is a plain one, since the text expected below
  // has only a name and a count.
  held.set_meta("note", "dropped on return");
  for (int i = 0; i < 200; ++i) {
    // The same stack of 10 goes in each time, so each round must return 9 under the name of height
    // 1, whichever height was placed.
    ItemStack left = place(held, nullptr, kFloor);
    EXPECT_EQ(left.to_string(), "default:grass_1 9");
  }
  // The size is checked before the lookups, which would insert missing heights. With equal odds,
  // 200 draws give about 40 of each.
  EXPECT_EQ(placed.size(), 5u); // every height turns up
  for (int h = 1; h <= 5; ++h) EXPECT_GT(placed["default:grass_" + std::to_string(h)], 0);
  keep = true;
  // The kept item is added back to the rest, 9 and 1, so the count stays 10.
  EXPECT_EQ(place(ItemStack("default:grass_1", 10), nullptr, kFloor).count(), 10);

  // The grass counts must go, or the five heights would be counted along with the three of the
  // fern.
  placed.clear();
  keep = false;
  for (int i = 0; i < 100; ++i) c.def("default:fern_1").on_place(ItemStack("default:fern_1", 2), nullptr, kFloor);
  EXPECT_EQ(placed.size(), 3u);
  // Only height 1 draws a height; the others place as any node does.
  EXPECT_FALSE(c.def("default:grass_3").on_place);
}

TEST(BaseCatalogueHooks, TreeOperationsComeFromTheTreeCode) {
  std::map<std::string, RelBox> boxes;
  int grown = 0, leaves_placed = 0, dug_up = 0;
  CatalogueHooks hooks;
  hooks.grow_sapling = [&](Pos, double) {
    ++grown;
    return false;
  };
  hooks.sapling_on_place = [&](ItemStack s, ObjectRef*, const PointedThing&, const std::string& name,
                               const RelBox& box, int interval) {
    EXPECT_EQ(interval, 4);
    // The box is stored under the name the catalogue passes in, so finding it later under the
    // item's own name proves that the right name was sent.
    boxes[name] = box;
    return s;
  };
  hooks.after_place_leaves = [&](Pos, ObjectRef*, ItemStack&, const PointedThing&) {
    ++leaves_placed;
    return false;
  };
  hooks.dig_up = [&](Pos p, const Node& n, ObjectRef*) {
    EXPECT_EQ(n.name, "default:papyrus");
    EXPECT_EQ(p, (Pos{1, 2, 3}));
    ++dug_up;
  };
  test::Catalogue c(hooks);
  // The boxes are offsets from the sapling, lowest corner first. The emergent jungle tree also
  // needs room below, down to -5.
  const std::pair<const char*, RelBox> cases[] = {
      {"default:sapling", {{-3, 1, -3}, {3, 6, 3}}},
      {"default:junglesapling", {{-2, 1, -2}, {2, 15, 2}}},
      {"default:emergent_jungle_sapling", {{-3, -5, -3}, {3, 31, 3}}},
      {"default:pine_sapling", {{-2, 1, -2}, {2, 14, 2}}},
      {"default:acacia_sapling", {{-4, 1, -4}, {4, 7, 4}}},
      {"default:aspen_sapling", {{-2, 1, -2}, {2, 12, 2}}},
      {"default:large_cactus_seedling", {{-2, -1, -2}, {2, 5, 2}}},
  };
  for (const auto& [name, box] : cases) {
    SCOPED_TRACE(name);
    const ItemDef& d = c.def(name);
    ASSERT_TRUE(d.on_place);
    d.on_place(ItemStack(name), nullptr, kFloor);
    // This must come before the reads below, because boxes[name] would quietly create a box for a
    // missing name.
    ASSERT_TRUE(boxes.count(name));
    EXPECT_EQ(boxes[name].min, box.min);
    EXPECT_EQ(boxes[name].max, box.max);
    // The cactus seedling is left out of the timer calls, so seven items are placed but
    // grow_sapling runs six times.
    if (std::string(name) != "default:large_cactus_seedling") {
      ASSERT_TRUE(d.on_timer);
      d.on_timer({0, 0, 0}, 1);
    }
  }
  EXPECT_EQ(grown, 6);
  for (const char* leaves : {"default:leaves", "default:jungleleaves", "default:pine_needles",
                             "default:acacia_leaves", "default:aspen_leaves"}) {
    // The stack needs a variable of its own because the hook takes it by reference.
    ItemStack s(leaves);
    c.def(leaves).after_place_node({0, 0, 0}, nullptr, s, kFloor);
  }
  EXPECT_EQ(leaves_placed, 5);
  // The position and node given here are the ones the dig_up lambda compares, so they must arrive
  // unchanged.
  c.def("default:papyrus").after_dig_node({1, 2, 3}, Node{"default:papyrus", 0, 0}, NodeMeta(), nullptr);
  EXPECT_EQ(dug_up, 1);
}
