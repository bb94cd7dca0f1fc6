// A player's actions through the program: placing, digging, crafting and
// moving items, with the world saved and reopened in between. No module of
// the program registers nodes or recipes yet, so the script places the
// engine's built-in "unknown" node, whose dig is refused (it rates no dig
// group), and the craft grid holds no recipe.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/test_server.h"

using namespace vk;

TEST(ProgramActions, PlaceDigCraftMoveThenRejoinAfterReopen) {
  test::TempDir dir;
  std::ofstream(dir.file("a.txt")) << "emerge -2,98,-2 2,103,2\n"
                                      "setnode 0,100,0 unknown\n"
                                      "join alice\n"
                                      "pos alice 0,101,0\n"
                                      "give alice unknown 3\n"
                                      "give alice test:dirt 5\n"
                                      "place alice 0,100,0 +y\n"
                                      "place alice 0,100,0 +x\n"
                                      "place alice 0,100,0 +x\n"
                                      "dig alice 0,101,0\n"
                                      "dig alice 0,100,9\n"
                                      "move alice main 2 craft 1 2\n"
                                      "craft alice\n"
                                      "move alice craft 1 main 5\n"
                                      "leave alice\n";
  std::ofstream(dir.file("b.txt")) << "join alice\ninv alice main\npos alice\nemerge -2,98,-2 2,103,2\n"
                                      "node 0,101,0\nnode 1,100,0\n";
  auto a = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("a.txt"), "--keep-going"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  auto answers = a.out_lines();
  ASSERT_EQ(answers.size(), 15u) << a.out;
  EXPECT_EQ(answers[6]["pos"], Json::array({0, 101, 0})) << answers[6];
  EXPECT_EQ(answers[7]["pos"], Json::array({1, 100, 0})) << answers[7];
  EXPECT_EQ(answers[8]["ok"], false) << answers[8]; // the cell in front is taken now
  EXPECT_EQ(answers[9]["error"], "node unknown is not diggable");
  EXPECT_EQ(answers[10]["ok"], false);
  EXPECT_NE(answers[10]["error"].get<std::string>().find("too far"), std::string::npos) << answers[10];
  EXPECT_EQ(answers[11]["moved"], 2);
  EXPECT_EQ(answers[12]["error"], "nothing to craft");
  EXPECT_EQ(answers[13]["moved"], 2);

  auto b = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("b.txt")});
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  auto again = b.out_lines();
  ASSERT_EQ(again.size(), 6u) << b.out;
  EXPECT_EQ(again[0]["new"], false);
  const Json& items = again[1]["lists"]["main"]["items"];
  EXPECT_EQ(items[0], "unknown");
  EXPECT_EQ(items[1], "test:dirt 3");
  EXPECT_EQ(items[4], "test:dirt 2");
  EXPECT_EQ(again[2]["pos"], Json::array({0, 101, 0}));
  EXPECT_EQ(again[4]["name"], "unknown");
  EXPECT_EQ(again[5]["name"], "unknown");
}
