// The status verb and what the objects verb tells about each object.
#include <gtest/gtest.h>

#include "support/test_server.h"

using namespace vk;

TEST(Status, AnswersTheMapQueueObjectsPlayersAndStepTimes) {
  test::TestServer ts;
  Json r = ts.cmd("status extra");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("status takes no arguments"), std::string::npos) << r;

  ASSERT_EQ(ts.cmd("join alice")["ok"], true);
  // The box is 32 nodes wide each way, or two blocks of 16, so 2 * 2 * 2 = 8 blocks must be
  // loaded.
  ASSERT_EQ(ts.cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
  ASSERT_EQ(ts.cmd("additem 1,2,3 default:dirt 3")["ok"], true);
  // One second at the default step of 0.1 makes the ten steps counted below.
  ts.step(1.0);
  r = ts.cmd("status");
  ASSERT_EQ(r["ok"], true) << r;
  // A lower bound, since the joined player may keep further blocks loaded.
  EXPECT_GE(r["loaded_blocks"].get<int>(), 8) << r;
  EXPECT_GE(r["active_blocks"].get<int>(), 8) << r;
  EXPECT_EQ(r["emerge_queue"]["chunks"], 0) << r;
  EXPECT_EQ(r["emerge_queue"]["waiting_blocks"], 0) << r;
  EXPECT_EQ(r["players"], 1);
  EXPECT_EQ(r["objects"], 2) << "the player and the item";
  EXPECT_EQ(r["step_ms"]["steps"], 10);
  // Real times depend on the machine, so just their order is checked: median, then 99th
  // percentile, then maximum.
  double median = r["step_ms"]["median"], p99 = r["step_ms"]["p99"], max = r["step_ms"]["max"];
  EXPECT_LE(median, p99);
  EXPECT_LE(p99, max);
  EXPECT_GT(max, 0);
}

TEST(Status, ObjectsShowTheItemOfADroppedItemAndTheTypeNameOfAnEntity) {
  test::TestServer ts;
  // The item's position lies inside this box. No player joins here, so the item is the one object
  // listed.
  ASSERT_EQ(ts.cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
  ASSERT_EQ(ts.cmd("additem 1,2,3 default:dirt 3")["ok"], true);
  Json r = ts.cmd("objects");
  ASSERT_EQ(r["objects"].size(), 1u) << r;
  EXPECT_EQ(r["objects"][0]["name"], "__builtin:item");
  EXPECT_EQ(r["objects"][0]["item"], "default:dirt 3");
}
