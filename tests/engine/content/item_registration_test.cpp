/*
 * Exercises ItemRegistry: how names, stack limits, aliases, overrides and copies behave, and in
 * what order and at what addresses records are kept. The prefix test has to register from a
 * module's function while a test server starts; the others use a bare registry and full names such
 * as m:dirt, so no prefixing is involved. Definitions go in first and are then read back by name,
 * because several results depend on what was registered or set before.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

namespace {

ItemDef named(std::string name, Groups groups = {}) {
  ItemDef d;
  d.name = std::move(name);
  d.groups = std::move(groups);
  return d;
}

} // namespace

TEST(ItemRegistration, NamesGetTheRegisteringModulesPrefix) {
  // The server is created unstarted so that the test can hand its own module list to start;
  // registration happens inside that call.
  test::TestServer ts({.start = false});
  ts.engine().start({{"mymod", [](Api& api) {
                        api.items().register_node(named("block"));
                        api.items().register_node(named("stairs:stair_block")); // another module's prefix
                        // The leading colon is dropped and no prefix is added, so the item is
                        // found as plainname.
                        api.items().register_craftitem(named(":plainname"));
                      }}});
  ItemRegistry& items = ts.engine().items;
  EXPECT_NE(items.find("mymod:block"), nullptr);
  // Lookups need the full name, so the bare block must not match mymod:block.
  EXPECT_EQ(items.find("block"), nullptr);
  EXPECT_NE(items.find("stairs:stair_block"), nullptr);
  EXPECT_NE(items.find("plainname"), nullptr);
  // Outside loading nothing is added.
  EXPECT_EQ(items.register_craftitem(named("loose")).name, "loose");
}

TEST(ItemRegistration, DefaultStackMaxAppliesToLaterNodesAndCraftItemsOnly) {
  ItemRegistry items;
  items.register_node(named("m:early"));
  items.register_tool(named("m:early_tool"));
  // The default is taken at registration time: m:early keeps 99, while m:late and m:late_item get
  // 64. Tools stay at 1 either way.
  items.set_default_stack_max(64);
  items.register_node(named("m:late"));
  items.register_craftitem(named("m:late_item"));
  items.register_tool(named("m:late_tool"));
  ItemDef own = named("m:own");
  // A limit set in the definition beats the default: 16 stays 16 although the default is now 64,
  // and the tool below keeps 5 instead of 1.
  own.stack_max = 16;
  items.register_craftitem(own);
  ItemDef own_tool = named("m:own_tool");
  own_tool.stack_max = 5;
  items.register_tool(own_tool);

  EXPECT_EQ(items.find("m:early")->stack_max, 99);
  EXPECT_EQ(items.find("m:late")->stack_max, 64);
  EXPECT_EQ(items.find("m:late_item")->stack_max, 64);
  EXPECT_EQ(items.find("m:early_tool")->stack_max, 1);
  EXPECT_EQ(items.find("m:late_tool")->stack_max, 1);
  EXPECT_EQ(items.find("m:own")->stack_max, 16);
  EXPECT_EQ(items.find("m:own_tool")->stack_max, 5);
  EXPECT_EQ(items.find("")->stack_max, 99); // the hand
}

TEST(ItemRegistration, RegisteredItemWinsOverAliasWhicheverCameFirst) {
  ItemRegistry items;
  // The alias is there before an item of the same name; the later m:before must hide it. m:after
  // below covers the opposite order.
  items.register_alias("m:before", "m:target");
  items.register_node(named("m:target"));
  items.register_node(named("m:before"));
  items.register_node(named("m:after"));
  items.register_alias("m:after", "m:target");
  items.register_alias("m:only_alias", "m:target");

  EXPECT_EQ(items.find("m:before")->name, "m:before");
  EXPECT_EQ(items.find("m:after")->name, "m:after");
  EXPECT_EQ(items.find("m:only_alias")->name, "m:target");
  EXPECT_EQ(items.resolve("m:only_alias"), "m:target");
  // An alias has no content id of its own but shares its target's.
  EXPECT_EQ(items.content_id("m:only_alias"), items.content_id("m:target"));
  // An alias to an item registered later resolves once it exists.
  items.register_alias("m:early_alias", "m:later");
  EXPECT_EQ(items.find("m:early_alias"), nullptr);
  items.register_node(named("m:later"));
  EXPECT_EQ(items.find("m:early_alias")->name, "m:later");
}

TEST(ItemRegistration, OverridesAreSeenByLookupsAndGroupQueries) {
  ItemRegistry items;
  // This reference is kept to show that the override edits the stored record in place; callers
  // holding such a reference see the new description.
  const ItemDef& stored = items.register_node(named("m:dirt", {{"crumbly", 3}}));
  content_t id = items.content_id("m:dirt");
  items.register_alias("m:old_dirt", "m:dirt");

  // Overriding through an alias changes the item it points to, m:dirt.
  bool changed = items.override_item("m:old_dirt", [](ItemDef& d) {
    d.groups["soil"] = 1;
    d.description = "Dirt";
    d.drop = DropSpec::of("m:clay 4");
    d.on_construct = [](Pos) {};
    d.name = "renamed"; // name and kind cannot change
    d.type = ItemType::tool;
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(items.group_rating("m:dirt", "soil"), 1);
  // The function receives the existing definition, so the crumbly group it doesn't touch keeps its
  // rating of 3.
  EXPECT_EQ(items.group_rating("m:dirt", "crumbly"), 3);
  EXPECT_EQ(&stored, items.find("m:dirt"));
  EXPECT_EQ(stored.name, "m:dirt");
  EXPECT_EQ(stored.type, ItemType::node);
  EXPECT_EQ(stored.description, "Dirt");
  EXPECT_TRUE(stored.on_construct);
  EXPECT_EQ(items.content_id("m:dirt"), id);
  EXPECT_FALSE(items.override_item("m:missing", [](ItemDef&) {}));
  // An unknown item reads as rating 0, the same as an item without the group.
  EXPECT_EQ(items.group_rating("m:missing", "soil"), 0);
}

TEST(ItemRegistration, DeepCopyIsIndependentAndKeepsOperations) {
  ItemRegistry items;
  ItemDef lava = named("m:lava", {{"lava", 3}});
  int constructs = 0;
  // The counter is captured by reference, so the callback carried over to the copy still raises
  // this same variable. That is how the test sees that the copy kept a working operation.
  lava.on_construct = [&constructs](Pos) { ++constructs; };
  lava.custom["_vkt_hardness"] = 100;
  items.register_node(lava);

  auto copy = items.copy_of("m:lava");
  ASSERT_TRUE(copy);
  copy->name = "m:nether_lava";
  // The edits go to maps that must belong to the copy alone; if they were shared, lava would drop
  // from 3 to 1 on the original.
  copy->groups["lava"] = 1;
  copy->custom["_vkt_hardness"] = 5;
  items.register_node(*copy);

  EXPECT_EQ(items.group_rating("m:lava", "lava"), 3);
  EXPECT_EQ(items.find("m:lava")->field("_vkt_hardness", 0), 100);
  EXPECT_EQ(items.find("m:nether_lava")->field("_vkt_hardness", 0), 5);
  items.find("m:nether_lava")->on_construct(Pos{0, 0, 0});
  EXPECT_EQ(constructs, 1);
  EXPECT_FALSE(items.copy_of("m:nothing"));
}

TEST(ItemRegistration, AllItemsInRegistrationOrderWithBuiltinsFirst) {
  ItemRegistry items;
  items.register_craftitem(named("m:b"));
  items.register_node(named("m:a"));
  std::vector<std::string> names;
  for (const ItemDef* d : items.all()) names.push_back(d->name);
  // The empty name is the hand, the last of the four built-in items. m:b comes before m:a, so the
  // order is not alphabetical.
  EXPECT_EQ(names, (std::vector<std::string>{"air", "ignore", "unknown", "", "m:b", "m:a"}));
  EXPECT_EQ(items.find("air")->description, "Air");
}

TEST(ItemRegistration, HandCanBeRegisteredAgain) {
  ItemRegistry items;
  ItemDef hand = named("");
  ToolCapabilities caps;
  caps.groupcaps["crumbly"].times = {{1, 0.5}};
  hand.tool_capabilities = caps;
  items.register_plain_item(hand);
  ASSERT_TRUE(items.find("")->tool_capabilities);
  EXPECT_EQ(items.find("")->type, ItemType::none);
  // The new hand replaces the built-in record, leaving four items and not five.
  EXPECT_EQ(items.all().size(), 4u);
}

TEST(ItemRegistration, RecordsStayInPlaceAsMoreAreRegisteredAndWhenTheRegistryMoves) {
  ItemRegistry items;
  const ItemDef* first = &items.register_node(named("m:first", {{"cracky", 3}}));
  // Enough registrations to make a growing container reallocate; pointers handed out earlier must
  // survive that.
  for (int i = 0; i < 200; ++i) items.register_craftitem(named("m:item_" + std::to_string(i)));
  EXPECT_EQ(items.find("m:first"), first);
  EXPECT_EQ(&items.register_node(named("m:first", {{"crumbly", 1}})), first); // again: the same record, replaced
  EXPECT_EQ(first->group("crumbly"), 1);

  ItemRegistry moved = std::move(items);
  // Moving the registry must hand over the records themselves, not copies at new addresses.
  EXPECT_EQ(moved.find("m:first"), first);
  EXPECT_EQ(moved.node_def(moved.content_id("m:first")).name, "m:first");
  // Four built-ins, m:first and 200 craft items; registering m:first twice counts once.
  ASSERT_EQ(moved.all().size(), 4u + 201u);
  // Index 4 is m:first, so index 204 is the last craft item. Replacing m:first did not move it to
  // the end.
  EXPECT_EQ(moved.all()[4 + 200]->name, "m:item_199");
}
