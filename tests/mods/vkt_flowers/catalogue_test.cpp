/*
 * Checks the registered definitions of the flowers, grasses, double plants and lily pad, along
 * with their help entries and the module's load message. Nothing is placed in the world: the tests
 * read the item registry, the help module's alias table and the lines logged while the server
 * started. Where plants form a family, a loop applies the shared expectations and a table or
 * separate checks cover the differences.
 */
#include "flowers_fixture.h"
#include "mods/doc/doc.h"

using namespace vk;
using namespace vk::test;

namespace {

using FlowersCatalogue = FlowersTest;

TEST_F(FlowersCatalogue, SmallFlowersShareTheirFieldsAndHelp) {
  struct Row {
    const char* name;
    const char* description;
    const char* image;
    double top;
  };
  const std::vector<Row> rows = {
      {"vkt_flowers:poppy", "Poppy", "vkt_flowers_poppy.png", 5.0 / 16},
      {"vkt_flowers:dandelion", "Dandelion", "flowers_dandelion_yellow.png", 3.0 / 16},
      {"vkt_flowers:tulip_orange", "Orange Tulip", "flowers_tulip.png", 5.0 / 16},
      {"vkt_flowers:blue_orchid", "Blue Orchid", "vkt_flowers_blue_orchid.png", 7.0 / 16},
  };
  // The poppy's usage text is the reference for the other flowers. It must not be empty, or
  // flowers without any help would compare equal and pass.
  const std::string usage = ts.def("vkt_flowers:poppy").field<std::string>("_doc_items_usagehelp", "");
  EXPECT_FALSE(usage.empty());
  for (const Row& r : rows) {
    const ItemDef& d = ts.def(r.name);
    EXPECT_EQ(d.description, r.description) << r.name;
    EXPECT_EQ(d.inventory_image, r.image) << r.name;
    // A box lists its low corner and then its high corner, so index 4 is the upper y. Sixteenths
    // are exact in binary, 5/16 being 0.3125, so plain equality works.
    EXPECT_EQ(d.selection_box.fixed.at(0)[4], r.top) << r.name;
    EXPECT_EQ(d.stack_max, 64);
    EXPECT_FALSE(d.walkable);
    EXPECT_EQ(d.group("flower"), 1);
    EXPECT_EQ(d.group("attached_node"), 1);
    EXPECT_EQ(d.group("flora"), 0); // the base flower spread never takes them
    EXPECT_EQ(d.field<std::string>("_doc_items_usagehelp", ""), usage);
    EXPECT_EQ(d.drop.kind, DropSpec::Kind::self);
  }
  int flowers = 0;
  // Counts names that start with the module's prefix. Both halves of a double plant can carry the
  // flower group, so anything with a double_plant rating is left out, or tall plants would be
  // counted, some of them twice.
  for (const ItemDef* def : items().all())
    if (def->name.rfind("vkt_flowers:", 0) == 0 && def->group("flower") == 1 && def->group("double_plant") == 0)
      ++flowers;
  EXPECT_EQ(flowers, 10);
}

TEST_F(FlowersCatalogue, GrassesAreColouredByPaletteAndDropSeedsOneInEight) {
  for (const char* name : {"vkt_flowers:tallgrass", "vkt_flowers:fern", "vkt_flowers:double_grass",
                           "vkt_flowers:double_grass_top"}) {
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.palette, "vkt_core_palette_grass.png") << name;
    EXPECT_EQ(d.paramtype2, ParamType2::color) << name;
    EXPECT_TRUE(d.buildable_to) << name;
    // Keeps the grasses out of the flower count above.
    EXPECT_EQ(d.group("flower"), 0) << name;
    ASSERT_EQ(d.drop.kind, DropSpec::Kind::list) << name;
    EXPECT_EQ(d.drop.max_items, 1);
    ASSERT_EQ(d.drop.entries.size(), 1u);
    EXPECT_EQ(d.drop.entries[0].items, std::vector<std::string>{"vkt_farming:wheat_seeds"});
    // One chance in eight of a seed; with this single entry in the list, the other digs give
    // nothing.
    EXPECT_EQ(d.drop.entries[0].rarity, 8);
  }
  EXPECT_EQ(ts.def("vkt_flowers:tallgrass").description, "Tall Grass");
  EXPECT_EQ(ts.def("vkt_flowers:fern").description, "Fern");
  EXPECT_NE(ts.def("vkt_flowers:tallgrass").field<std::string>("_doc_items_longdesc", ""),
            ts.def("vkt_flowers:fern").field<std::string>("_doc_items_longdesc", ""));
  // The legacy name resolves to the module's tall grass.
  EXPECT_EQ(items().resolve("vkt_core:tallgrass"), "vkt_flowers:tallgrass");
}

