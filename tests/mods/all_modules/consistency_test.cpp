// Loads every module and checks that the definitions hang together: each
// recipe ingredient, recipe output and node drop names a registered item, an
// alias, a group some item carries, or one of the names that outside game
// code provides (listed below; such stacks exist but cannot be completed).
#include <gtest/gtest.h>

#include <set>

#include <string>

#include "engine/content/item_stack.h"
#include "engine/craft/craft_registry.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Items of game code outside this system, named by recipes and drops.
const std::set<std::string> kOutsideNames = {
    "mesecons:redstone", "vkt_throwing:snowball", "vkt_throwing:egg", "vkt_throwing:ender_pearl",
    // No item of this game is a mushroom: the rabbit stew recipes cannot be completed.
    "group:mushroom",
    // The extra ores that firearm recipes name.
    "moreores:silver_ingot", "moreores:mithril_ingot", "moreores:mithril_block",
};
// Items of modules and parts still to be built; each goes once its module exists.
const std::set<std::string> kNotYetBuilt = {
};

struct Checker {
  const ItemRegistry& items;
  std::set<std::string> groups;
  std::set<std::string> unknown;

  explicit Checker(const ItemRegistry& reg) : items(reg) {
    for (const ItemDef* d : items.all())
      for (const auto& [g, r] : d->groups)
        if (r != 0) groups.insert(g);
  }
  void check_name(const std::string& item_string) {
    auto stack = parse_item_string(item_string);
    std::string name = stack ? stack->name() : item_string;
    if (name.empty()) return;
    if (name.rfind("group:", 0) == 0) {
      std::string list = name.substr(6);
      size_t start = 0;
      for (;;) {
        size_t comma = list.find(',', start);
        std::string g = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!groups.count(g)) unknown.insert("group:" + g);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return;
    }
    if (!items.registered(name)) unknown.insert(name);
  }
};

} // namespace

TEST(AllModules, RecipesAndDropsNameKnownItems) {
  test::TestServer ts;
  Checker c(ts.engine().items);
  for (const auto& r : ts.engine().crafts.all()) {
    if (!r->output.empty()) c.check_name(r->output);
    for (const auto& row : r->rows)
      for (const auto& cell : row) c.check_name(cell);
    for (const auto& i : r->items) c.check_name(i);
  }
  for (const ItemDef* d : ts.engine().items.all()) {
    if (d->drop.kind == DropSpec::Kind::item) c.check_name(d->drop.item);
    for (const auto& e : d->drop.entries)
      for (const auto& i : e.items) c.check_name(i);
  }
  std::vector<std::string> unexpected;
  for (const auto& n : c.unknown)
    if (!kOutsideNames.count(n) && !kNotYetBuilt.count(n)) unexpected.push_back(n);
  EXPECT_TRUE(unexpected.empty()) << "unknown names: " << Json(unexpected).dump();
}

// A player digs a base block by hand with every module loaded: the drop lands
// in the main list, digging costs exhaustion and the help reveals the block.
TEST(AllModules, DiggingABaseBlockThroughTheWholeGame) {
  test::TestServer ts;
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 2,3,2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setnode 2,2,3 default:dirt")["ok"].get<bool>());
  double before = std::stod(ts.cmd("pmeta sam vkt_hunger:exhaustion")["value"].get<std::string>());
  Json dug = ts.cmd("dig sam 2,2,3");
  ASSERT_TRUE(dug["ok"].get<bool>()) << dug.dump();
  EXPECT_EQ(ts.cmd("node 2,2,3")["name"], "air");
  Json inv = ts.cmd("inv sam main");
  bool has_dirt = false;
  for (const auto& s : inv["lists"]["main"]["items"]) has_dirt |= s == "default:dirt";
  EXPECT_TRUE(has_dirt) << inv.dump();
  double after = std::stod(ts.cmd("pmeta sam vkt_hunger:exhaustion")["value"].get<std::string>());
  EXPECT_GT(after, before);
}

// Digging the lowest papyrus digs the column above it; an apple is eaten on use.
TEST(AllModules, PapyrusColumnsAndApples) {
  test::TestServer ts;
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 2,3,2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setnode 3,1,2 default:dirt")["ok"].get<bool>());
  for (int y = 2; y <= 5; ++y) ASSERT_TRUE(ts.cmd("setnode 3," + std::to_string(y) + ",2 default:papyrus")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("dig sam 3,2,2")["ok"].get<bool>());
  for (int y = 2; y <= 5; ++y) EXPECT_EQ(ts.cmd("node 3," + std::to_string(y) + ",2")["name"], "air") << y;
  Json inv = ts.cmd("inv sam main");
  EXPECT_EQ(inv["lists"]["main"]["items"][0], "default:papyrus 4") << inv.dump();

  ASSERT_TRUE(ts.cmd("pmeta sam vkt_hunger:hunger 10")["ok"].get<bool>()); // a full bar refuses food
  ASSERT_TRUE(ts.cmd("setstack sam main 1 default:apple 2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("wield sam 1")["ok"].get<bool>());
  Json used = ts.cmd("use sam");
  ASSERT_TRUE(used["ok"].get<bool>()) << used.dump();
  EXPECT_EQ(used["item"], "default:apple") << used.dump();
  EXPECT_GT(std::stod(ts.cmd("pmeta sam vkt_hunger:hunger")["value"].get<std::string>()), 10);
}

// The torch stand-in takes its floor, wall or ceiling form from the pointed face.
TEST(AllModules, TorchFormsFollowThePointedFace) {
  test::TestServer ts;
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 5,3,5")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setnode 5,3,7 default:stone")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setstack sam main 1 default:torch 3")["ok"].get<bool>());
  struct Case { const char* face; const char* cell; const char* form; int param2; };
  const Case cases[] = {
      {"+y", "5,4,7", "default:torch", 1},
      {"-z", "5,3,6", "default:torch_wall", 4},
      {"-y", "5,2,7", "default:torch_ceiling", 0},
  };
  for (const auto& c : cases) {
    Json placed = ts.cmd(std::string("place sam 5,3,7 ") + c.face);
    ASSERT_TRUE(placed["ok"].get<bool>()) << c.face << placed.dump();
    Json node = ts.cmd(std::string("node ") + c.cell);
    EXPECT_EQ(node["name"], c.form) << c.face;
    EXPECT_EQ(node["param2"], c.param2) << c.face;
  }
  Json inv = ts.cmd("inv sam main");
  EXPECT_EQ(inv["lists"]["main"]["items"][0], "") << "placing the last torch leaves the hand empty";
}
