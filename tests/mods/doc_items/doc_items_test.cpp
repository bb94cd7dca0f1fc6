// The item reference: its load-time table, the entries built from every
// registered item, the tool order, the reveals and the item pages.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"
#include "mods/module_list.h"
#include "support/doc_fake_host.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Builds a plain definition. custom takes the "_doc_items_" fields through which an item steers
// its own entry, such as its name, text, image or visibility.
ItemDef item(const std::string& name, ItemType type, const std::string& description, Json custom = Json::object()) {
  ItemDef d;
  d.name = name;
  d.type = type;
  d.description = description;
  d.custom = std::move(custom);
  return d;
}

// The capabilities are set even when caps is empty. That differs from item() with ItemType::tool,
// which leaves them unset, and ToolOrder relies on the difference. The name doubles as the
// description, so the tool is not nameless and gets an entry.
ItemDef tool(const std::string& name, std::map<std::string, ToolGroupCap> caps, Json custom = Json::object()) {
  ItemDef d = item(name, ItemType::tool, name, std::move(custom));
  d.tool_capabilities = ToolCapabilities{};
  d.tool_capabilities->groupcaps = std::move(caps);
  return d;
}

// The times map a group rating to seconds: {{1, 2.0}, {2, 1.0}} digs rating 1 in 2.0 s and rating
// 2 in 1.0 s.
ToolGroupCap cap(std::map<int, double> times, int uses = 20, int maxlevel = 1) { return {times, uses, maxlevel}; }

// The engine is created but not started, so a test can change built-in items or add recipes before
// start() loads the modules. doc and items stay null until then. The fake host supplies main lists
// and connected players and keeps the last form shown.
class DocItemsTest : public ::testing::Test {
protected:
  test::TestServer ts{{.start = false}};
  test::FakeDocHost host;
  Doc* doc = nullptr;
  DocItems* items = nullptr;
  // Filled while the test module loads, to prove that the template texts exist before start()
  // returns.
  std::string temp_build_seen;

  // Starts doc, doc_items and a module registering `defs`, which reads the
  // template texts and adds an alias while it loads, as item modules do.
  void start(std::vector<ItemDef> defs) {
    auto list = select_modules({"doc", "doc_items"});
    list.push_back({"testitems", [this, defs](Api& api) {
                      DocItems* di = find_doc_items(api);
                      ASSERT_NE(di, nullptr);
                      temp_build_seen = di->temp.build;
                      find_doc(api)->add_entry_alias("nodes", "testitems:water", "nodes", "testitems:water_flowing");
                      for (const auto& d : defs) api.items().register_item(d);
                    }});
    ts.engine().start(list, load_order_rules());
    doc = find_doc(ts.api());
    items = find_doc_items(ts.api());
    host.attach(*doc);
  }
  std::vector<std::string> tools_list() {
    std::vector<std::string> ids = doc->get_sorted_entry_names("tools");
    return ids;
  }
};

} // namespace

TEST_F(DocItemsTest, TemplateTextsAndCategoriesExistWhileLaterModulesLoad) {
  start({});
  EXPECT_EQ(temp_build_seen, "This block is a building block for creating various buildings.");
  EXPECT_EQ(items->temp.deco, "This is a decorational block.");
  EXPECT_EQ(items->temp.craftitem, "This item is primarily used for crafting other items.");
  EXPECT_EQ(items->temp.eat, "Hold it in your hand, then leftclick to eat it.");
  EXPECT_EQ(items->temp.eat_bad, "Hold it in your hand, then leftclick to eat it. But why would you want to do this?");
  EXPECT_EQ(items->temp.rotate_node,
            "This block's rotation is affected by the way you place it: Place it on the floor or ceiling for a "
            "vertical orientation; place it at the side for a horizontal orientation. Sneaking while placing it "
            "leads to a perpendicular orientation instead.");
  EXPECT_FALSE(items->settings.friendly_group_names);
  EXPECT_FALSE(items->settings.itemstring);
  EXPECT_EQ(doc->get_category_definition("nodes")->name, "Blocks");
  EXPECT_EQ(doc->get_category_definition("tools")->name, "Tools and weapons");
  EXPECT_EQ(doc->get_category_definition("craftitems")->name, "Miscellaneous items");
  EXPECT_EQ(doc->data.categories.at("nodes").order_position, 2);
  EXPECT_EQ(doc->data.categories.at("craftitems").order_position, 4);
  EXPECT_EQ(doc->get_category_count(), 3);
}

