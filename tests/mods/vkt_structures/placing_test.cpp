// The placing operations, call_struct, get_struct and the structure registry.
#include <gtest/gtest.h>

#include "structures_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Each operation with a node its file puts at a known cell, relative to the
// position handed in (rotation "0" or independent of the rotation).
struct Row {
  std::string style;
  Pos cell;
  // Left empty where no fixed node is expected, which skips the cell check for that row.
  std::string name;
};

TEST(Placing, StylesPlaceTheirFilesAtTheirCorners) {
  StructuresServer s;
  const Row rows[] = {
      {"desert_well", {2, -1, 2}, "default:water_source"},
      {"witch_hut", {0, 0, 0}, "default:tree"},
      {"end_exit_portal", {3, 4, 3}, "default:obsidian"},
      {"end_portal_shrine", {-6, 0, -6}, ""}, // any brick: checked below
      {"village", {7, -1, 7}, "default:gravel"},
      {"igloo", {0, 0, 0}, ""},
  };
  int x = 0;
  for (const Row& r : rows) {
    // x grows before it is used, so the rows stand at 40, 80, 120, 160, 200 and 240. The shrine,
    // fourth in the table, is at 160, and the brick check after the loop relies on that;
    // reordering the rows would break it.
    const Pos pos{x += 40, 0, 0};
    EXPECT_EQ(s.structures().call_struct(pos, r.style, "0"), true) << r.style;
    if (!r.name.empty()) {
      EXPECT_EQ(s.name_at(pos + r.cell), r.name) << r.style;
    }
  }
  // The brick may be any aged or egg variant, so just the part common to their names is looked
  // for, at the shrine's corner 6 nodes back in x and z.
  EXPECT_NE(s.name_at(Pos{160, 0, 0} - Pos{6, 0, 6}).find("stonebrick"), std::string::npos);
  EXPECT_EQ(s.structures().call_struct({0, 0, 0}, "castle"), std::nullopt);
}

TEST(Placing, UnforcedPlacementsReplaceOnlyAir) {
  StructuresServer s;
  s.world().emerge_area({-8, -8, -8}, {8, 20, 8});
  // A dirt column crosses the spike's box: it has to survive, while the ice one node beside it
  // proves that the spike was placed.
  for (int y = 0; y < 16; ++y) s.world().set_node({2, y, 2}, Node{"default:dirt"});
  EXPECT_EQ(s.structures().generate_ice_spike_large({0, 0, 0}), true);
  EXPECT_EQ(s.name_at({2, 0, 2}), "default:dirt");
  EXPECT_EQ(s.name_at({2, 0, 1}), "default:ice");
  // Forced ones replace everything in their box.
  EXPECT_EQ(s.structures().generate_desert_well({0, 2, 0}), true);
  // The well puts its water 1 below the position handed in, 2 - 1 = 1, a cell the dirt column
  // filled until now.
  EXPECT_EQ(s.name_at({2, 1, 2}), "default:water_source");
}

TEST(Placing, BouldersAndFossilsUseTheirFiles) {
  StructuresServer s;
  // Boulders run along z 0 and fossils along z 40, so the two searches below cover separate
  // strips. One matching node anywhere in a strip is enough.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.structures().generate_boulder({i * 20, 0, 0}), true);
    EXPECT_EQ(s.structures().generate_fossil({i * 20, 0, 40}), true);
  }
  EXPECT_FALSE(s.world().find_nodes_in_area({-5, -5, -5}, {160, 10, 10}, {"default:cobble"}).positions.empty());
  EXPECT_FALSE(
      s.world().find_nodes_in_area({-5, -5, 35}, {160, 10, 60}, {"default:coral_skeleton"}).positions.empty());
}

TEST(GetStruct, ReadsPlainFileNamesOnly) {
  StructuresServer s;
  const auto bytes = s.structures().get_struct("vkt_structures_desert_well.mts");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->front(), '{');
  // The last name holds a zero byte after the 30 characters of a real file name. Its length of 32
  // is given because the string would otherwise end at that byte and become the valid name.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../vkt_structures.cpp", "sub/file.mts", "a\\b", "missing.mts",
                                std::string("vkt_structures_desert_well.mts\0x", 32)}) {
    s.ts.log.lines.clear();
    EXPECT_EQ(s.structures().get_struct(bad), std::nullopt) << bad;
    EXPECT_TRUE(s.ts.log.contains("[vkt_structures] Could not open this struct: ")) << bad;
  }
}

TEST(Registry, TypesReadEmptyAndCopiesLeaveItAlone) {
  StructuresServer s;
  EXPECT_TRUE(s.structures().get_registered_structures("stronghold").empty());
  auto list = std::make_shared<StructureList>(StructureList{{{1, 2, 3}, false}});
  s.structures().register_structures("stronghold", list);
  StructureList copy = s.structures().get_registered_structures("stronghold");
  ASSERT_EQ(copy.size(), 1u);
  copy[0].pos = {9, 9, 9};
  EXPECT_EQ(s.structures().get_registered_structures("stronghold")[0].pos, (Pos{1, 2, 3}));
  list->push_back({{4, 5, 6}, true}); // the list itself was stored
  EXPECT_EQ(s.structures().get_registered_structures("stronghold").size(), 2u);

  Json answer = s.ts.cmd("structures village 1,2,3 -4,5,6");
  EXPECT_EQ(answer["entries"].size(), 2u) << answer.dump();
  // Without positions the verb just reads, so the two entries stored by the earlier call are still
  // there, in order.
  EXPECT_EQ(s.ts.cmd("structures village")["entries"][1]["pos"], Json::array({-4, 5, 6}));
  EXPECT_EQ(s.ts.cmd("structures other")["entries"].size(), 0u);
  EXPECT_EQ(s.ts.cmd("structures village 1,2")["ok"], false);
}

TEST(ConsoleVerb, RefusesBadInput) {
  StructuresServer s;
  // These lines lack an operation, name an unknown one, give two coordinates, ask for a 45 degree
  // turn, or use the chat command's name as an operation.
  for (const char* line : {"structure", "structure generate_castle 0,0,0", "structure generate_village 0,0",
                           "structure generate_witch_hut 0,0,0 45", "structure spawnstruct 0,0,0"})
    EXPECT_EQ(s.ts.cmd(line)["ok"], false) << line;
  Json answer = s.ts.cmd("structure generate_witch_hut 0,0,0 90");
  EXPECT_EQ(answer["result"], true);
  EXPECT_EQ(answer["rotation"], "90");
  EXPECT_TRUE(s.ts.log.contains("[MOD] vkt_structures loaded in "));
  const std::string help = s.ts.cmd("help").dump();
  EXPECT_NE(help.find("structure OPERATION X,Y,Z [ROTATION]"), std::string::npos);
  EXPECT_NE(help.find("structures TYPE [X,Y,Z ...]"), std::string::npos);
}

} // namespace
