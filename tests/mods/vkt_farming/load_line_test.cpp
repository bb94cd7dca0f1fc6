// The load-time line goes to the server log with the processor seconds spent loading.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "support/test_server.h"

using namespace vk;

TEST(FarmingLoadLine, ProcessorSecondsWithFourDecimals) {
  test::TestServer ts({.start = false});
  double now = 10;
  ts.engine().clock.set_processor_source([&now] { return now += 0.0625; });
  ts.engine().start(select_modules({"vkt_init", "vkt_worlds", "vkt_sounds", "default", "doc", "vkt_util", "vkt_core", "vkt_farming"}),
                    load_order_rules());
  EXPECT_TRUE(ts.log.contains("[MOD] vkt_farming loaded in 0.0625 s")) << "line missing";
}