// An entry needs a name unless the item asks for one outright: nameless is skipped, while forced
// gets an entry with an empty name and a log line. An explicit false keeps out an item that has a
// name. _doc_items_entry_name can supply what an empty description lacks, and a line break in a
// description becomes a space.
TEST_F(DocItemsTest, EntriesForEveryItemAfterLoading) {
  start({
      item("testitems:stone", ItemType::node, "Stone"),
      item("testitems:nameless", ItemType::node, ""),
      item("testitems:forced", ItemType::node, "", {{"_doc_items_create_entry", true}}),
      item("testitems:optout", ItemType::node, "Opt out", {{"_doc_items_create_entry", false}}),
      item("testitems:water", ItemType::node, "Water\nSource", {{"_doc_items_longdesc", "Wet."}}),
      item("testitems:named", ItemType::craft, "", {{"_doc_items_entry_name", "Called So"}}),
      item("testitems:open", ItemType::craft, "Open", {{"_doc_items_hidden", false}}),
      tool("testitems:pick", {{"cracky", cap({{1, 2.0}, {2, 1.0}})}}),
  });
  EXPECT_TRUE(doc->entry_exists("nodes", "testitems:stone"));
  EXPECT_FALSE(doc->entry_exists("nodes", "testitems:nameless"));
  ASSERT_TRUE(doc->entry_exists("nodes", "testitems:forced"));
  EXPECT_EQ(doc->get_entry_definition("nodes", "testitems:forced")->name, "");
  EXPECT_TRUE(ts.log.contains("[doc] Nameless entry added. Entry ID: testitems:forced"));
  EXPECT_FALSE(doc->entry_exists("nodes", "testitems:optout"));
  EXPECT_EQ(doc->get_entry_definition("nodes", "testitems:water")->name, "Water Source");
  EXPECT_EQ(doc->get_entry_definition("craftitems", "testitems:named")->name, "Called So");
  EXPECT_TRUE(doc->entry_exists("tools", "testitems:pick"));
  EXPECT_FALSE(doc->entry_exists("nodes", "ignore"));
  // The alias added while loading leads to the entry built afterwards.
  EXPECT_EQ(doc->get_entry("nodes", "testitems:water_flowing")->entry_id, "testitems:water");

  // start() registers no air here; the entry comes from the built-in item, with a text of its own,
  // and is not hidden.
  const DocEntryDef* air = doc->get_entry_definition("nodes", "air");
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(air->name, "Air");
  EXPECT_EQ(air->hidden, false);
  const auto* air_data = std::any_cast<DocItemData>(&air->data);
  ASSERT_NE(air_data, nullptr);
  EXPECT_EQ(air_data->longdesc,
            "A transparent block, basically empty space. It is usually left behind after digging something.");

  // stone carries no hidden field and stays unrevealed after the join, so item entries start
  // hidden; open, with an explicit false, and the hand are visible from the start.
  doc->on_join("ann");
  EXPECT_TRUE(doc->entry_revealed("ann", "craftitems", "testitems:open"));
  EXPECT_FALSE(doc->entry_revealed("ann", "nodes", "testitems:stone"));
  EXPECT_TRUE(doc->entry_revealed("ann", "tools", ""));
  EXPECT_EQ(tools_list().front(), "");
  EXPECT_EQ(doc->get_entry_definition("tools", "")->name, "Hand");
}

