// Homes: the privilege and the two commands, the table, and the homes file
// of older worlds.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "mods/sethome/homes_file.h"
#include "mods/sethome/sethome_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Names sethome as the module to load and uses the singlenode map generator. The world directory
// is passed on so that a fixture can supply one that already holds a homes file.
test::TestServerOptions sethome_options(std::string world_dir = "") {
  return test::TestServerOptions{.modules = std::vector<std::string>{"sethome"},
                                 .settings = {{"mg_name", "singlenode"}},
                                 .world_dir = std::move(world_dir)};
}

// Fixture around one running server. The server is built in the constructor, so a derived fixture
// that wants files in the world directory must write them while computing the `world_dir`
// argument.
struct Homes : ::testing::Test {
  explicit Homes(std::string world_dir = "") : s(sethome_options(std::move(world_dir))) {}
  // Dereferences the looked-up table without a check, so it needs the sethome module to be loaded,
  // as sethome_options() asks.
  SethomeTable& table() { return *s.api().modules().table<SethomeTable>("sethome"); }
  // Grants the "home" privilege by default. Passing false for `may_go_home` gives a player who is
  // refused both commands.
  PlayerPtr join(const std::string& name, Vec3d pos = {}, bool may_go_home = true) {
    PlayerPtr p = s.api().players().join(name);
    p->set_pos(pos);
    if (may_go_home) s.api().players().grant(name, {"home"}, "test");
    return p;
  }
  Chat::Outcome run(const std::string& name, const std::string& command) {
    return s.api().chat().run_command(name, command, "");
  }
  test::TestServer s;
};

TEST_F(Homes, SetAndGoBackThroughTheCommands) {
  const PrivilegeDef* priv = s.api().players().privilege_registry().find("home");
  ASSERT_TRUE(priv);
  EXPECT_EQ(priv->description, "Can use /sethome and /home");
  EXPECT_FALSE(priv->give_to_singleplayer);
  EXPECT_EQ(s.api().chat().find("sethome")->description, "Set your home point");
  EXPECT_EQ(s.api().chat().find("home")->description, "Teleport you to your home point");

  PlayerPtr ann = join("ann", {1.5, 2, -3.25});
  Chat::Outcome none = run("ann", "home");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, "Set a home using /sethome");

  Chat::Outcome set = run("ann", "sethome");
  EXPECT_TRUE(set.ok);
  EXPECT_EQ(set.message, "Home set!");
  // The home is kept as text in a player attribute. That is why the pattr command can show it and
  // why later tests can plant bad values by writing the attribute directly.
  EXPECT_EQ(ann->attributes().at("sethome:home"), "(1.5,2,-3.25)");
  EXPECT_EQ(s.cmd("pattr ann sethome:home")["value"], "(1.5,2,-3.25)");

  // Moving away first makes the position check after "home" prove that a teleport took place.
  ann->set_pos({40, 5, 40});
  Chat::Outcome home = run("ann", "home");
  EXPECT_TRUE(home.ok);
  EXPECT_EQ(home.message, "Teleported to home!");
  EXPECT_EQ(ann->pos(), (Vec3d{1.5, 2, -3.25}));

  // Without the privilege neither command runs.
  PlayerPtr bob = join("bob", {}, false);
  EXPECT_FALSE(run("bob", "sethome").ok);
  EXPECT_FALSE(bob->attributes().count("sethome:home"));
  EXPECT_FALSE(run("bob", "home").ok);
}

TEST_F(Homes, TheTableAnswersNothingForPlayersNotOnline) {
  PlayerPtr ann = join("ann");
  // Two different refusals: ann is online but no position is given, while ghost has a position but
  // is not online.
  EXPECT_FALSE(table().set("ann", std::nullopt));
  EXPECT_FALSE(table().set("ghost", Vec3d{1, 2, 3}));
  EXPECT_TRUE(table().set("ann", Vec3d{1, 2, 3}));
  EXPECT_EQ(table().get("ann"), (Vec3d{1, 2, 3}));
  // She had a valid home a moment ago, so the empty answers that follow come from her absence
  // alone.
  s.api().players().leave("ann");
  EXPECT_FALSE(table().get("ann"));
  EXPECT_FALSE(table().go("ann"));
  // A stored home that is not a position counts as none.
  ann = join("ann");
  ann->attributes()["sethome:home"] = "(1,2)";
  EXPECT_FALSE(table().get("ann"));
}

TEST_F(Homes, AHomeOutsideTheWorldIsSkippedWithALogLine) {
  PlayerPtr ann = join("ann", {1, 2, 3});
  // One coordinate out of range is enough, whether on x, y or z. Here -31000.5 is refused, while
  // 31000.4 is accepted at the end of the test, so the limit lies slightly beyond 31000.
  for (const char* home : {"(1e300,0,0)", "(0,40000,0)", "(0,0,-31000.5)", "(1e300,nan,0)"}) {
    ann->attributes()["sethome:home"] = home;
    EXPECT_FALSE(table().get("ann")) << home;
    Chat::Outcome go = run("ann", "home");
    EXPECT_FALSE(go.ok) << home;
    // A skipped home looks to the player just like having none: the same message, and no movement.
    EXPECT_EQ(go.message, "Set a home using /sethome");
    EXPECT_EQ(ann->pos(), (Vec3d{1, 2, 3})) << home;
  }
  EXPECT_TRUE(s.log.contains("[sethome] Skipping the home of ann in sethome:home: (0,40000,0) lies outside the world"));
  // The range is checked on writing as well as on reading, so set() refuses such a position
  // outright.
  EXPECT_FALSE(table().set("ann", Vec3d{0, 0, 1e9}));
  EXPECT_TRUE(s.log.contains("outside the world"));
  ann->attributes()["sethome:home"] = "(31000,-31000,31000.4)";
  ASSERT_TRUE(run("ann", "home").ok);
  EXPECT_EQ(ann->pos(), (Vec3d{31000, -31000, 31000.4}));
}

