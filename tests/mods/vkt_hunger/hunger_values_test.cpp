/*
 * Passes text straight to read_hunger_number without a server: unreadable or negative text gives
 * the fallback, and 25 is cut to 20.
 */
#include <gtest/gtest.h>

#include "mods/vkt_hunger/hunger_values.h"

using namespace vk;

TEST(HungerValues, UnreadableTextFallsBack) {
  struct Case {
    const char* text;
    double expected;
  };
  for (const Case& c : {Case{"", 20}, Case{"abc", 20}, Case{"-3", 20}, Case{"nan", 20}, Case{"12.5", 12.5},
                        Case{"25", 20}, Case{" 7 ", 7}})
    EXPECT_EQ(read_hunger_number(c.text, 20, 20.0), c.expected) << '"' << c.text << '"';
}