TEST_F(DocItemsTest, HandIgnoreAndAirFollowTheirOwnFields) {
  // The built-in items exist before the modules load. These changes must come before start(),
  // since entries take their names and texts from the definitions when they are built.
  ts.engine().items.find_mutable("")->custom = {{"_doc_items_entry_name", "Fist"},
                                                {"_doc_items_usagehelp", "Never shown."}};
  ts.engine().items.find_mutable("")->wield_image = "wieldhand.png";
  ts.engine().items.find_mutable("ignore")->custom = {{"_doc_items_create_entry", true}};
  ts.engine().items.find_mutable("air")->custom = {{"_doc_items_longdesc", "Nothing at all."}};
  start({});
  EXPECT_EQ(doc->get_entry_definition("tools", "")->name, "Fist");
  const auto* hand = std::any_cast<DocItemData>(&doc->get_entry_definition("tools", "")->data);
  // The hand takes a name from its custom fields but no usage help, so the help set above must
  // leave no trace in the data or the page.
  EXPECT_EQ(hand->usagehelp, std::nullopt);
  std::string page = items->page_formspec("tools", hand, "ann");
  EXPECT_NE(page.find("image[14,0.5;1,1;wieldhand.png]"), std::string::npos);
  EXPECT_EQ(page.find("Never shown."), std::string::npos);
  EXPECT_TRUE(doc->entry_exists("nodes", "ignore"));
  const auto* air = std::any_cast<DocItemData>(&doc->get_entry_definition("nodes", "air")->data);
  EXPECT_EQ(air->longdesc, "Nothing at all.");
}

// The order is decided in steps. The hand comes first. Tools with one mining group go by group
// name, so axe precedes the picks although pick_fast is quicker; within cracky the faster come
// first, and at equal times 30 uses beat 20. The tool with two groups follows, then those with
// empty capabilities. Tools without capabilities come last: bow with its number 385 leads, while
// stick without a durability and wand with a text follow.
TEST_F(DocItemsTest, ToolOrder) {
  start({
      tool("testitems:pick_slow", {{"cracky", cap({{1, 4.0}, {2, 2.0}})}}),
      tool("testitems:pick_fast", {{"cracky", cap({{1, 1.0}, {2, 0.5}})}}),
      tool("testitems:pick_fast_strong", {{"cracky", cap({{1, 1.0}, {2, 0.5}}, 30)}}),
      tool("testitems:axe", {{"choppy", cap({{1, 3.0}, {2, 2.0}})}}),
      tool("testitems:multi", {{"choppy", cap({{1, 1.0}, {2, 1.0}})}, {"cracky", cap({{1, 1.0}, {2, 1.0}})}}),
      tool("testitems:empty_caps", {}),
      tool("testitems:empty_caps_b", {}),
      item("testitems:bow", ItemType::tool, "Bow", {{"_doc_items_durability", 385}}),
      item("testitems:stick", ItemType::tool, "Stick"),
      item("testitems:wand", ItemType::tool, "Wand", {{"_doc_items_durability", "endless"}}),
  });
  std::vector<std::string> expected = {"",
                                       "testitems:axe",
                                       "testitems:pick_fast_strong",
                                       "testitems:pick_fast",
                                       "testitems:pick_slow",
                                       "testitems:multi",
                                       "testitems:empty_caps",
                                       "testitems:empty_caps_b",
                                       "testitems:bow",
                                       "testitems:stick",
                                       "testitems:wand"};
  EXPECT_EQ(tools_list(), expected);
}

