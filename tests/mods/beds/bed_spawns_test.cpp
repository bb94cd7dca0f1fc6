/*
 * Checks how respawn positions are kept in the world folder: written when a player lies down, read
 * when the server starts, and taken over from a legacy JSON file. SetUp only sets the folder here,
 * so each test writes its files first and then calls start() itself. A second start() on the same
 * folder stands for a restart.
 */
#include <filesystem>
#include <fstream>

#include "beds_fixture.h"
#include "engine/core/files.h"

namespace vk::test {
namespace {

struct BedSpawnFile : BedWorld {
  TempDir dir;
  void SetUp() override { world_dir = dir.path(); }
  void write(const std::string& name, const std::string& content) { std::ofstream(dir.file(name)) << content; }
  // The marker tells an absent file from an empty one.
  std::string read(const std::string& name) { return read_file(dir.file(name)).value_or("<missing>"); }
};

TEST_F(BedSpawnFile, TheRespawnPositionSurvivesARestart) {
  start();
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  // Already on disk before any save: x, y and z with one decimal, then the name.
  EXPECT_EQ(read("beds_spawns"), "0.0 0.0 2.5 alice\n");
  // start() builds the new server before it destroys the old one, so whatever the new one is to
  // find must be on disk by now.
  s->cmd("save");
  start();
  ASSERT_TRUE(beds().spawn.count("alice"));
  EXPECT_EQ(beds().spawn.at("alice"), (Vec3d{0, 0, 2.5}));
}

TEST_F(BedSpawnFile, GoodLinesLoadAndBadOnesAreSkipped) {
  write("beds_spawns",
        "12.5 8.0 -3.0 alice\n"
        "garbage line here\n"
        "1.0 nan 3.0 bob\n"
        "1.0 2.0 3.0 ../evil\n"
        "4.0 5.0\n"
        "\n"
        "7.0 7.0 7.0 carol\n"
        "9.0 9.0 9");
  start();
  // Comparing the whole map also proves that nan, the name with a path in it and the short lines
  // left no entry.
  EXPECT_EQ(beds().spawn, (std::map<std::string, Vec3d>{{"alice", {12.5, 8, -3}}, {"carol", {7, 7, 7}}}));
  EXPECT_TRUE(s->log.contains("[beds] Skipping malformed line 2 of beds_spawns"));
  // Lines count from 1 and the blank one counts too, which makes the last, nameless line number 8.
  EXPECT_TRUE(s->log.contains("[beds] Skipping malformed line 8 of beds_spawns"));
}

TEST_F(BedSpawnFile, OutOfWorldPositionsAreSkippedAndThePlayerRespawnsAtTheSpawn) {
  write("beds_spawns",
        "40000.0 8.0 0.0 alice\n"
        "1e300 0.0 0.0 bob\n"
        "0.0 -31000.6 0.0 dave\n"
        "7.0 7.0 7.0 carol\n");
  write("beds_player_spawns", R"({"erin": {"x": 1, "y": -1e300, "z": 0}})");
  start();
  // The legacy file took over; read the new-format file on its own again.
  ASSERT_TRUE(beds().spawn.empty());
  EXPECT_TRUE(s->log.contains("[beds] Skipping the legacy spawn entry of \"erin\""));
  write("beds_spawns",
        "40000.0 8.0 0.0 alice\n"
        "1e300 0.0 0.0 bob\n"
        "0.0 -31000.6 0.0 dave\n"
        "7.0 7.0 7.0 carol\n");
  start();
  EXPECT_EQ(beds().spawn, (std::map<std::string, Vec3d>{{"carol", {7, 7, 7}}}));
  for (const char* line : {"line 1 ", "line 2 ", "line 3 "})
    EXPECT_TRUE(s->log.contains(std::string("[beds] Skipping ") + line + "of beds_spawns")) << line;
  EXPECT_TRUE(s->log.contains("lies outside the world"));
  s->cmd("join alice");
  s->cmd("die alice");
  s->cmd("respawn alice");
  // Her line was skipped, so she has no bed entry and gets the default spawn.
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 0}));
}

TEST_F(BedSpawnFile, ALegacyFileIsImportedOnceAndMovedAside) {
  write("beds_player_spawns", R"({"alice": {"x": 1.25, "y": 2, "z": -3}, "bob": {"x": "no"}})");
  write("beds_spawns", "9.0 9.0 9.0 carol\n");
  start();
  EXPECT_EQ(beds().spawn, (std::map<std::string, Vec3d>{{"alice", {1.25, 2, -3}}}));
  // One decimal is kept, so 1.25 becomes 1.2 on disk. Memory holds 1.25 until the restart below
  // reads the file.
  EXPECT_EQ(read("beds_spawns"), "1.2 2.0 -3.0 alice\n");
  EXPECT_FALSE(file_exists(dir.file("beds_player_spawns")));
  EXPECT_TRUE(file_exists(dir.file("beds_player_spawns.backup")));
  s->cmd("save");
  start();
  EXPECT_EQ(beds().spawn.at("alice"), (Vec3d{1.2, 2, -3}));
}

// The content is not JSON. An import that fails must neither move the file aside nor replace the
// entries in beds_spawns.
TEST_F(BedSpawnFile, ALegacyFileThatDoesNotReadStaysInPlace) {
  write("beds_player_spawns", "return {alice = {x = 1}}");
  write("beds_spawns", "9.0 9.0 9.0 carol\n");
  start();
  EXPECT_TRUE(file_exists(dir.file("beds_player_spawns")));
  EXPECT_FALSE(file_exists(dir.file("beds_player_spawns.backup")));
  EXPECT_EQ(beds().spawn, (std::map<std::string, Vec3d>{{"carol", {9, 9, 9}}}));
  EXPECT_TRUE(s->log.contains("[beds]"));
}

TEST_F(BedSpawnFile, WithoutBedRespawnTheEnginePlacesThePlayer) {
  write("beds_spawns", "12.5 8.0 -3.0 alice\n");
  // Alice has a valid entry, so only the setting can keep her from respawning there.
  start({{"enable_bed_respawn", "false"}});
  s->cmd("join alice");
  s->cmd("die alice");
  s->cmd("respawn alice");
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 0}));
}

} // namespace
} // namespace vk::test
