/*
 * Exercises Settings as a key and value store filled from text, from set calls or from a file,
 * with typed getters that take a fallback. Warnings are observed through a LogCapture attached to
 * the Log given to the constructor. The last test covers the assignment parser by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "support/test_server.h"

using namespace vk;

TEST(Settings, ParsesLinesCommentsAndMalformedInput) {
  Log log;
  log.set_stderr(false);
  LogCapture cap;
  cap.attach(log);
  Settings s(&log);
  s.parse("# comment\nname = value with spaces\n  spaced=1  \nno equals sign\n\n", "test.conf");
  EXPECT_EQ(s.get_string("name", ""), "value with spaces");
  EXPECT_EQ(s.get_int("spaced", 0), 1);
  EXPECT_FALSE(s.has("no equals sign"));
  // The line without an equals sign is the fourth, as the comment line is counted too.
  EXPECT_TRUE(cap.contains("test.conf:4"));
}

TEST(Settings, InvalidValuesFallBackWithWarning) {
  Log log;
  log.set_stderr(false);
  LogCapture cap;
  cap.attach(log);
  Settings s(&log);
  s.set("b", "perhaps");
  s.set("i", "12abc");
  s.set("d", "nan");
  EXPECT_TRUE(s.get_bool("b", true));
  EXPECT_EQ(s.get_int("i", 5), 5);
  EXPECT_EQ(s.get_double("d", 0.5), 0.5);
  EXPECT_EQ(s.get_double("absent", 0.09), 0.09);
  // One warning each for b, i and d. The absent key returns its fallback silently.
  EXPECT_EQ(cap.lines.size(), 3u);
  EXPECT_TRUE(cap.contains("invalid value \"perhaps\" for b"));
  s.set("b", "false");
  EXPECT_FALSE(s.get_bool("b", true)); // runtime changes are seen by later reads
}

TEST(Settings, FileRoundTripIsAtomic) {
  test::TempDir dir;
  Settings s;
  s.set("seed", "123");
  s.set("mg_name", "v7");
  ASSERT_TRUE(s.write_file(dir.file("world.mt")));
  // No temporary file may remain beside the target after a successful write.
  EXPECT_FALSE(file_exists(dir.file("world.mt.tmp")));
  Settings back;
  ASSERT_TRUE(back.load_file(dir.file("world.mt")));
  EXPECT_EQ(back.get_string("seed", ""), "123");
  EXPECT_EQ(back.get_string("mg_name", ""), "v7");
  EXPECT_FALSE(back.load_file(dir.file("missing.mt")));
}

TEST(Settings, AssignmentParsing) {
  EXPECT_EQ(parse_setting_assignment("seed=42")->second, "42");
  // The split is at the first equals sign, so later ones belong to the value.
  EXPECT_EQ(parse_setting_assignment("a = b = c")->second, "b = c");
  EXPECT_FALSE(parse_setting_assignment("=1"));
  EXPECT_FALSE(parse_setting_assignment("novalue"));
  EXPECT_FALSE(parse_setting_assignment("two words=1"));
}
