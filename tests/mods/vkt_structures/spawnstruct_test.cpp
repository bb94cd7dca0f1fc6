// /spawnstruct: the privilege, the exact type names and each reply.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "structures_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Replies are compared whole, curly quotes included, so a change in the command's wording has to
// be repeated here.
const std::string kNoType = "Error: No structure type given. Please use “/spawnstruct <type>”.";
const std::string kUnknown = "Error: Unknown structure type. Please use “/spawnstruct <type>”.";
const std::string kHelp = "Use /help spawnstruct to see a list of avaiable types.";

class SpawnStruct : public ::testing::Test {
protected:
  // Sam joins without the debug privilege, and tests that need it grant it first. The options let
  // a derived fixture start the server with another module folder.
  explicit SpawnStruct(StructuresServerOptions o = {}) : s(o) {
    s.world().emerge_area({-16, -16, -16}, {31, 31, 31});
    s.ts.cmd("join sam");
    s.ts.cmd("pos sam 0.4,10.5,-0.5");
  }
  // The chat lines sam receives for one command line.
  std::vector<std::string> run(const std::string& line) {
    // Earlier events are dropped first, so what is collected below belongs to this command line,
    // and just the chat messages addressed to sam are kept.
    s.ts.events.clear();
    s.ts.cmd("chat sam " + line);
    std::vector<std::string> out;
    for (const Json& e : s.ts.events)
      if (e.value("event", "") == "chat" && e.value("player", "") == "sam") out.push_back(e.value("message", ""));
    return out;
  }
  StructuresServer s;
};

TEST_F(SpawnStruct, NeedsTheDebugPrivilege) {
  const auto lines = run("/spawnstruct desert_well");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("debug"), std::string::npos);
  EXPECT_EQ(s.name_at({0, 9, 0}), "air") << "nothing placed";
}

TEST_F(SpawnStruct, BadTypesGetTwoLinesAndPlaceNothing) {
  s.ts.cmd("privs sam +debug");
  struct Case {
    std::string param, first;
  };
  // The type must match as a whole: a missing letter, a capital, a path or a trailing word makes
  // it unknown, while an empty one gets its own message.
  for (const Case& c : {Case{"", kNoType}, Case{"desert_wel", kUnknown}, Case{"Igloo", kUnknown},
                        Case{"../x", kUnknown}, Case{"igloo x", kUnknown}}) {
    EXPECT_EQ(run("/spawnstruct " + c.param), (std::vector<std::string>{c.first, kHelp})) << c.param;
  }
  EXPECT_TRUE(s.world().find_nodes_in_area({-30, -30, -30}, {30, 30, 30}, {"group:cracky"}).positions.empty());
}

TEST_F(SpawnStruct, PlacesAtTheRoundedPositionAndSaysSo) {
  s.ts.cmd("privs sam +debug");
  EXPECT_EQ(run("/spawnstruct desert_well"), std::vector<std::string>{"Structure placed."});
  // The caller at (0.4, 10.5, -0.5) stands on node (0, 11, 0): the well's corner is 2 lower.
  EXPECT_EQ(s.name_at({0, 9, 0}), "default:sandstone");
  // The water is 1 below the rounded y, 11 - 1 = 10, and thus one above the well's corner.
  EXPECT_EQ(s.name_at({2, 10, 2}), "default:water_source");
  EXPECT_EQ(run("/spawnstruct village"),
            std::vector<std::string>{"Village built. WARNING: Villages are experimental and might have bugs."});
}

TEST_F(SpawnStruct, IglooIsTheTopAlone) {
  s.ts.cmd("privs sam +debug");
  // Height 30 leaves ample depth for a shaft, as igloos at y 10 get one from the structure verb,
  // so finding no ladder down to -40 shows that the command builds just the top.
  s.ts.cmd("pos sam 0,30,0");
  EXPECT_EQ(run("/spawnstruct igloo"), std::vector<std::string>{"Structure placed."});
  EXPECT_TRUE(s.world().find_nodes_in_area({-2, -40, -2}, {10, 29, 10}, {"vkt_core:ladder"}).positions.empty());
  EXPECT_FALSE(s.world().find_nodes_in_area({0, 29, 0}, {9, 34, 9}, {"default:snowblock"}).positions.empty());
}

TEST_F(SpawnStruct, CallerWithoutPositionGetsNothing) {
  s.ts.cmd("privs sam +debug");
  const ChatCommandDef* def = s.ts.api().chat().find("spawnstruct");
  ASSERT_TRUE(def);
  EXPECT_EQ(def->params,
            "desert_temple | desert_well | igloo | village | witch_hut | boulder | ice_spike_small | ice_spike_large "
            "| fossil | end_exit_portal | end_portal_shrine");
  EXPECT_EQ(def->description, "Generate a pre-defined structure near your position.");
  s.ts.events.clear();
  // The function is called directly with a name under which no one has joined, giving an empty
  // reply and no event.
  EXPECT_EQ(def->func("nobody", "desert_well").second, "");
  EXPECT_TRUE(s.ts.events.empty());
}

// A module folder whose schematics are missing.
struct EmptySchematics {
  EmptySchematics() { std::filesystem::create_directories(dir.path() + "/vkt_structures/schematics"); }
  TempDir dir;
};

// The order of the bases matters: the temporary folder must exist before SpawnStruct's constructor
// is handed its path. Bases are destroyed in reverse, so the server goes before the folder.
class SpawnStructWithoutFiles : public EmptySchematics, public SpawnStruct {
protected:
  SpawnStructWithoutFiles() : SpawnStruct({.mods_dir = dir.path()}) {}
};

TEST_F(SpawnStructWithoutFiles, MissingFileIsAnErrorNotASuccess) {
  s.ts.cmd("privs sam +debug");
  EXPECT_EQ(run("/spawnstruct desert_well"), std::vector<std::string>{"Error: The structure could not be placed."});
  EXPECT_EQ(s.name_at({0, 9, 0}), "air");
  // Direct calls report the missing file as an empty optional, where the command answers with an
  // error line.
  EXPECT_EQ(s.structures().generate_igloo({0, 30, 0}), std::nullopt);
  EXPECT_EQ(s.structures().generate_end_portal_shrine({0, 0, 0}), std::nullopt);
}

} // namespace
