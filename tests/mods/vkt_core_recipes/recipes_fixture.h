#pragma once
// A server with the extended family loaded (the base family too when asked),
// plus stand-ins for the items its recipes name that other modules provide:
// Nether quartz, two dyes, the horse armours and a tool. A name already
// registered keeps its own definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "support/test_server.h"

namespace vk::test {

inline void register_recipe_stand_ins(Api& api) {
  ItemRegistry& items = api.items();
  auto craftitem = [&](const std::string& name) {
    if (items.registered(name)) return;
    ItemDef d;
    d.name = name;
    items.register_craftitem(d);
  };
  for (const char* name : {"vkt_nether:quartz", "vkt_dye:blue", "vkt_dye:white", "mobs_qd:iron_horse_armor",
                           "mobs_qd:gold_horse_armor"})
    craftitem(name);
  ItemDef tool;
  tool.name = "stand_in:pick";
  items.register_tool(tool);
}

class RecipesTest : public ::testing::Test {
protected:
  // The extended family and `more` modules, in the game's order (the base
  // module and its stairs load before the extended family).
  void start(const std::vector<std::string>& more = {}, std::vector<std::pair<std::string, std::string>> settings = {}) {
    for (auto& kv : settings) ts.engine().settings.set(kv.first, kv.second);
    ts.engine().clock.set_wall_source([this] { return wall; });
    std::vector<std::string> names{"vkt_init", "vkt_worlds", "vkt_sounds", "doc",
                                   "doc_items", "vkt_util", "vkt_core", "vkt_autogroup"};
    names.insert(names.end(), more.begin(), more.end());
    std::vector<ModuleDef> list = select_modules(names);
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_recipe_stand_ins});
    ts.engine().start(list, load_order_rules());
  }

  CraftRegistry& crafts() { return ts.api().crafts(); }

  // A 3x3 grid given row by row; "" or "-" is an empty cell.
  CraftResult craft_result(const std::vector<std::vector<std::string>>& rows) {
    CraftGrid g;
    g.items.assign(9, ItemStack());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty() && rows[r][c] != "-") g.items[r * 3 + c] = ItemStack(rows[r][c], 1);
    return crafts().craft(g);
  }
  std::string craft(const std::vector<std::vector<std::string>>& rows) {
    CraftResult r = craft_result(rows);
    return r.found() ? r.item.to_string() : "(none)";
  }
  static std::string describe(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
      for (const auto& cell : row) out += (cell.empty() ? "-" : cell) + " ";
      out += "/ ";
    }
    return out;
  }

  TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
  double wall = 1.8e9; // the wall clock the meal gate reads
};

} // namespace vk::test
