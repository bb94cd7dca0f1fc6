/*
 * Drives the module loader: when shared tables become visible, how a failed load is reported, how
 * order rules are checked and when deferred callbacks run. Every test keeps the server from
 * starting by itself so that it can pass its own module list to start. Modules meet through
 * api.modules(), where one publishes a table under its name and a later one looks it up by name
 * and type.
 */
#include <gtest/gtest.h>

#include "engine/modules/modules.h"
#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

namespace {
struct CounterTable {
  int value = 0;
};
} // namespace

TEST(Modules, TablesArePresentOnlyAfterTheirModuleLoaded) {
  test::TestServer ts({.start = false});
  // Both flags start at the value that fails the test, so a load function that never runs cannot
  // pass unnoticed.
  bool seen_early = true, seen_late = false;
  std::vector<ModuleDef> list = {
      {"first", [&](Api& api) {
         seen_early = api.modules().table<CounterTable>("second") != nullptr;
         api.modules().set_table("first", std::make_shared<CounterTable>(CounterTable{5}));
         EXPECT_EQ(api.modules().current(), "first");
         // Presence covers the whole list given to start, so "second" counts before it has loaded
         // although its table is still null.
         EXPECT_TRUE(api.modules().present("second"));
         EXPECT_FALSE(api.modules().present("third"));
       }},
      {"second", [&](Api& api) {
         auto* t = api.modules().table<CounterTable>("first");
         seen_late = t && t->value == 5;
         EXPECT_EQ(api.modules().table<int>("first"), nullptr); // wrong type reads as absent
       }},
  };
  ts.engine().start(list);
  EXPECT_FALSE(seen_early);
  EXPECT_TRUE(seen_late);
  EXPECT_TRUE(ts.engine().modules.loaded("second"));
  EXPECT_GE(ts.engine().modules.load_seconds("first"), 0.0);
  EXPECT_EQ(ts.engine().modules.folder("first"), VOXELKIT_SOURCE_DIR "/mods/first");
}

TEST(Modules, FatalLoadErrorNamesTheModule) {
  test::TestServer ts({.start = false});
  std::vector<ModuleDef> list = {{"broken", [](Api& api) { api.modules().fatal("schematic missing"); }}};
  try {
    ts.engine().start(list);
    FAIL() << "start should fail";
  } catch (const ModuleLoadError& e) {
    EXPECT_STREQ(e.what(), "module broken failed to load: schematic missing");
  }
}

TEST(Modules, LoadOrderRulesAreChecked) {
  std::vector<LoadOrderRule> rules = {{"doc", "doc_items"}, {"hudbars", "vkt_hunger"}, {"x", "absent"}};
  EXPECT_TRUE(check_load_order({"doc", "doc_items", "hudbars", "vkt_hunger"}, rules).empty());
  // Both known pairs are reversed here, giving two violations; the rule for "x" and "absent" adds
  // none because neither module is listed.
  auto broken = check_load_order({"doc_items", "doc", "vkt_hunger", "hudbars"}, rules);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0], "doc before doc_items");
  test::TestServer ts({.start = false});
  std::vector<ModuleDef> list = {{"doc_items", nullptr}, {"doc", nullptr}};
  EXPECT_THROW(ts.engine().start(list, rules), ModuleLoadError);
}

TEST(Modules, AllLoadedHooksAndZeroDelayRunAfterLoading) {
  test::TestServer ts({.start = false});
  std::vector<std::string> order;
  std::vector<ModuleDef> list = {{"m", [&](Api& api) {
                                    api.server().after(0, [&] { order.push_back("after0"); });
                                    api.modules().register_on_mods_loaded([&] { order.push_back("loaded"); });
                                    order.push_back("load");
                                  }}};
  ts.engine().start(list);
  // A zero delay still waits for a server step, so start alone must leave "after0" out.
  EXPECT_EQ(order, (std::vector<std::string>{"load", "loaded"}));
  ts.engine().step(0.09);
  EXPECT_EQ(order.back(), "after0");
}
