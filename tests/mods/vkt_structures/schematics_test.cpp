// The schematic files: readable, every palette name a node of this game (or
// a stone-brick stair of the extended stairs module), no node that needs its
// construct except the igloo basement chest, and the igloo's hatch open.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/content/registry.h"
#include "engine/map/schematic.h"
#include "structures_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

const std::string kFolder = VOXELKIT_SOURCE_DIR "/mods/vkt_structures/schematics/";

Schematic load(const std::string& file) {
  std::string error;
  auto s = load_schematic_file(kFolder + file, &error);
  EXPECT_TRUE(s) << file << ": " << error;
  return s.value_or(Schematic{});
}

std::string name_at(const Schematic& s, const Pos& p) { return s.palette[s.cell(p.x, p.y, p.z).palette_index]; }

// Whether the node's construct writes metadata (an inventory, a form, a text)
// that the schematic placer, which runs no construct, would leave out.
bool construct_sets_up(StructuresServer& server, const std::string& name) {
  const Pos p{0, 0, 0};
  server.world().emerge_area(p, p);
  server.world().swap_node(p, Node{name});
  server.ts.def(name).on_construct(p);
  const bool set_up = server.world().find_meta(p) != nullptr;
  server.world().swap_node(p, Node{"air"});
  return set_up;
}

TEST(Schematics, FilesUseOnlyNodesOfThisGame) {
  StructuresServer server;
  const ItemRegistry& items = server.ts.api().items();
  std::set<std::string> later(kStandInStairs.begin(), kStandInStairs.begin() + 3);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    if (entry.path().extension() != ".mts") continue;
    ++files;
    const std::string file = entry.path().filename();
    const Schematic s = load(file);
    for (const std::string& name : s.palette) {
      if (later.count(name)) continue;
      const ItemDef* def = items.find(name);
      ASSERT_TRUE(def && def->type == ItemType::node) << file << ": " << name;
      if (name == "default:chest") {
        EXPECT_EQ(file, "vkt_structures_igloo_basement.mts");
      } else if (def->on_construct) {
        EXPECT_FALSE(construct_sets_up(server, name)) << file << ": " << name;
      }
    }
  }
  EXPECT_EQ(files, 20);
}

TEST(Schematics, IglooPartsMeetAtTheHatchAndChest) {
  const Schematic top = load("vkt_structures_igloo_top.mts");
  const Schematic basement = load("vkt_structures_igloo_basement.mts");
  EXPECT_EQ(top.size, (Pos{9, 5, 7}));
  EXPECT_EQ(basement.size.x, 9);
  EXPECT_EQ(basement.size.z, 7);
  EXPECT_EQ(name_at(top, {7, 0, 3}), "air");
  EXPECT_EQ(name_at(top, {7, 1, 3}), "air");
  EXPECT_EQ(name_at(basement, {5, 1, 5}), "default:chest");
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(name_at(basement, {7, y, 3}), "vkt_core:ladder") << y;
}

TEST(Schematics, SizesFitTheSearchBoxes) {
  const Schematic shrine = load("vkt_structures_end_portal_room_simple.mts");
  EXPECT_LE(shrine.size.x, 14);
  EXPECT_LE(shrine.size.y, 9);
  EXPECT_LE(shrine.size.z, 14);
  const Schematic temple = load("vkt_structures_desert_temple.mts");
  EXPECT_LE(std::max(temple.size.x, temple.size.z), 23);
  EXPECT_LE(temple.size.y, 25);
  EXPECT_GT(temple.size.y, 12) << "the temple rises above the position handed in";
}

} // namespace
