/*
 * Sends nested tables through serialize_table and deserialize_table and checks that the reader
 * refuses bad text. A refusal is an empty optional plus an error string, so most tests check both.
 * The last test builds a reference reader from Json::parse and a depth callback, then demands the
 * same value or the same error from both for a list of sample texts.
 */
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
  // The brackets balance, so depth is the sole reason to refuse this text under the default
  // limits.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  EXPECT_FALSE(deserialize_table(deep, &error));
  EXPECT_EQ(error, "nesting too deep");
  ParseLimits small;
  small.max_bytes = 8;
  EXPECT_FALSE(deserialize_table("[1,2,3,4,5,6]", &error, small));
  EXPECT_EQ(error, "text too long");
}

// Shallow text is read without the parser's guard: the answer must be the one
// the guarded reader gives, at the depth limit, past it and on broken text.
TEST(Serialize, DepthLimitAnswersAsTheGuardedReader) {
  const int limit = 3;
  auto guarded = [&](const std::string& text, std::string& error) -> std::optional<Json> {
    bool too_deep = false;
    auto guard = [&](int depth, Json::parse_event_t, Json&) {
      // The parser passes the number of enclosing containers. With limit 3, "[[[[]]]]" passes
      // because its innermost array starts at depth 3, while the 1 in "[[[[1]]]]" sits at depth 4.
      if (depth > limit) too_deep = true;
      return !too_deep;
    };
    Json out = Json::parse(text, guard, false);
    // Depth is tested first, so "[[[[1]", both too deep and cut short, reports the nesting.
    if (too_deep) return error = "nesting too deep", std::nullopt;
    if (out.is_discarded()) return error = "malformed text", std::nullopt;
    return out;
  };
  const std::string texts[] = {
      "[[[1]]]", "[[[[1]]]]", "[[[[]]]]", "[[[[[]]]]]", R"({"a":{"b":{"c":{}}}})", R"({"a":{"b":{"c":{"d":1}}}})",
      R"({"a":{"b":{"c":1}},"k":[[["deep"]]]})", R"(["[[[[[[", "\"[[[[[["])", R"([[["x\\"]]])", R"([[[["x\\"]]]])",
      "[[[[1]", "[[[1", "]]]][[[[1]]]]", R"([[["unterminated)", "[[[tru]]]", "  [ [ [ 1 ] ] ]  ", R"({"a" : [ {"b":[]} ]})",
      "7", "\"text\"", "",
  };
  ParseLimits limits;
  limits.max_depth = limit;
  for (const std::string& text : texts) {
    std::string error, expected_error;
    auto got = deserialize_table(text, &error, limits);
    auto expected = guarded(text, expected_error);
    EXPECT_EQ(got.has_value(), expected.has_value()) << text;
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << text;
    }
    else EXPECT_EQ(error, expected_error) << text;
  }
}
