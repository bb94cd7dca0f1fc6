/*
 * Checks the conversions between text and positions, vectors, numbers and booleans, along with
 * node rounding, position hashing, placeholder filling and splitting. The parsers return an empty
 * optional on bad input, so a refusal can be told from a parsed zero or false. Most tests are
 * tables or lists of single calls that share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/core/translate.h"
#include "engine/core/vec.h"

using namespace vk;

TEST(PositionText, PrintsAndParses) {
  EXPECT_EQ(pos_to_string(Pos{1, -2, 3}), "(1,-2,3)");
  EXPECT_EQ(pos_to_string(Vec3d{0.5, -2, 3.25}), "(0.5,-2,3.25)");
  struct Case { const char* text; std::optional<Pos> want; };
  // Components must be whole numbers that fit a 32-bit coordinate: 1.5 and 99999999999 are both
  // refused. Brackets and spaces around the numbers are optional.
  const Case cases[] = {
      {"(1,2,3)", Pos{1, 2, 3}}, {"1,2,3", Pos{1, 2, 3}}, {" ( -4 , 5 , 6 ) ", Pos{-4, 5, 6}},
      {"1,2", std::nullopt},     {"1,2,3,4", std::nullopt}, {"a,b,c", std::nullopt},
      {"1.5,2,3", std::nullopt}, {"99999999999,0,0", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_pos(c.text), c.want) << c.text;
  EXPECT_EQ(parse_vec("0.5,-1,2e1"), (Vec3d{0.5, -1, 20}));
  EXPECT_FALSE(parse_vec("nan,0,0"));
  EXPECT_EQ(parse_vec("1.5 -2\t3"), (Vec3d{1.5, -2, 3}));
  EXPECT_EQ(parse_vec(" (4 5 6) "), (Vec3d{4, 5, 6}));
  EXPECT_FALSE(parse_vec("1 2"));
  EXPECT_FALSE(parse_vec("1 2 3 4"));
  // Spaces or commas may separate the components, but not both in one text.
  EXPECT_FALSE(parse_vec("1 2,3"));
}

TEST(NodeRounding, NearestNodeAndHeldToThePositionRange) {
  // A half goes up, so -0.5 gives 0 while -0.51 gives -1. Values beyond the int32 range are held
  // at its ends, and NaN gives INT32_MIN.
  const struct {
    Vec3d real;
    Pos node;
  } cases[] = {
      {{0.49, -0.5, -0.51}, {0, 0, -1}},
      {{1e300, -1e300, 2147483647.0}, {INT32_MAX, INT32_MIN, INT32_MAX}},
      {{-2147483648.4, std::nan(""), INFINITY}, {INT32_MIN, INT32_MIN, INT32_MAX}},
  };
  for (const auto& c : cases) EXPECT_EQ(round_to_node(c.real), c.node) << pos_to_string(c.real);
}

TEST(PositionHash, DistinctAndReversibleAtWorldLimits) {
  const Pos samples[] = {{0, 0, 0}, {-31000, -31000, -31000}, {31000, 31000, 31000}, {-1, 0, 1}, {1, 0, -1}};
  for (const auto& p : samples) EXPECT_EQ(unhash_pos(hash_pos(p)), p);
  // Swapping axes must change the hash, also for negative coordinates, where a borrow between
  // packed axes could cause a collision.
  EXPECT_NE(hash_pos({1, 0, 0}), hash_pos({0, 1, 0}));
  EXPECT_NE(hash_pos({-1, 0, 0}), hash_pos({0, -1, 0}));
}

TEST(NumberText, StrictParsing) {
  EXPECT_EQ(parse_int(" 42 "), 42);
  EXPECT_EQ(parse_int("+7"), 7);
  EXPECT_FALSE(parse_int("4x"));
  EXPECT_FALSE(parse_int("99999999999999999999"));
  EXPECT_FALSE(parse_double("inf"));
  EXPECT_FALSE(parse_double("1.5.2"));
  EXPECT_EQ(parse_double("-0.25"), -0.25);
  EXPECT_EQ(parse_bool("Yes"), true);
  EXPECT_EQ(parse_bool("off"), false);
  EXPECT_FALSE(parse_bool("maybe"));
}

TEST(NumberText, Formatting) {
  EXPECT_EQ(format_1f(2.25), "2.2"); // printf rounding of the binary value
  EXPECT_EQ(format_4f(0.0123456), "0.0123");
  EXPECT_EQ(format_real(0.1), "0.1");
  EXPECT_EQ(format_real(3), "3");
  EXPECT_EQ(format_real(-2.5), "-2.5");
  // Up to 14 significant digits, whole numbers without a point, no "-0".
  EXPECT_EQ(format_number(20), "20");
  EXPECT_EQ(format_number(2.4), "2.4");
  EXPECT_EQ(format_number(-0.0), "0");
  EXPECT_EQ(format_number(1.0 / 3), "0.33333333333333");
  EXPECT_EQ(format_number(1e20), "1e+20");
  // One decimal: the nearest value, exact halves to the even digit.
  EXPECT_EQ(format_1f(0.75), "0.8");
  // 0.375 is no tie at one decimal, being nearer 0.4 than 0.3. 0.75 is an exact tie, and 8 is the
  // even digit.
  EXPECT_EQ(format_1f(0.375), "0.4");
}

TEST(Translation, FillsNumberedPlaceholders) {
  Translator S("inventory");
  EXPECT_EQ(S("Owned by @1"), "Owned by @1");
  // The number picks the argument, so the text may use the arguments in another order than the
  // call.
  EXPECT_EQ(S("@2 gave @1", "a", "b"), "b gave a");
  EXPECT_EQ(S("100@@ of @1", "x"), "100@ of x");
  // A placeholder with no matching argument stays in the text as written.
  EXPECT_EQ(S("missing @3", "x"), "missing @3");
  EXPECT_EQ(S("@@1 is @1@", "x"), "@1 is x@"); // an escaped marker, then a lone one at the end
  EXPECT_EQ(S("a@b @3@1", "x"), "a@b @3x");
}

TEST(Text, Splitting) {
  auto w = split_words("  a  b\tc ");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2], "c");
  // split keeps the empty field between two commas, whereas split_words drops runs of blanks.
  EXPECT_EQ(split("a,,b", ',').size(), 3u);
}
