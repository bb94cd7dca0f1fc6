// A player's state survives closing and reopening the world through the program.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/test_server.h"

using namespace vk;

// The first run changes one thing of each kind on alice and ends with her leaving; the second only
// joins and asks. "new" being false shows that the join found the stored player instead of
// creating one.
TEST(ProgramPlayers, RejoinAfterReopenKeepsInventoryPositionAndPrivileges) {
  test::TempDir dir;
  std::ofstream(dir.file("a.txt")) << "join alice\ngive alice default:dirt 5\npos alice 3,4.5,-6\n"
                                      "privs alice +fly\npmeta alice note kept\nchat alice hello\nleave alice\n";
  std::ofstream(dir.file("b.txt")) << "join alice\ninv alice main\npos alice\nprivs alice\npmeta alice note\n";
  auto a = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("a.txt")});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  // Chat is printed as an event, which out_lines() leaves out, so the raw output is searched.
  EXPECT_NE(a.out.find(R"({"event":"chat","message":"<alice> hello"})"), std::string::npos) << a.out;
  auto b = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("b.txt")});
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  auto answers = b.out_lines(); // answers only; events are left out
  ASSERT_EQ(answers.size(), 5u) << b.out;
  EXPECT_EQ(answers[0]["new"], false);
  EXPECT_EQ(answers[1]["lists"]["main"]["items"][0], "default:dirt 5");
  EXPECT_EQ(answers[2]["pos"], Json::array({3, 4.5, -6}));
  // Only fly was granted by the script; interact and shout were already hers, so the grant must
  // add to the set and not replace it.
  EXPECT_EQ(answers[3]["privs"], Json::array({"fly", "interact", "shout"}));
  EXPECT_EQ(answers[4]["value"], "kept");
}

// Only the count is checked, five answers for five lines: a line with the raw byte may be refused,
// but it must not end the program or go unanswered.
TEST(ProgramPlayers, TextThatIsNotUtf8IsAnsweredNotFatal) {
  test::TempDir dir;
  auto r = test::run_voxelkit({"--world", dir.file("w")}, "join x\npmeta x k \xff\nchat x \xff\nleave x\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out_lines().size(), 5u) << r.out;
}
