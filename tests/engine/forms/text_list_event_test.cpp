/*
 * Checks that the text list parser takes only CHG: or DCL: followed by a whole row number from 1
 * up, and answers with no event for malformed, zero, negative or far too large rows.
 */
#include <gtest/gtest.h>

#include "engine/forms/text_list_event.h"

namespace vk {
namespace {

TEST(TextListEvent, ReadsChangesAndDoubleClicks) {
  auto change = parse_text_list_event("CHG:3");
  ASSERT_TRUE(change);
  EXPECT_FALSE(change->double_click);
  EXPECT_EQ(change->row, 3);
  auto click = parse_text_list_event("DCL:1");
  ASSERT_TRUE(click);
  EXPECT_TRUE(click->double_click);
  EXPECT_EQ(click->row, 1);
}

TEST(TextListEvent, AnythingElseIsNoEvent) {
  for (const char* v : {"", "CHG", "CHG:", "CHG:0", "CHG:-2", "CHG:1.5", "CHG:x", "INV:1", "chg:1", "CHG 1",
                        "CHG:99999999999999999999", "CHG:2000000"})
    EXPECT_FALSE(parse_text_list_event(v)) << v;
}

} // namespace
} // namespace vk
