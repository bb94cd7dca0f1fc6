// Saving as the operator meets it: what `save` and `quit` say, damaged world
// definitions at start-up, and kills of the running program.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "engine/core/files.h"
#include "engine/storage/sqlite_db.h"
#include "support/process.h"
#include "support/test_server.h"

using namespace vk;
using vk::test::run_voxelkit;

namespace {

// The answer to the first command line whose answer has `key`.
Json answer_with(const test::ProgramResult& r, const std::string& key) {
  for (const Json& line : r.out_lines())
    if (line.contains(key)) return line;
  return Json();
}

// Counts the items named `name` in a list of item strings ("name", "name N ...").
int count_of(const Json& items, const std::string& name) {
  int total = 0;
  if (!items.is_array()) return 0;
  for (const auto& item : items) {
    std::string s = item.get<std::string>();
    if (s == name) total += 1;
    else if (s.rfind(name + " ", 0) == 0) total += std::stoi(s.substr(name.size() + 1));
  }
  return total;
}

} // namespace

// A book whose title is not UTF-8 once made every later save fail: the
// title is stored with the bad byte replaced and the world saves.
TEST(SaveProgram, BookWithARawByteTitleIsSavedAndComesBack) {
  test::TempDir dir;
  std::string world = dir.file("w");
  auto r = run_voxelkit({"--world", world, "--manual-clock"},
                        "join bob\ngive bob default:book\nwield bob 1\nuse bob\n"
                        "fields bob default:book save=1 title=%FF text=x\nsave\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = r.out_lines();
  ASSERT_GE(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[5]["ok"], true) << lines[5];
  EXPECT_EQ(lines[6]["ok"], true) << lines[6];

  auto again = run_voxelkit({"--world", world, "--manual-clock"}, "join bob\ninv bob main\nquit\n");
  EXPECT_EQ(again.status, 0) << again.err;
  Json inv = answer_with(again, "lists");
  ASSERT_TRUE(inv.is_object()) << again.out;
  std::string main = inv["lists"]["main"]["items"].dump();
  EXPECT_NE(main.find("default:book_written"), std::string::npos) << main;
  EXPECT_NE(main.find("\xEF\xBF\xBD"), std::string::npos) << main;
}

// A save round that cannot write says so, and so does the exit status; once
// the fault is gone the next start saves everything.
TEST(SaveProgram, FailedSaveAnswersNotOkAndQuitExitsNonZero) {
  test::TempDir dir;
  std::string world = dir.file("w");
  ASSERT_EQ(run_voxelkit({"--world", world}, "quit\n").status, 0);
  // A folder where env_meta.txt should be written stands for any fault of the world folder.
  std::filesystem::remove(world + "/env_meta.txt");
  std::filesystem::create_directory(world + "/env_meta.txt");
  auto r = run_voxelkit({"--world", world, "--manual-clock"}, "join bob\ngive bob default:dirt 5\nsave\nquit\n");
  EXPECT_EQ(r.status, 1) << r.err;
  auto lines = r.out_lines();
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[2]["ok"], false);
  EXPECT_NE(lines[2]["error"].get<std::string>().find("env_meta.txt"), std::string::npos) << lines[2];
  EXPECT_NE(r.err.find("the last save failed"), std::string::npos) << r.err;

  // The other parts of the round were written all the same.
  std::filesystem::remove(world + "/env_meta.txt");
  auto again = run_voxelkit({"--world", world, "--manual-clock"}, "join bob\ninv bob main\nsave\nquit\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(count_of(answer_with(again, "lists")["lists"]["main"]["items"], "default:dirt"), 5) << again.out;
  EXPECT_TRUE(file_exists(world + "/env_meta.txt"));
}

// A world definition that no longer describes the world stops the start
// with a message naming the fault, and changes nothing.
TEST(SaveProgram, DamagedWorldDefinitionStopsTheStart) {
  struct Damage {
    const char* what;
    std::function<void(const std::string& world)> apply;
    const char* message;
  };
  auto write_mt = [](const std::string& text) {
    return [text](const std::string& world) { ASSERT_TRUE(write_file_atomic(world + "/world.mt", text)); };
  };
  auto drop_table = [](const char* table) {
    return [table](const std::string& world) {
      Database(world + "/map.sqlite").exec((std::string("DROP TABLE ") + table).c_str());
    };
  };
  const Damage damages[] = {
      {.what = "no seed", .apply = write_mt("mg_name = v7\nbackend = sqlite3\n"), .message = "has no seed"},
      {.what = "empty seed", .apply = write_mt("seed = \nmg_name = v7\n"), .message = "has no seed"},
      {.what = "unknown generator", .apply = write_mt("seed = 1\nmg_name = v99\n"),
       .message = "unknown map generator \"v99\""},
      {.what = "unknown backend", .apply = write_mt("seed = 1\nbackend = leveldb\n"),
       .message = "unknown backend \"leveldb\""},
      {.what = "map missing",
       .apply = [](const std::string& world) { std::filesystem::remove(world + "/map.sqlite"); },
       .message = "map.sqlite is missing or empty"},
      {.what = "map empty",
       .apply = [](const std::string& world) { ASSERT_TRUE(write_file_atomic(world + "/map.sqlite", "")); },
       .message = "map.sqlite is missing or empty"},
      {.what = "world.mt missing",
       .apply = [](const std::string& world) { std::filesystem::remove(world + "/world.mt"); },
       .message = "world.mt is missing next to"},
      {.what = "no records table", .apply = drop_table("records"), .message = "has no table \"records\""},
      {.what = "no blocks table", .apply = drop_table("blocks"), .message = "has no table \"blocks\""},
      {.what = "no module storage table", .apply = drop_table("mod_storage"),
       .message = "has no table \"mod_storage\""},
      {.what = "players is a file",
       .apply = [](const std::string& world) { ASSERT_TRUE(write_file_atomic(world + "/players", "x")); },
       .message = "players is not a folder"},
  };
  for (const Damage& d : damages) {
    test::TempDir dir;
    std::string world = dir.file("w");
    ASSERT_EQ(run_voxelkit({"--world", world, "--set", "seed=5"},
                           "join bob\nemerge 0,40,0 0,40,0\nsetnode 0,40,0 default:stone\nquit\n")
                  .status,
              0);
    for (const char* f : {"/map.sqlite-wal", "/map.sqlite-shm"}) std::filesystem::remove(world + f);
    d.apply(world);
    const auto mt = read_file(world + "/world.mt"), map = read_file(world + "/map.sqlite");
    auto r = run_voxelkit({"--world", world}, "quit\n");
    EXPECT_EQ(r.status, 2) << d.what;
    EXPECT_NE(r.err.find(d.message), std::string::npos) << d.what << ": " << r.err;
    EXPECT_EQ(read_file(world + "/world.mt"), mt) << d.what;
    EXPECT_EQ(read_file(world + "/map.sqlite"), map) << d.what;
  }
  // A new world folder with players as a file is refused as well.
  test::TempDir dir;
  make_dirs(dir.file("w"));
  ASSERT_TRUE(write_file_atomic(dir.file("w/players"), "x"));
  EXPECT_NE(run_voxelkit({"--world", dir.file("w")}, "quit\n").err.find("players is not a folder"), std::string::npos);
}

namespace {

// A world of bob with 40 diamonds beside an empty chest at 1,0,0, the box
// given emerged.
void set_up_diamonds(const std::vector<std::string>& args, const std::string& emerged) {
  auto setup = run_voxelkit(args, "join bob\npos bob 0,0,0\nemerge " + emerged + "\nsetnode 1,0,0 default:chest\n"
                                  "give bob default:diamond 40\nsave\nquit\n");
  ASSERT_EQ(setup.status, 0) << setup.err;
  for (const Json& line : setup.out_lines()) ASSERT_EQ(line["ok"], true) << line;
}

struct KillRuns {
  std::set<int> seen_with_player; // how many diamonds bob held after each run
  int moves_made = 0;
};

// Runs `moves` after the report of where the diamonds are, killed after a
// random delay of up to `max_delay_ms`, `kills` times, then once to quit:
// after every run the 40 diamonds are all there, with bob or in the chest.
void kill_repeatedly(const std::vector<std::string>& args, const std::string& moves, int kills, unsigned seed,
                     int max_delay_ms, KillRuns& runs) {
  const std::string report = "join bob\nemerge 0,0,0 1,0,0\ninv bob main\nmeta 1,0,0\n";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_ms(0, max_delay_ms);
  for (int k = 0; k <= kills; ++k) {
    auto r = k < kills ? test::run_voxelkit_then_kill(args, report + moves, 4, delay_ms(rng))
                       : run_voxelkit(args, report + "quit\n");
    Json inv = answer_with(r, "lists"), meta = answer_with(r, "inventory");
    ASSERT_TRUE(inv.is_object() && meta.is_object()) << "run " << k << ": " << r.out.substr(0, 500) << r.err;
    int with_player = count_of(inv["lists"]["main"]["items"], "default:diamond");
    int in_chest = count_of(meta["inventory"]["main"], "default:diamond");
    ASSERT_EQ(with_player + in_chest, 40) << "after kill " << k << ": player " << with_player << ", chest "
                                          << in_chest;
    runs.seen_with_player.insert(with_player);
    for (const Json& line : r.out_lines()) runs.moves_made += line.contains("moved");
  }
}

} // namespace

// Kills at random moments while 40 diamonds go back and forth between a
// player and a chest, with a save round every few steps: after each restart
// the diamonds are all there, in one place or the other, never twice.
TEST(SaveProgram, KillsDuringPeriodicRoundsNeitherLoseNorDuplicateItems) {
  test::TempDir dir;
  const std::string world = dir.file("w");
  const std::vector<std::string> args = {"--world", world, "--manual-clock", "--set", "server_map_save_interval=0.3",
                                         "--set", "mg_name=singlenode"};
  set_up_diamonds(args, "0,0,0 1,0,0");
  if (HasFatalFailure()) return;

  // Each run first reports where the diamonds are, then moves them to and
  // fro with steps between the moves; the kill comes somewhere in that.
  std::string moves;
  for (int i = 0; i < 150; ++i)
    moves += "move bob main 1 node:1,0,0:main 1\nstep 0.1\nmove bob node:1,0,0:main 1 main 1\nstep 0.1\n";
  const int kills = 32;
  KillRuns runs;
  kill_repeatedly(args, moves, kills, 25, 400, runs);
  if (HasFatalFailure()) return;
  // The kills came while the diamonds were on both sides of the move.
  EXPECT_GT(runs.moves_made, 2 * kills);
  EXPECT_EQ(runs.seen_with_player, (std::set<int>{0, 40}));
}

// The same with rounds of many blocks, one at every step: 64 blocks change
// between two rounds besides the chest, so that the kills come while the
// writer thread encodes, writes or commits a round.
TEST(SaveProgram, KillsWhileTheWriterThreadCommitsLargeRoundsNeitherLoseNorDuplicateItems) {
  test::TempDir dir;
  const std::string world = dir.file("w");
  const std::vector<std::string> args = {"--world", world, "--manual-clock", "--set", "server_map_save_interval=0.1",
                                         "--set", "mg_name=singlenode"};
  set_up_diamonds(args, "0,0,0 127,15,127");
  if (HasFatalFailure()) return;

  auto change_every_block = [](const char* node) {
    std::string lines;
    for (int bz = 0; bz < 8; ++bz)
      for (int bx = 0; bx < 8; ++bx)
        lines += "setnode " + std::to_string(bx * 16 + 5) + ",9," + std::to_string(bz * 16 + 5) + " " + node + "\n";
    return lines;
  };
  std::string moves;
  for (int i = 0; i < 100; ++i)
    moves += "move bob main 1 node:1,0,0:main 1\n" + change_every_block("default:stone") + "step 0.1\n" +
             "move bob node:1,0,0:main 1 main 1\n" + change_every_block("air") + "step 0.1\n";
  KillRuns runs;
  kill_repeatedly(args, moves, 16, 58, 600, runs);
  if (HasFatalFailure()) return;
  EXPECT_EQ(runs.seen_with_player, (std::set<int>{0, 40}));
}
