// Digging extended-family blocks with the whole game loaded: the hand and the
// base tools time them by their dig-time groups, drops follow each block's
// own drop definition, and base blocks dig exactly as before.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/content/digging.h"
#include "engine/content/registry.h"
#include "support/test_server.h"

using namespace vk;

namespace {

constexpr const char* kCell = "2,2,3";

class ExtendedDigging : public ::testing::Test {
protected:
  explicit ExtendedDigging(bool creative = false)
      : ts({.settings = {{"mg_name", "singlenode"}, {"creative_mode", creative ? "true" : "false"}}}) {
    EXPECT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
    EXPECT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
    EXPECT_TRUE(ts.cmd("pos sam 2,3,2")["ok"].get<bool>());
    EXPECT_TRUE(ts.cmd("wield sam 1")["ok"].get<bool>());
  }
  // Sets the node, holds the tool ("" for the hand) and digs: the console's answer.
  Json dig(const std::string& node, const std::string& tool) {
    EXPECT_TRUE(ts.cmd("setstack sam main 1 " + tool)["ok"].get<bool>());
    EXPECT_TRUE(ts.cmd(std::string("setnode ") + kCell + " " + node)["ok"].get<bool>());
    return ts.cmd(std::string("dig sam ") + kCell);
  }
  // The main list's item strings beside the held slot, without empty slots.
  std::multiset<std::string> drops() {
    std::multiset<std::string> out;
    const Json items = ts.cmd("inv sam main")["lists"]["main"]["items"];
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i] != "") out.insert(items[i].get<std::string>());
    return out;
  }
  void clear_main() {
    const int size = ts.cmd("inv sam main")["lists"]["main"]["size"].get<int>();
    for (int i = 1; i <= size; ++i) ts.cmd("setstack sam main " + std::to_string(i) + " ");
  }

  test::TestServer ts;
};

class CreativeExtendedDigging : public ExtendedDigging {
protected:
  CreativeExtendedDigging() : ExtendedDigging(true) {}
};

} // namespace

TEST_F(ExtendedDigging, ToolsTakeTheTimesOfTheDigTimeGroups) {
  struct Case {
    const char* node;
    const char* tool;
    double time;
  };
  const Case cases[] = {
      // Stone: a pick of each dig-time material; the hand as the wrong tool.
      {"vkt_core:stone", "default:pick_wood", 1.15},
      {"vkt_core:stone", "default:pick_stone", 0.6},
      {"vkt_core:stone", "default:pick_bronze", 0.4},
      {"vkt_core:stone", "default:pick_steel", 0.4},
      {"vkt_core:stone", "default:pick_mese", 0.3},
      {"vkt_core:stone", "default:pick_diamond", 0.3},
      {"vkt_core:stone", "", 7.5},
      {"vkt_core:stone", "default:shovel_diamond", 7.5}, // digs as the hand does
      // Iron ore: wood is the wrong tool, stone the right one.
      {"vkt_core:stone_with_iron", "default:pick_wood", 7.5},
      {"vkt_core:stone_with_iron", "default:pick_stone", 1.15},
      {"vkt_core:stone_with_iron", "default:pick_steel", 0.75},
      {"vkt_core:stone_with_iron", "default:pick_diamond", 0.6},
      {"vkt_core:stone_with_iron", "", 15},
      // Obsidian: diamond only; the wooden pick's wrong-tool time beats the hand's.
      {"vkt_core:obsidian", "default:pick_wood", 125},
      {"vkt_core:obsidian", "default:pick_stone", 62.5},
      {"vkt_core:obsidian", "default:pick_steel", 41.7},
      {"vkt_core:obsidian", "default:pick_diamond", 9.4},
      {"vkt_core:obsidian", "", 250},
      // Dirt: shovels, and the hand as a right tool.
      {"vkt_core:dirt", "", 0.75},
      {"vkt_core:dirt", "default:shovel_wood", 0.4},
      {"vkt_core:dirt", "default:shovel_stone", 0.2},
      {"vkt_core:dirt", "default:shovel_steel", 0.15},
      {"vkt_core:dirt", "default:shovel_diamond", 0.1},
      {"vkt_core:dirt", "default:pick_diamond", 0.75},
      // Cobweb: no handy group; the sword's cobweb kind.
      {"vkt_core:cobweb", "", 20},
      {"vkt_core:cobweb", "default:sword_wood", 0.4},
      // Wool: 0.8 x 1.5 lies just above 1.2.
      {"vkt_wool:white", "", 1.25},
      // Logs and melons by axe.
      {"vkt_farming:melon", "", 1.5},
      {"vkt_farming:melon", "default:axe_wood", 0.75},
      {"vkt_farming:melon", "default:axe_diamond", 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " by \"" + c.tool + "\"");
    Json dug = dig(c.node, c.tool);
    ASSERT_TRUE(dug["ok"].get<bool>()) << dug.dump();
    EXPECT_TRUE(dug["dug"].get<bool>());
    EXPECT_DOUBLE_EQ(dug["time"].get<double>(), c.time);
    EXPECT_EQ(ts.cmd(std::string("node ") + kCell)["name"], "air");
  }
}

