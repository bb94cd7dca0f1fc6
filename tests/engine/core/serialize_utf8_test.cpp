/*
 * Feeds bytes that are not valid UTF-8 to the serializer and to clean_utf8, expecting U+FFFD in
 * their place rather than an exception. The table of cases is run twice: directly through
 * clean_utf8, then through a serialize and deserialize round trip of the cleaned text.
 */
#include <gtest/gtest.h>

#include "engine/core/serialize.h"
#include "engine/core/text.h"

namespace vk {
namespace {

TEST(SerializeText, BytesThatAreNotUtf8AreReplacedNotFatal) {
  // The literal is split because a hex escape takes in following hex digits, and b is one.
  Json j{{"ok", "plain"}, {"bad", std::string("a\xff" "b")}};
  std::string text;
  ASSERT_NO_THROW(text = serialize_table(j));
  auto back = deserialize_table(text);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["ok"], "plain");
  EXPECT_EQ((*back)["bad"], "a\xEF\xBF\xBD" "b");
}

TEST(CleanUtf8, KeepsWellFormedTextAndReplacesEveryBadByte) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  // Replacement goes by byte, not by sequence: the three bytes E0 80 AF give three marks.
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xFF", R},
      {"a\xFF" "b", "a" + R + "b"},
      {"\xC3", R},                        // cut short
      {"\xC3" "a", R + "a"},              // continuation missing
      {"\xC0\xAF", R + R},               // overlong '/'
      {"\xE0\x80\xAF", R + R + R},      // overlong, three bytes
      {"\xED\xA0\x80", R + R + R},      // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R}, // past U+10FFFF
      {"\x80", R},                        // lone continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clean_utf8(c.in), c.out) << c.in;
    // The result is what the serializer writes: it encodes unchanged.
    EXPECT_EQ(deserialize_table(serialize_table(Json(clean_utf8(c.in))))->get<std::string>(), c.out);
  }
}

} // namespace
} // namespace vk
