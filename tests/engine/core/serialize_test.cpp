#include <gtest/gtest.h>

#include "engine/core/serialize.h"

using namespace vk;

TEST(Serialize, RoundTripsData) {
  Json t = {{"players", {{"sam", {{"viewed", {"a", "b"}}, {"count", 3}}}}}, {"flag", true}};
  auto back = deserialize_table(serialize_table(t));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, t);
}

TEST(Serialize, RefusesMalformedDeepAndHugeText) {
  std::string error;
  EXPECT_FALSE(deserialize_table("{\"a\": ", &error));
  EXPECT_EQ(error, "malformed text");
  EXPECT_FALSE(deserialize_table("return {a=1}", &error)); // code is never run, only refused
  std::string deep(200, '[');
  deep += std::string(200, ']');
  EXPECT_FALSE(deserialize_table(deep, &error));
  EXPECT_EQ(error, "nesting too deep");
  ParseLimits small;
  small.max_bytes = 8;
  EXPECT_FALSE(deserialize_table("[1,2,3,4,5,6]", &error, small));
  EXPECT_EQ(error, "text too long");
}
