// A player's actions through the program: placing, digging and crafting
// base blocks, with the world saved and reopened in between.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/test_server.h"

using namespace vk;

// Plays one script against a fresh world, then a second script in a new process on the same
// folder, so whatever the second run reports must have come from disk. The checks address answers
// by script line: the 13 lines give 13 answers, and answers[6] is the first place. Adding or
// removing a script line shifts the later indexes.
TEST(ProgramActions, PlaceDigCraftThenRejoinAfterReopen) {
  test::TempDir dir;
  std::ofstream(dir.file("a.txt")) << "emerge -2,98,-2 2,103,2\n"
                                      "setnode 0,100,0 default:stone\n"
                                      "join alice\n"
                                      "pos alice 0,101,0\n"
                                      "give alice default:dirt 3\n"
                                      "give alice default:tree\n"
                                      "place alice 0,100,0 +y\n"
                                      "place alice 0,100,0 +x\n"
                                      "dig alice 0,101,0\n"
                                      "dig alice 0,100,9\n"
                                      "move alice main 2 craft 1 1\n"
                                      "craft alice\n"
                                      "leave alice\n";
  std::ofstream(dir.file("b.txt")) << "join alice\ninv alice main\npos alice\nemerge -2,98,-2 2,103,2\n"
                                      "node 0,101,0\nnode 1,100,0\n";
  // The dig at 0,100,9 is meant to fail, so without --keep-going the script would stop there with
  // status 1.
  auto a = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("a.txt"), "--keep-going"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  auto answers = a.out_lines();
  ASSERT_EQ(answers.size(), 13u) << a.out;
  // The face picks the neighbour that is filled: +y of 0,100,0 gives 0,101,0, and +x gives
  // 1,100,0.
  EXPECT_EQ(answers[6]["pos"], Json::array({0, 101, 0})) << answers[6];
  EXPECT_EQ(answers[7]["pos"], Json::array({1, 100, 0})) << answers[7];
  EXPECT_EQ(answers[8]["dug"], true) << answers[8];
  EXPECT_EQ(answers[9]["ok"], false);
  EXPECT_NE(answers[9]["error"].get<std::string>().find("too far"), std::string::npos) << answers[9];
  EXPECT_EQ(answers[10]["moved"], 1) << answers[10];
  EXPECT_EQ(answers[11]["crafted"], 1) << answers[11];

  // No --keep-going here, so status 0 also shows that no line failed.
  auto b = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("b.txt")});
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  auto again = b.out_lines();
  ASSERT_EQ(again.size(), 6u) << b.out;
  EXPECT_EQ(again[0]["new"], false);
  const Json& items = again[1]["lists"]["main"]["items"];
  EXPECT_EQ(items[0], "default:dirt 2"); // three given, two placed, one dug back
  // Console slots count from 1 and the JSON array from 0: moving the tree out of main 2 freed
  // items[1] for the wood.
  EXPECT_EQ(items[1], "default:wood 4");  // crafted from the tree
  EXPECT_EQ(again[2]["pos"], Json::array({0, 101, 0}));
  EXPECT_EQ(again[4]["name"], "air");
  EXPECT_EQ(again[5]["name"], "default:dirt");
}