TEST_F(DocItemsTest, RevealHooks) {
  start({
      item("testitems:stone", ItemType::node, "Stone"),
      item("testitems:cobble", ItemType::node, "Cobble"),
      item("testitems:water", ItemType::node, "Water"),
      item("testitems:water_flowing", ItemType::node, "Flowing Water", {{"_doc_items_create_entry", false}}),
      item("testitems:apple", ItemType::craft, "Apple"),
      item("testitems:core", ItemType::craft, "Core"),
      item("testitems:pick", ItemType::tool, "Pick"),
  });
  // The doc join comes first: it creates the record in which the item module's join and hooks then
  // store their reveals.
  doc->on_join("ann");
  items->on_join("ann");
  auto revealed = [&](const std::string& cat, const std::string& id) { return doc->entry_revealed("ann", cat, id); };

  // An empty stack and an unregistered name in the list must be passed over, not stop the scan.
  host.main_lists["ann"] = {ItemStack("testitems:cobble", 3), ItemStack(), ItemStack("not:registered")};
  items->on_dignode("ann", "testitems:stone");
  EXPECT_TRUE(revealed("nodes", "testitems:stone"));
  EXPECT_TRUE(revealed("nodes", "testitems:cobble")) << "the main list holds the drops";
  host.main_lists["ann"].clear();

  // The flowing block has no entry of its own, and start() has linked its name to testitems:water.
  items->on_punchnode("ann", "testitems:water_flowing");
  EXPECT_TRUE(revealed("nodes", "testitems:water")) << "variant names reveal their base entry";

  // The action decides: the same stack reveals nothing on "move" and its entry on "take".
  items->on_player_inventory_action("ann", "move", ItemStack("testitems:pick"));
  EXPECT_FALSE(revealed("tools", "testitems:pick"));
  items->on_player_inventory_action("ann", "take", ItemStack("testitems:pick"));
  EXPECT_TRUE(revealed("tools", "testitems:pick"));

  ItemStack empty;
  // Without an eaten stack nothing is revealed, not even a given leftover: the null call names
  // testitems:core, which must stay hidden.
  items->on_item_eat("ann", &empty, "");
  items->on_item_eat("ann", nullptr, "testitems:core");
  EXPECT_FALSE(revealed("craftitems", "testitems:core"));
  ItemStack apples("testitems:apple", 2);
  items->on_item_eat("ann", &apples, "testitems:core 1");
  EXPECT_TRUE(revealed("craftitems", "testitems:apple"));
  EXPECT_TRUE(revealed("craftitems", "testitems:core"));

  int before = *doc->get_revealed_count("ann", "nodes");
  // An empty player name, a player who never joined, an empty item name and an unknown item leave
  // ann's count of blocks as it was. The player who never joined must not get a record either.
  items->on_placenode("", ItemStack("testitems:stone"));
  items->on_craft("ghost", ItemStack("testitems:stone"));
  items->reveal_item("ann", "");
  items->reveal_item("ann", "not:registered");
  EXPECT_EQ(*doc->get_revealed_count("ann", "nodes"), before);
  EXPECT_TRUE(doc->data.players.count("ghost") == 0);
}

// Two separate paths reach the main list: the join reads it at once, and a timer reads it for the
// connected players.
TEST_F(DocItemsTest, JoinAndTheEightSecondScanRevealMainLists) {
  start({item("testitems:stone", ItemType::node, "Stone"), item("testitems:dirt", ItemType::node, "Dirt")});
  host.main_lists["ann"] = {ItemStack("testitems:stone")};
  doc->on_join("ann");
  items->on_join("ann");
  EXPECT_TRUE(doc->entry_revealed("ann", "nodes", "testitems:stone"));

  host.connected = {"ann"};
  // Swapped after the join, so the timer is what finds the dirt.
  host.main_lists["ann"] = {ItemStack("testitems:dirt")};
  // 16 steps of 0.5 s make exactly 8.0, since 0.5 adds up without rounding. The timer fires past 8
  // and not at it, so the 17th step, at 8.5 s, triggers the scan.
  for (int i = 0; i < 16; ++i) ts.engine().step(0.5);
  EXPECT_FALSE(doc->entry_revealed("ann", "nodes", "testitems:dirt")) << "exactly 8 s does not scan";
  ts.engine().step(0.5);
  EXPECT_TRUE(doc->entry_revealed("ann", "nodes", "testitems:dirt"));
}