TEST(HomesFile, OnlyWellFormedLinesAreRead) {
  // A bare carriage return ends bob's line, and a tab may stand before the name. Lines are dropped
  // for a dot in the name, a doubled blank, letters as numbers, a missing coordinate or leading
  // text. The last line is dropped because no line break follows it, while the hyphen in "cy-1" is
  // allowed.
  const std::string text =
      "1 2 3 ann\n"
      "-4.5 6 7.25\tbob\r"
      "8 9 10 bad.name\n"
      "1  2 3 two_blanks\n"
      "a b c letters\n"
      "1 2 name_without_z\n"
      "garbage 1 2 3 prefixed\n"
      "\n"
      "11 12 13 cy-1\r\n"
      "14 15 16 dee";
  auto homes = parse_homes(text);
  EXPECT_EQ(homes, (std::map<std::string, Vec3d>{{"ann", {1, 2, 3}}, {"bob", {-4.5, 6, 7.25}}, {"cy-1", {11, 12, 13}}}));
  // Writing keeps one decimal, so precision is lost: 2.25 becomes 2.2 and -3.06 becomes -3.1.
  EXPECT_EQ(format_homes({{"ann", {1, 2.25, -3.06}}, {"bob", {0, 0, 0}}}), "1.0 2.2 -3.1 ann\n0.0 0.0 0.0 bob\n");
}

// TempDir must stay the first base: bases are built in the order listed, so the directory exists
// when prepare() writes into it, and the file is there before Homes starts the server.
struct LegacyHomes : test::TempDir, Homes {
  LegacyHomes() : Homes(prepare()) {}
  std::string prepare() {
    make_dirs(path());
    // Three lines are usable: ann, bob and cy. The others fail on their form, on the "!" in the
    // name, and on the missing final line break.
    write_file_atomic(file("homes"), "1 2 3 ann\n4 5 6 bob\nbroken line\n7 8 9 cy\n10 11 12 bad!\n13 14 15 dee");
    return path();
  }
};

TEST_F(LegacyHomes, AnOldHomeServesUntilTheFirstSethome) {
  PlayerPtr ann = join("ann", {20, 0, 20});
  join("dee");
  EXPECT_EQ(table().get("dee"), std::nullopt); // the last line had no line break
  ASSERT_TRUE(run("ann", "home").ok);
  EXPECT_EQ(ann->pos(), (Vec3d{1, 2, 3}));

  ann->set_pos({-1.25, 3, 0.5});
  ASSERT_TRUE(run("ann", "sethome").ok);
  // Setting a new home takes ann out of the old file and rewrites the rest from the parsed
  // entries. The malformed lines and dee's therefore vanish, and 4 becomes 4.0.
  EXPECT_EQ(*read_file(file("homes")), "4.0 5.0 6.0 bob\n7.0 8.0 9.0 cy\n");
  EXPECT_EQ(table().get("ann"), (Vec3d{-1.25, 3, 0.5}));
  PlayerPtr bob = join("bob");
  EXPECT_EQ(table().get("bob"), (Vec3d{4, 5, 6}));
}

// Same construction order as LegacyHomes, but with well-formed lines whose positions are out of
// range.
struct FarLegacyHomes : test::TempDir, Homes {
  FarLegacyHomes() : Homes(prepare()) {}
  std::string prepare() {
    make_dirs(path());
    write_file_atomic(file("homes"), "40000 2 3 ann\n1e300 0 0 bob\n");
    return path();
  }
};

TEST_F(FarLegacyHomes, AnOldHomeOutsideTheWorldIsSkipped) {
  PlayerPtr ann = join("ann", {5, 6, 7});
  EXPECT_FALSE(run("ann", "home").ok);
  EXPECT_EQ(ann->pos(), (Vec3d{5, 6, 7}));
  EXPECT_TRUE(s.log.contains("[sethome] Skipping the home of ann in the homes file"));
}

TEST_F(LegacyHomes, AFailedWriteKeepsTheOldFileAndTheHome) {
  const std::string before = *read_file(file("homes"));
  std::filesystem::create_directory(file("homes.tmp")); // the rewrite cannot be made
  PlayerPtr ann = join("ann", {5, 6, 7});
  Chat::Outcome set = run("ann", "sethome");
  // The command still succeeds, because the new home is stored with the player and only the
  // removal of her old line failed.
  EXPECT_TRUE(set.ok);
  EXPECT_EQ(*read_file(file("homes")), before);
  EXPECT_TRUE(s.log.contains("[sethome] Could not write"));
  // The file still lists ann at 1 2 3, so arriving at 5 6 7 shows that the player's own home wins
  // over the old entry.
  ann->set_pos({0, 0, 0});
  ASSERT_TRUE(run("ann", "home").ok);
  EXPECT_EQ(ann->pos(), (Vec3d{5, 6, 7}));
  // The other players' old homes are still known.
  join("cy");
  EXPECT_EQ(table().get("cy"), (Vec3d{7, 8, 9}));
}

} // namespace
