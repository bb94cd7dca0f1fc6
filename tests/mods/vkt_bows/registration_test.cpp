// What the module registers: the items and their help, the recipes that
// need the creature items, the fuel, the aliases and the help aliases.
#include "engine/craft/craft_registry.h"
#include "mods/doc/doc.h"
#include "tests/mods/vkt_bows/bows_fixture.h"

namespace vk::test {
namespace {

TEST(BowsRegistration, ItemsFuelAliasesAndTheHelpOfTheDrawingStages) {
  TestServer ts({.modules = std::vector<std::string>{"doc", "doc_items", "vkt_bows"}});
  const ItemDef& bow = ts.def("vkt_bows:bow");
  EXPECT_EQ(bow.range, 1);
  EXPECT_EQ(bow.stack_max, 1);
  EXPECT_EQ(bow.custom["_doc_items_durability"], 385);
  for (const char* stage : {"vkt_bows:bow_0", "vkt_bows:bow_1", "vkt_bows:bow_2"}) {
    EXPECT_EQ(ts.def(stage).range, 0) << stage;
    EXPECT_EQ(ts.def(stage).custom["_doc_items_create_entry"], false) << stage;
    auto found = ts.api().modules().table<Doc>("doc")->get_entry("tools", stage);
    ASSERT_TRUE(found) << stage;
    EXPECT_EQ(found->entry_id, "vkt_bows:bow");
  }
  EXPECT_EQ(ts.def("vkt_bows:arrow").groups, (Groups{{"ammo", 1}, {"ammo_bow", 1}}));
  EXPECT_EQ(ts.def("vkt_bows:arrow_box").tiles.size(), 6u);
  EXPECT_EQ(ts.cmd("itemdef vkt_throwing:bow")["name"], "vkt_bows:bow");
  EXPECT_EQ(ts.cmd("itemdef vkt_throwing:arrow")["name"], "vkt_bows:arrow");
  EXPECT_EQ(ts.cmd("fuel vkt_bows:bow")["time"], 15);
  // Without the creature items the bow and arrows have no recipes.
  for (const auto& r : ts.api().crafts().all()) EXPECT_NE(r->output.rfind("vkt_bows:", 0), 0u) << r->output;
}

} // namespace
} // namespace vk::test