TEST_F(DocItemsTest, ItemPages) {
  start({
      item("testitems:stone", ItemType::node, "Stone",
           {{"_doc_items_longdesc", "A [hard] block; grey."}, {"_doc_items_usagehelp", "Build with it."}}),
      item("testitems:painted", ItemType::craft, "Painted", {{"_doc_items_image", "paint.png"}}),
  });
  doc->on_join("ann");
  // The stone and painted entries start hidden, so they are revealed before their pages are
  // opened.
  doc->mark_all_entries_as_revealed("ann");
  doc->show_entry("ann", "nodes", "testitems:stone");
  std::string f = host.last_form()->formspec;
  EXPECT_NE(f.find("item_image[14,0.5;1,1;testitems:stone]"), std::string::npos);
  // Brackets and semicolons separate formspec parts and need a backslash inside text.
  EXPECT_NE(f.find("Description: A \\[hard\\] block\\; grey.\n\nUsage help: Build with it.\n\n"), std::string::npos);
  EXPECT_NE(f.find("box[-0.175,0.5;13.8,9.5;#000000]"), std::string::npos);
  doc->show_entry("ann", "craftitems", "testitems:painted");
  EXPECT_NE(host.last_form()->formspec.find("image[14,0.5;1,1;paint.png]"), std::string::npos);
  doc->show_entry("ann", "nodes", "air");
  // "image[14" is also the end of "item_image[14", so this rules out both kinds of picture for
  // air.
  EXPECT_EQ(host.last_form()->formspec.find("image[14"), std::string::npos);

  // Added after the entries exist and still shown, because the page text is put together on each
  // showing.
  items->register_factoid("nodes", "use", [](const std::string& name, const ItemDef&) { return "Used: " + name; });
  EXPECT_EQ(items->register_factoid(std::nullopt, "misc", nullptr), false);
  EXPECT_EQ(items->register_factoid("weird", "use", nullptr), std::nullopt);
  doc->show_entry("ann", "nodes", "testitems:stone");
  EXPECT_NE(host.last_form()->formspec.find("Build with it.\n\nUsed: testitems:stone\n"), std::string::npos);
  // Null data gives a page with a notice instead of a crash.
  EXPECT_NE(items->page_formspec("nodes", nullptr, "ann").find("label[0,1;NO DATA AVALIABLE!]"), std::string::npos);
}

// Recipes are added before start(), ahead of the items they make. Shaped, shapeless and cooking
// recipes all count. group:dye,color_red is split at the comma into two groups. never_shown drops
// out because its recipe makes an item that is not registered. From connects_to only the group:
// part counts, so testitems:stone adds nothing.
TEST_F(DocItemsTest, NotableGroupsComeFromRecipesOfRegisteredItemsAndConnections) {
  ItemDef fence = item("testitems:fence", ItemType::node, "Fence");
  fence.connects_to = {"group:fence_like", "testitems:stone"};
  ts.api().crafts().add(CraftRecipe::shaped("testitems:stone", {{"group:stone_like", "testitems:dust"}}));
  ts.api().crafts().add(CraftRecipe::shapeless("testitems:dust 2", {"group:dye,color_red", "group:sand"}));
  ts.api().crafts().add(CraftRecipe::cooking("testitems:dust", "group:ore_like"));
  ts.api().crafts().add(CraftRecipe::shaped("testitems:unregistered", {{"group:never_shown"}}));
  start({item("testitems:stone", ItemType::node, "Stone"), item("testitems:dust", ItemType::craft, "Dust"), fence});
  const std::set<std::string> expected{"stone_like", "dye", "color_red", "sand", "ore_like", "fence_like"};
  EXPECT_EQ(items->notable_groups(), expected);
}
