/*
 * Checks how the hudbars settings are read and how bars are measured, placed and labelled from
 * them. The fixture tests fill a `Settings` object, load it and compare both the values and the
 * captured log, since some bad values are reported and others fall back in silence. The layout
 * tests need no server or log: they build `HbSettings` directly, rely on its defaults, and call
 * the plain functions.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "mods/hudbars/hb_settings.h"

using namespace vk;

namespace {

struct SettingsFixture : ::testing::Test {
  Log log;
  LogCapture captured;
  Settings settings;
  // The capture has to be attached before a test loads anything, or messages would be missed.
  // Turning stderr off keeps the expected warnings out of the test output.
  void SetUp() override {
    log.set_stderr(false);
    captured.attach(log);
  }
  // Reads the settings afresh on each call, so a test can change one and load again.
  HbSettings load() { return HbSettings::load(settings, log); }
};

} // namespace

TEST_F(SettingsFixture, DefaultsWithNothingSet) {
  HbSettings s = load();
  EXPECT_EQ(s.bar_type, "statbar_modern");
  EXPECT_EQ(s.start_offset_left.x, -265);
  EXPECT_EQ(s.start_offset_left.y, -90);
  EXPECT_EQ(s.start_offset_right.x, 25);
  EXPECT_EQ(s.vmargin, 28);
  EXPECT_DOUBLE_EQ(s.tick, 0.1);
  EXPECT_TRUE(s.forceload_default_hudbars);
  EXPECT_EQ(s.alignment_pattern, "zigzag");
  EXPECT_TRUE(s.autohide_breath);
  EXPECT_EQ(s.sorting.at("breath"), 3);
  EXPECT_EQ(s.sorting_reverse.at(2), "armor");
  // Unset settings take their defaults without a message.
  EXPECT_TRUE(captured.lines.empty());
}

TEST_F(SettingsFixture, ValuesOutsideTheAllowedListLogAndFallBack) {
  settings.set("hudbars_bar_type", "fancy");
  settings.set("hudbars_alignment_pattern", "sideways");
  HbSettings s = load();
  EXPECT_EQ(s.bar_type, "statbar_modern");
  EXPECT_EQ(s.alignment_pattern, "zigzag");
  EXPECT_TRUE(captured.contains("[hudbars] Invalid value for hudbars_bar_type! Using default value (statbar_modern)."));
  EXPECT_TRUE(captured.contains("[hudbars] Invalid value for hudbars_alignment_pattern! Using default value (zigzag)."));
}

TEST_F(SettingsFixture, ValuesOfTheWrongKindFallBackSilently) {
  settings.set("hudbars_vmargin", "wide");
  settings.set("hudbars_tick", "");
  settings.set("hudbars_autohide_breath", "maybe");
  HbSettings s = load();
  EXPECT_EQ(s.vmargin, 28);
  EXPECT_DOUBLE_EQ(s.tick, 0.1);
  EXPECT_TRUE(s.autohide_breath);
  // Text that cannot be read as the wanted kind is not reported, unlike a readable value that is
  // outside the allowed list.
  EXPECT_TRUE(captured.lines.empty());
}

TEST_F(SettingsFixture, OnlyTheOffsetsOfTheCurrentTypeAreRead) {
  settings.set("hudbars_start_offset_left_x", "-100");
  settings.set("hudbars_start_statbar_offset_left_x", "-300");
  // The default type is a statbar, so the -300 of the `statbar` key counts and the -100 is
  // ignored. After the switch to `progress_bar` it is the other way round.
  EXPECT_EQ(load().start_offset_left.x, -300);
  settings.set("hudbars_bar_type", "progress_bar");
  HbSettings s = load();
  EXPECT_EQ(s.start_offset_left.x, -100);
  // An offset that was not set takes the default of the current type: -86 here against -90 for the
  // statbar, and 15 against 25.
  EXPECT_EQ(s.start_offset_left.y, -86);
  EXPECT_EQ(s.start_offset_right.x, 15);
}

TEST_F(SettingsFixture, LoadSettingByKind) {
  settings.set("k_text", "abc");
  settings.set("k_num", "2.5");
  settings.set("k_bool", "false");
  EXPECT_EQ(hb_load_setting(settings, log, "k_text", "string", std::string("d")), HbSettingValue(std::string("abc")));
  EXPECT_EQ(hb_load_setting(settings, log, "k_num", "number", 1.0), HbSettingValue(2.5));
  // "abc" is not a number, so the default comes back.
  EXPECT_EQ(hb_load_setting(settings, log, "k_text", "number", 1.0), HbSettingValue(1.0));
  EXPECT_EQ(hb_load_setting(settings, log, "k_bool", "bool", true), HbSettingValue(false));
  // An unknown kind also gives the default, even though the setting exists.
  EXPECT_EQ(hb_load_setting(settings, log, "k_text", "table", 7.0), HbSettingValue(7.0));
  EXPECT_EQ(hb_load_setting(settings, log, "absent", "string", std::string("d")), HbSettingValue(std::string("d")));
  std::vector<HbSettingValue> allowed{1.0, 2.0};
  // 2.5 is a good number but not among 1 and 2, so this falls back and, having been read, is also
  // logged.
  EXPECT_EQ(hb_load_setting(settings, log, "k_num", "number", 1.0, &allowed), HbSettingValue(1.0));
  EXPECT_TRUE(captured.contains("[hudbars] Invalid value for k_num! Using default value (1)."));
}

TEST_F(SettingsFixture, SortingTextReplacesTheDefaultAndSkipsNonNumbers) {
  // The text uses commas, semicolons and spaces between entries. Only `breath=0` and `health=3`
  // survive: `x1` is not a number, `=4` has no name, and `hunger==2` has a second equals sign. The
  // default order is replaced, not merged.
  settings.set("hudbars_sorting", "breath=0, health=3; junk=x1 =4 hunger==2");
  HbSettings s = load();
  EXPECT_EQ(s.sorting, (std::map<std::string, int64_t>{{"breath", 0}, {"health", 3}}));
  EXPECT_EQ(s.sorting_reverse.at(3), "health");
}

TEST(HbLayout, BarLengthRoundsHalvesAwayFromZero) {
  HbSettings icons;
  HbSettings progress;
  progress.bar_type = "progress_bar";
  struct Case {
    const HbSettings* s;
    double value, max;
    int expected;
  };
  // Value over max is scaled to the bar's length. With icons 1 of 3 is 6.67 of 20 and rounds to 7;
  // 0.5 of 40 is 0.25 and gives 0. For the progress bar 7 of 20 gives 56, which is 0.35 of 160. A
  // max of 0 gives 0, and a negative value stays negative.
  const Case cases[] = {
      {&icons, 19, 20, 19}, {&icons, 4.6, 20, 5}, {&icons, 1, 3, 7},   {&progress, 7, 20, 56},
      {&icons, -1, 20, -1}, {&icons, 5, 0, 0},    {&icons, 0.5, 40, 0}, {&icons, 20, 20, 20},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hb_value_to_barlength(*c.s, c.value, c.max), c.expected) << c.value << "/" << c.max;
}

TEST(HbLayout, ZigzagAndStackPlacements) {
  HbSettings s;
  // Captures `s` by reference, so the later changes of pattern reach the calls that follow.
  auto at = [&](int64_t slot) { return hb_slot_placement(s, slot); };
  EXPECT_EQ(at(0).offset.x, -265);
  EXPECT_EQ(at(0).offset.y, -90);
  EXPECT_EQ(at(1).offset.x, 25);
  EXPECT_EQ(at(1).offset.y, -90);
  // In the zigzag even slots go left and odd ones right, two to a row, each row 28 higher. Slot 3
  // is in row 1, at -90 - 28 = -118; slots 4 and 5 share row 2, at -146.
  EXPECT_EQ(at(3).offset.y, -118);
  EXPECT_EQ(at(4).offset.x, -265);
  EXPECT_EQ(at(4).offset.y, -146);
  EXPECT_EQ(at(5).offset.y, -146);
  // The offsets are counted from the middle of the screen's bottom edge.
  EXPECT_EQ(at(1).position.x, 0.5);
  EXPECT_EQ(at(1).position.y, 1);
  s.alignment_pattern = "stack_down";
  EXPECT_EQ(at(3).offset.x, -265);
  // Stacks keep to the left column and move one margin per slot. Downwards is positive, so slot 3
  // lands at -6, while slot 2 of `stack_up` lands at -146.
  EXPECT_EQ(at(3).offset.y, -90 + 3 * 28);
  s.alignment_pattern = "stack_up";
  EXPECT_EQ(at(2).offset.y, -90 - 2 * 28);
}

TEST(HbLayout, FormatTextFillsLabelValueAndMax) {
  EXPECT_EQ(hb_format_text("%s: %d/%d", "Health", 19, 20), "Health: 19/20");
  EXPECT_EQ(hb_format_text("%s: %.1f/%d", "Saturation", 2.44, 20), "Saturation: 2.4/20");
  // `%d` cuts the fraction off instead of rounding, so 99.9 shows as 99; `%.1f` above rounds 2.44
  // to 2.4.
  EXPECT_EQ(hb_format_text("%s: %d/%d", "Exhaust.", 99.9, 4000), "Exhaust.: 99/4000");
  // `%%` prints one percent sign and uses no argument, and values the format does not ask for are
  // ignored.
  EXPECT_EQ(hb_format_text("100%% %s", "x", 1, 2), "100% x");
}