TEST_F(ExtendedDigging, BlocksOfEveryExtendedModuleCanBeDug) {
  for (const char* node : {"vkt_nether:netherrack", "vkt_end:end_stone", "vkt_end:chorus_plant",
                           "vkt_farming:pumpkin", "vkt_cocoas:cocoa_3", "vkt_stairs:slab_stone_double",
                           "vkt_colorblocks:hardened_clay", "vkt_wool:red"}) {
    SCOPED_TRACE(node);
    ASSERT_TRUE(ts.api().items().registered(node));
    Json dug = dig(node, "default:pick_steel");
    ASSERT_TRUE(dug["ok"].get<bool>()) << dug.dump();
    EXPECT_EQ(ts.cmd(std::string("node ") + kCell)["name"], "air");
  }
}

TEST_F(ExtendedDigging, DropsAreTheBlocksOwn) {
  struct Case {
    const char* node;
    std::multiset<std::string> drops;
  };
  const Case cases[] = {
      {"vkt_core:dirt", {"vkt_core:dirt"}},
      {"vkt_core:stone", {"vkt_core:cobble"}},
      {"vkt_stairs:slab_stone_double", {"vkt_stairs:slab_stone 2"}},
      {"vkt_stairs:slab_stone_top", {"vkt_stairs:slab_stone"}},
      {"vkt_farming:pumpkin", {"vkt_farming:pumpkin"}},
      {"vkt_cocoas:cocoa_1", {"vkt_dye:brown"}},
      {"vkt_cocoas:cocoa_3", {"vkt_dye:brown 3"}},
      {"vkt_nether:netherrack", {"vkt_nether:netherrack"}},
      {"vkt_end:end_stone", {"vkt_end:end_stone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    clear_main();
    ASSERT_TRUE(dig(c.node, "default:pick_diamond")["ok"].get<bool>());
    EXPECT_EQ(drops(), c.drops);
  }
}

TEST_F(ExtendedDigging, MelonsDropByTheirChanceTableAndChorusStemsByTheirs) {
  std::map<std::string, int> melon_drops;
  int fruits = 0;
  for (int i = 0; i < 60; ++i) {
    clear_main();
    ASSERT_TRUE(dig("vkt_farming:melon", "default:axe_wood")["ok"].get<bool>());
    std::multiset<std::string> got = drops();
    ASSERT_EQ(got.size(), 1u) << i;
    ++melon_drops[*got.begin()];
    clear_main();
    ASSERT_TRUE(dig("vkt_end:chorus_plant", "default:axe_wood")["ok"].get<bool>());
    for (const auto& s : drops()) {
      EXPECT_EQ(s, "vkt_end:chorus_fruit");
      ++fruits;
    }
  }
  // One entry of the table per melon; the last, sure one of 3 slices comes too.
  for (const auto& [stack, times] : melon_drops) {
    const bool slices = stack.rfind("vkt_farming:melon_item ", 0) == 0;
    EXPECT_TRUE(slices) << stack;
  }
  EXPECT_GE(melon_drops.size(), 2u);
  EXPECT_GT(melon_drops["vkt_farming:melon_item 3"], 0);
  // A stem drops a fruit one time in two.
  EXPECT_GT(fruits, 10);
  EXPECT_LT(fruits, 50);
}

TEST_F(ExtendedDigging, ToolsWearAsOnBaseNodesAndTheHandPartNever) {
  struct Case {
    const char* node;
    const char* tool;
    int wear;
  };
  const Case cases[] = {
      // The same wear per dig as on a base node of level 0.
      {"default:stone", "default:pick_wood", 65535 / 30},
      {"vkt_core:stone", "default:pick_wood", 65535 / 30},
      {"default:stone", "default:pick_steel", 65535 / 180},
      {"vkt_core:stone", "default:pick_steel", 65535 / 180},
      {"vkt_core:stone", "default:pick_diamond", 65535 / 810},
      {"vkt_core:dirt", "default:shovel_wood", 65535 / 30},
      {"vkt_core:cobweb", "default:sword_steel", 65535 / 180},
      // A pick on dirt digs as the hand, which never wears.
      {"vkt_core:dirt", "default:pick_steel", 0},
      {"default:dirt", "default:pick_steel", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " by " + c.tool);
    ASSERT_TRUE(dig(c.node, c.tool)["ok"].get<bool>());
    const std::string held = ts.cmd("inv sam main")["lists"]["main"]["items"][0].get<std::string>();
    EXPECT_EQ(held, c.wear == 0 ? std::string(c.tool) : std::string(c.tool) + " 1 " + std::to_string(c.wear));
  }
}

// Every base node got dig-time groups from the pass too (the hand's `handy_dig`
// at time 0 among them); they take no part in how it is dug.
TEST_F(ExtendedDigging, BaseNodesDigExactlyAsWithoutTheDigTimeGroups) {
  const ItemRegistry& items = ts.api().items();
  ASSERT_GT(items.find("default:stone")->group("handy_dig"), 0);
  struct Case {
    const char* node;
    const char* tool;
    bool diggable;
    double time;
  };
  const Case cases[] = {
      {"default:stone", "", false, 0},      {"default:obsidian", "default:pick_wood", false, 0},
      {"default:dirt", "", true, 0.7},      {"default:stone", "default:pick_wood", true, 1.6},
      {"default:stone", "default:pick_steel", true, 0.4},
      {"default:tree", "default:axe_diamond", true, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " by \"" + c.tool + "\"");
    Json dug = dig(c.node, c.tool);
    EXPECT_EQ(dug["ok"].get<bool>(), c.diggable) << dug.dump();
    if (c.diggable) {
      EXPECT_DOUBLE_EQ(dug["time"].get<double>(), c.time);
    }
  }
  // All nodes rating a base dig group, against the hand and every tool: the
  // same dig with and without the capabilities for extended nodes.
  std::vector<const ItemDef*> tools{items.find("")};
  for (const ItemDef* def : items.all())
    if (def->tool_capabilities && !def->tool_capabilities->extended_groupcaps.empty()) tools.push_back(def);
  ASSERT_GT(tools.size(), 24u);
  for (const ItemDef* node : items.all()) {
    if (!node->is_node() || !rates_base_dig_group(node->groups)) continue;
    for (const ItemDef* tool : tools) {
      ToolCapabilities base_only = *tool->tool_capabilities;
      base_only.extended_groupcaps.clear();
      const DigParams now = dig_params(node->groups, *tool->tool_capabilities);
      const DigParams before = dig_params(node->groups, base_only);
      ASSERT_EQ(now.diggable, before.diggable) << node->name << " " << tool->name;
      EXPECT_EQ(now.time, before.time) << node->name << " " << tool->name;
      EXPECT_EQ(now.wear, before.wear) << node->name << " " << tool->name;
    }
  }
}

// Apart from nodes of hardness -1 (bedrock, barriers), every diggable node
// gives way to the hand or to one of the diamond tools.
TEST_F(ExtendedDigging, EveryDiggableNodeCanBeDugBySomething) {
  const ItemRegistry& items = ts.api().items();
  const char* tools[] = {"", "default:pick_diamond", "default:axe_diamond", "default:shovel_diamond",
                         "default:sword_diamond"};
  std::vector<std::string> undiggable;
  for (const ItemDef* node : items.all()) {
    if (!node->is_node() || !node->diggable || node->field<double>("_vkt_hardness", 0) == -1) continue;
    if (node->name == "unknown") continue; // the engine's stand-in for unregistered content
    bool dug = false;
    for (const char* tool : tools) dug |= dig_node_params(items, node->name, tool).diggable;
    if (!dug) undiggable.push_back(node->name);
  }
  EXPECT_TRUE(undiggable.empty()) << Json(undiggable).dump();
}

TEST_F(CreativeExtendedDigging, TheCreativeHandDigsExtendedNodesAtOnce) {
  for (const char* node : {"vkt_core:obsidian", "vkt_core:stone", "vkt_farming:melon", "vkt_nether:netherrack"}) {
    SCOPED_TRACE(node);
    Json dug = dig(node, "");
    ASSERT_TRUE(dug["ok"].get<bool>()) << dug.dump();
    EXPECT_EQ(dug["time"].get<double>(), 0);
  }
}
