#include <gtest/gtest.h>

#include "engine/core/serialize.h"

namespace vk {
namespace {

TEST(SerializeText, BytesThatAreNotUtf8AreReplacedNotFatal) {
  Json j{{"ok", "plain"}, {"bad", std::string("a\xff" "b")}};
  std::string text;
  ASSERT_NO_THROW(text = serialize_table(j));
  auto back = deserialize_table(text);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["ok"], "plain");
  EXPECT_EQ((*back)["bad"], "a\xEF\xBF\xBD" "b");
}

} // namespace
} // namespace vk