TEST_F(FlowersCatalogue, TopHalvesCarryTheBottomsNameGroupsAndDrop) {
  const ItemDef& peony = ts.def("vkt_flowers:peony");
  const ItemDef& top = ts.def("vkt_flowers:peony_top");
  EXPECT_EQ(top.description, "Peony (Top Part)");
  // The rating tells the halves apart: 1 is the bottom, 2 the top.
  EXPECT_EQ(top.group("double_plant"), 2);
  EXPECT_EQ(peony.group("double_plant"), 1);
  // Only the bottom is attached to the ground; the top stands on another plant node.
  EXPECT_EQ(top.group("attached_node"), 0);
  EXPECT_EQ(peony.group("attached_node"), 1);
  EXPECT_EQ(top.group("not_in_creative_inventory"), 1);
  EXPECT_EQ(top.group("flower"), 1);
  EXPECT_EQ(top.drop.kind, DropSpec::Kind::item);
  // Digging the top yields the bottom's item, which is the one players can hold and place.
  EXPECT_EQ(top.drop.item, "vkt_flowers:peony");
  // The fallback is true, so a top half that lacks the field fails here instead of passing
  // unnoticed.
  EXPECT_FALSE(top.field<bool>("_doc_items_create_entry", true));
  EXPECT_EQ(ts.def("vkt_flowers:sunflower").inventory_image, "vkt_flowers_double_plant_sunflower_front.png");
  EXPECT_EQ(ts.def("vkt_flowers:double_fern_top").description, "Large Fern (Top Part)");
  EXPECT_EQ(ts.def("vkt_flowers:double_grass").group("shearsy"), 1);
  // Help for a top half leads to its bottom's entry.
  Doc* doc = ts.api().modules().table<Doc>("doc");
  ASSERT_NE(doc, nullptr);
  for (const char* plant : {"peony", "rose_bush", "lilac", "sunflower", "double_grass", "double_fern"}) {
    const std::string bottom = std::string("vkt_flowers:") + plant;
    const auto& nodes = doc->data.aliases["nodes"];
    // Must hold before the lookup below, since at() throws on a missing key.
    ASSERT_TRUE(nodes.count(bottom + "_top")) << plant;
    EXPECT_EQ(nodes.at(bottom + "_top").entry_id, bottom);
  }
}

TEST_F(FlowersCatalogue, LilyPadIsAWalkableFacingBoxPointableThroughWater) {
  const ItemDef& d = ts.def("vkt_flowers:waterlily");
  EXPECT_EQ(d.description, "Lily Pad");
  EXPECT_TRUE(d.walkable);
  EXPECT_TRUE(d.liquids_pointable);
  EXPECT_EQ(d.paramtype2, ParamType2::facedir);
  // Tile 1 is the underside, which shows the leaf image flipped vertically.
  EXPECT_EQ(d.tiles.at(1), "flowers_waterlily.png^[transformFY");
  EXPECT_EQ(d.group("flower"), 0);
}

TEST_F(FlowersCatalogue, LoadingLogsItsProcessorTime) {
  bool found = false;
  for (const auto& [level, line] : ts.log.lines) {
    const std::string head = "[MOD] vkt_flowers loaded in ";
    const auto at = line.find(head);
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_EQ(level, LogLevel::action);
    const std::string figure = line.substr(at + head.size());
    // The figure runs to the end of the line, so its length also rules out trailing text. Eight
    // characters fit one digit before the point: 0.0123 s passes, while 10 s or more would not.
    EXPECT_EQ(figure.size(), std::string("0.0000 s").size()) << figure; // four decimals
  }
  // Without this the loop would pass when no load line was logged at all.
  EXPECT_TRUE(found);
}

} // namespace
