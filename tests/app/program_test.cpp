// Runs the voxelkit program itself, as an operator or a script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/files.h"
#include "support/process.h"
#include "support/test_server.h"

using namespace vk;
using vk::test::run_voxelkit;

// On standard input a bad line gets an answer with ok false and the session goes on, ending with
// status 0; a script stops at such a line by default.
TEST(Program, ConsoleAnswersStepAndQuitOnANewWorld) {
  test::TempDir dir;
  auto r = run_voxelkit({"--world", dir.file("w")}, "step 1\nbogus line\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = r.out_lines();
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0]["ok"], true);
  // A lower bound, because without --manual-clock game time also advances by itself beyond the
  // step of 1 s.
  EXPECT_GE(lines[0]["gametime"].get<double>(), 1.0);
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[2]["ok"], true);
  EXPECT_TRUE(file_exists(dir.file("w/world.mt")));
  EXPECT_TRUE(file_exists(dir.file("w/debug.txt")));
  EXPECT_NE(r.err.find("Server ready"), std::string::npos);
}

// The comment line gets no answer. Of the other three, the second fails: the plain run gives two
// answers and status 1, while --keep-going gives three and status 0.
TEST(Program, ScriptStopsAtFirstFailureUnlessKeepGoing) {
  test::TempDir dir;
  std::ofstream(dir.file("s.txt")) << "# setup\nsetting x 1\nstep nope\nsetting x 2\n";
  auto r = run_voxelkit({"--world", dir.file("w"), "--script", dir.file("s.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out_lines().size(), 2u);
  auto k = run_voxelkit({"--world", dir.file("w"), "--script", dir.file("s.txt"), "--keep-going"});
  EXPECT_EQ(k.status, 0);
  EXPECT_EQ(k.out_lines().size(), 3u);
}

TEST(Program, ScriptRefusesALineOverTheLimitOfEverySource) {
  test::TempDir dir;
  // The middle line carries 3 MiB of text, well over the limit.
  std::ofstream(dir.file("s.txt")) << "setting x 1\nsetting y " << std::string(3 << 20, 'y') << "\nsetting x 2\n";
  auto r = run_voxelkit({"--world", dir.file("w"), "--script", dir.file("s.txt")});
  EXPECT_EQ(r.status, 1);
  auto lines = r.out_lines();
  ASSERT_EQ(lines.size(), 2u) << r.out.substr(0, 300);
  EXPECT_EQ(lines[1]["error"], "line too long");
  auto k = run_voxelkit({"--world", dir.file("w"), "--script", dir.file("s.txt"), "--keep-going"});
  EXPECT_EQ(k.status, 0);
  lines = k.out_lines();
  ASSERT_EQ(lines.size(), 3u) << k.out.substr(0, 300);
  EXPECT_EQ(lines[1]["error"], "line too long");
  // The line after the long one runs normally, so the rest of the refused line was dropped and not
  // read as more commands.
  EXPECT_EQ(lines[2]["ok"], true);
}

// A thin box across hundreds of generation chunks costs what its chunks
// cost, not what its blocks do: it is refused at once instead of keeping
// the console silent for seconds.
TEST(Program, AnEmergeLineAnswersWithinTwoSeconds) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--manual-clock"});
  ASSERT_TRUE(program.listening());
  // The box is only 4 by 2 nodes across but runs from x 8 to 31000, with its corners given in
  // mixed order. An empty answer means the 2 s ran out.
  auto answer = program.ask("emerge 31000,0,5 8,3,4", 2.0);
  ASSERT_TRUE(answer) << "no answer within 2 s";
  EXPECT_EQ((*answer)["ok"], false);
  EXPECT_NE((*answer)["error"].get<std::string>().find("more than 32 generation chunks"), std::string::npos)
      << *answer;
  EXPECT_EQ((*program.ask("quit"))["ok"], true);
  EXPECT_EQ(program.finish().status, 0);
}

// Ten steps of 0.5 s make exactly 5.0, with no wall time added although --manual-clock is not
// given. The second run must read back the same 5.0, so neither loading nor starting may advance
// the clock.
TEST(Program, ScriptTimeIsManualAndPersists) {
  test::TempDir dir;
  std::ofstream(dir.file("a.txt")) << "step 5 0.5\n";
  std::ofstream(dir.file("b.txt")) << "time\n";
  auto a = run_voxelkit({"--world", dir.file("w"), "--set", "seed=99", "--script", dir.file("a.txt")});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_DOUBLE_EQ(a.out_lines()[0]["gametime"].get<double>(), 5.0);
  auto b = run_voxelkit({"--world", dir.file("w"), "--script", dir.file("b.txt")});
  EXPECT_DOUBLE_EQ(b.out_lines()[0]["gametime"].get<double>(), 5.0);
  auto mt = read_file(dir.file("w/world.mt"));
  ASSERT_TRUE(mt);
  // The seed was passed to the first run only, so it has to be kept in world.mt.
  EXPECT_NE(mt->find("seed = 99"), std::string::npos);
}

// Status 2 marks a start that was refused, as distinct from status 1 for a script that failed. The
// listen case also checks the message, since the status alone would not tell which argument was at
// fault.
TEST(Program, BadArgumentsAndNonLoopbackListenAreRefused) {
  test::TempDir dir;
  EXPECT_EQ(run_voxelkit({"--bogus"}).status, 2);
  EXPECT_EQ(run_voxelkit({}).status, 2);
  EXPECT_EQ(run_voxelkit({"--world", dir.file("w"), "--set", "novalue"}).status, 2);
  auto r = run_voxelkit({"--world", dir.file("w"), "--listen", "0.0.0.0:30999"}, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("loopback"), std::string::npos);
  EXPECT_EQ(run_voxelkit({"--version"}).status, 0);
  EXPECT_NE(run_voxelkit({"--help"}).out.find("--world"), std::string::npos);
}

TEST(Program, LoopbackConnectionRunsCommands) {
  test::TempDir dir;
  auto r = test::run_voxelkit_with_connection({"--world", dir.file("w"), "--manual-clock"},
                                                 {"time 0.5", "frob", "quit"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The quit is answered on the connection too, before the program ends.
  ASSERT_EQ(r.connection_lines.size(), 3u);
  EXPECT_EQ(r.connection_lines[0]["time"], 0.5);
  EXPECT_EQ(r.connection_lines[1]["ok"], false);
}

// No quit is sent, so the signal alone has to bring about the save and a normal exit with status
// 0.
TEST(Program, TermSignalSavesAndExits) {
  test::TempDir dir;
  auto r = test::run_voxelkit_then_signal({"--world", dir.file("w")}, "step 2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  auto env = read_file(dir.file("w/env_meta.txt"));
  ASSERT_TRUE(env);
  EXPECT_NE(env->find("game_time"), std::string::npos);
}
