/*
 * Checks what the base tools can dig, how fast and with how much wear, by asking dig_node_params
 * for a node and a tool instead of digging in a world. The fixture starts a server with the
 * default module and adds test nodes, so the tools come from the module and the groups of the
 * nodes from the tests. The last test reads the key and torch definitions from the registry.
 */
#include <gtest/gtest.h>

#include "engine/content/digging.h"
#include "engine/content/registry.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// The test: nodes carry just the groups a case needs, so changing the groups of a base node does
// not disturb the digging times expected here.
struct BaseTools : ::testing::Test {
  BaseTools() {
    const std::pair<const char*, Groups> nodes[] = {
        {"test:stone", {{"cracky", 3}}},
        {"test:iron_ore", {{"cracky", 2}}},
        {"test:obsidian", {{"cracky", 1}, {"level", 2}}},
        {"test:dirt", {{"crumbly", 3}}},
        {"test:gravel", {{"crumbly", 2}}},
        {"test:tree", {{"choppy", 2}, {"oddly_breakable_by_hand", 1}}},
        {"test:leaves", {{"snappy", 3}}},
        {"test:torch", {{"dig_immediate", 3}}},
    };
    for (const auto& [name, groups] : nodes) {
      ItemDef d;
      d.name = name;
      d.groups = groups;
      ts.api().items().register_node(d);
    }
  }
  DigParams dig(const std::string& node, const std::string& tool) {
    return dig_node_params(ts.api().items(), node, tool);
  }
  // Members are built before the constructor body runs, so the registry is there when the body
  // registers its nodes.
  test::TestServer ts{{.modules = std::vector<std::string>{"vkt_init", "default"}}};
};

// Ordered from weakest to strongest; the loop that compares each tool with the one before it
// depends on this order.
const char* kMaterials[] = {"wood", "stone", "bronze", "steel", "mese", "diamond"};

} // namespace

TEST_F(BaseTools, TheHandDigsSoftThingsOnly) {
  struct Case {
    const char* node;
    bool diggable;
    // Compared only where diggable is true; the 0 in the other rows is a filler.
    double time;
  };
  const Case cases[] = {
      {"test:stone", false, 0}, {"test:obsidian", false, 0}, {"test:dirt", true, 0.7},
      {"test:gravel", true, 3.0}, {"test:tree", true, 3.5},  {"test:leaves", true, 0.4},
      {"test:torch", true, 0},
  };
  for (const auto& c : cases) {
    auto d = dig(c.node, "");
    EXPECT_EQ(d.diggable, c.diggable) << c.node;
    if (c.diggable) {
      EXPECT_DOUBLE_EQ(d.time, c.time) << c.node;
      EXPECT_EQ(d.wear, 0) << c.node;
    }
  }
}

TEST_F(BaseTools, BetterMaterialsDigNoSlowerAndBeatTheHand) {
  const std::pair<const char*, const char*> kinds[] = {
      {"pick", "test:stone"}, {"shovel", "test:dirt"}, {"axe", "test:tree"}, {"sword", "test:leaves"}};
  for (const auto& [kind, node] : kinds) {
    // Starts far above the digging times, so the first material passes; after that, equal times
    // pass and slower ones fail.
    double previous = 1e9;
    const auto hand = dig(node, "");
    for (const char* m : kMaterials) {
      const std::string tool = std::string("default:") + kind + "_" + m;
      ASSERT_TRUE(ts.api().items().registered(tool)) << tool;
      auto d = dig(node, tool);
      ASSERT_TRUE(d.diggable) << tool;
      EXPECT_GT(d.time, 0) << tool;
      EXPECT_LE(d.time, previous) << tool;
      // The hand cannot dig test:stone, so the picks have no hand time to be compared with; the
      // other three kinds do.
      if (hand.diggable) {
        EXPECT_LE(d.time, hand.time) << tool;
      }
      EXPECT_GT(d.wear, 0) << tool; // every tool wears
      previous = d.time;
    }
  }
}

TEST_F(BaseTools, OnlyHarderPicksReachHigherLevels) {
  // test:obsidian has level 2, which shuts out the wood and stone picks although both dig
  // test:stone.
  const std::pair<const char*, bool> cases[] = {{"wood", false}, {"stone", false}, {"bronze", true},
                                                {"steel", true}, {"mese", true},   {"diamond", true}};
  for (const auto& [m, can] : cases)
    EXPECT_EQ(dig("test:obsidian", std::string("default:pick_") + m).diggable, can) << m;
  // Iron ore is cracky 2 without a level, so here the stone pick is enough.
  EXPECT_TRUE(dig("test:iron_ore", "default:pick_stone").diggable);
  // A pick is no shovel: it digs dirt as the hand does, without wear.
  auto dirt = dig("test:dirt", "default:pick_diamond");
  EXPECT_TRUE(dirt.diggable);
  EXPECT_DOUBLE_EQ(dirt.time, 0.7);
  EXPECT_EQ(dirt.wear, 0);
}

TEST_F(BaseTools, KeyAndTorchForms) {
  const ItemRegistry& items = ts.api().items();
  const ItemDef* key = items.find("default:key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->stack_max, 1);
  EXPECT_EQ(key->group("key"), 1);
  for (const char* form : {"default:torch", "default:torch_wall", "default:torch_ceiling"}) {
    const ItemDef* t = items.find(form);
    ASSERT_NE(t, nullptr) << form;
    EXPECT_TRUE(t->is_node()) << form;
    EXPECT_EQ(t->light_source, 12) << form;
    EXPECT_EQ(t->paramtype2, ParamType2::wallmounted) << form;
  }
  EXPECT_EQ(items.find("default:torch_wall")->drop.item, "default:torch");
  EXPECT_EQ(items.find("default:torch_ceiling")->group("not_in_creative_inventory"), 1);
  EXPECT_TRUE(dig("default:torch", "").diggable);
}
