// The boxes of turned, wall-mounted, leveled and connected nodes, against
// boxes worked out by hand.
#include <gtest/gtest.h>

#include <map>

#include "engine/content/node_boxes.h"

using namespace vk;

namespace {

// A few cells of nodes; every other cell is air.
struct Cells : NodeReader {
  ItemDef air;
  std::map<Pos, PlacedNode> cells;
  Cells() {
    air.name = "air";
    air.walkable = false;
  }
  PlacedNode node_at(const Pos& p) const override {
    auto it = cells.find(p);
    return it == cells.end() ? PlacedNode{&air, 0} : it->second;
  }
};

ItemDef node(const std::string& name, ParamType2 kind = ParamType2::none) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.drawtype = DrawType::nodebox;
  d.paramtype2 = kind;
  return d;
}

std::vector<Box> boxes_of(const Cells& cells, const Pos& p, BoxUse use = BoxUse::collision) {
  std::vector<Box> out;
  node_boxes(cells, p, cells.node_at(p), use, out);
  return out;
}

std::vector<Box> boxes_of(const ItemDef& def, uint8_t param2, BoxUse use = BoxUse::collision) {
  Cells cells;
  cells.cells[{0, 0, 0}] = {&def, param2};
  return boxes_of(cells, {0, 0, 0}, use);
}

void expect_boxes(const std::vector<Box>& got, const std::vector<Box>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-12) << what << " box " << i << " edge " << k;
}

// The three ranges of the drawn box and their mirror images.
struct Range {
  double lo, hi;
  Range operator-() const { return {-hi, -lo}; }
};
const Range X{0.1, 0.2}, Y{0.25, 0.5}, Z{-0.4, 0.0};
Box box(Range x, Range y, Range z) { return {x.lo, y.lo, z.lo, x.hi, y.hi, z.hi}; }

} // namespace

TEST(NodeBoxes, EveryFacingTurnsAnAsymmetricBox) {
  // Per facing: where the drawn x, y and z ranges land. Facings 0-3 turn
  // about +y (the back goes +z, +x, -z, -x), 4-7 have the top at +z, 8-11
  // at -z, 12-15 at +x, 16-19 at -x and 20-23 at -y (upside down).
  const Box want[24] = {
      box(X, Y, Z),   box(Z, Y, -X),   box(-X, Y, -Z),   box(-Z, Y, X),
      box(X, -Z, Y),  box(Z, X, Y),    box(-X, Z, Y),    box(-Z, -X, Y),
      box(X, Z, -Y),  box(Z, -X, -Y),  box(-X, -Z, -Y),  box(-Z, X, -Y),
      box(Y, -X, Z),  box(Y, -Z, -X),  box(Y, X, -Z),    box(Y, Z, X),
      box(-Y, X, Z),  box(-Y, Z, -X),  box(-Y, -X, -Z),  box(-Y, -Z, X),
      box(-X, -Y, Z), box(-Z, -Y, -X), box(X, -Y, -Z),   box(Z, -Y, X),
  };
  ItemDef d = node("t:wedge", ParamType2::facedir);
  d.node_box.type = "fixed";
  d.node_box.fixed = {{X.hi, Y.lo, Z.hi, X.lo, Y.hi, Z.lo}}; // corners given in any order
  ItemDef coloured = d;
  coloured.paramtype2 = ParamType2::colorfacedir;
  ItemDef four = d;
  four.paramtype2 = ParamType2::fourdir;
  for (uint8_t f = 0; f < 24; ++f) {
    expect_boxes(boxes_of(d, f), {want[f]}, "facedir " + std::to_string(f));
    expect_boxes(boxes_of(coloured, uint8_t(f | 0xE0)), {want[f]}, "colorfacedir " + std::to_string(f));
  }
  for (uint8_t f = 0; f < 4; ++f) {
    expect_boxes(boxes_of(four, f), {want[f]}, "4dir " + std::to_string(f));
    four.paramtype2 = ParamType2::colorfourdir;
    expect_boxes(boxes_of(four, uint8_t(f | 0xFC)), {want[f]}, "color4dir " + std::to_string(f));
    four.paramtype2 = ParamType2::fourdir;
  }
  // Without a turning parameter type the box stays as drawn.
  ItemDef plain = d;
  plain.paramtype2 = ParamType2::none;
  expect_boxes(boxes_of(plain, 20), {want[0]}, "no facing");
}

TEST(NodeBoxes, OwnCollisionAndSelectionBoxesTurnAndNonWalkableNodesHaveNoCollision) {
  ItemDef door = node("t:door", ParamType2::facedir);
  door.drawtype = DrawType::mesh;
  door.collision_box.type = door.selection_box.type = "fixed";
  door.collision_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 1.5, -0.375}};
  door.selection_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}};
  expect_boxes(boxes_of(door, 1), {{-0.5, -0.5, -0.5, -0.375, 1.5, 0.5}}, "collision turned to -x");
  expect_boxes(boxes_of(door, 1, BoxUse::selection), {{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}}, "selection");
  // A mesh has no node box to fall back on: the whole cell.
  ItemDef mesh = door;
  mesh.collision_box = NodeBox{};
  expect_boxes(boxes_of(mesh, 1), {{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}}, "whole cell");
  door.walkable = false;
  EXPECT_TRUE(boxes_of(door, 1).empty());
  EXPECT_EQ(boxes_of(door, 1, BoxUse::selection).size(), 1u);

  Cells unloaded;
  std::vector<Box> out;
  node_boxes(unloaded, {0, 0, 0}, PlacedNode{}, BoxUse::collision, out);
  expect_boxes(out, {{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}}, "unloaded cell");
  out.clear();
  node_boxes(unloaded, {0, 0, 0}, PlacedNode{}, BoxUse::selection, out);
  EXPECT_TRUE(out.empty());
}

TEST(NodeBoxes, WallMountedBoxesOnEachOfTheSixWalls) {
  ItemDef sign = node("t:sign", ParamType2::wallmounted);
  sign.node_box.type = "wallmounted";
  sign.node_box.wall_top = {{-0.3, 0.4, -0.2, 0.3, 0.5, 0.1}};
  sign.node_box.wall_bottom = {{-0.3, -0.5, -0.2, 0.3, -0.4, 0.1}};
  sign.node_box.wall_side = {{-0.5, -0.3, -0.2, -0.4, 0.1, 0.4}}; // against the -x wall
  const Box want[6] = {
      {-0.3, 0.4, -0.2, 0.3, 0.5, 0.1},   // 0: ceiling
      {-0.3, -0.5, -0.2, 0.3, -0.4, 0.1}, // 1: floor
      {0.4, -0.3, -0.4, 0.5, 0.1, 0.2},   // 2: +x wall
      {-0.5, -0.3, -0.2, -0.4, 0.1, 0.4}, // 3: -x wall, as drawn
      {-0.2, -0.3, 0.4, 0.4, 0.1, 0.5},   // 4: +z wall
      {-0.4, -0.3, -0.5, 0.2, 0.1, -0.4}, // 5: -z wall
  };
  ItemDef coloured = sign;
  coloured.paramtype2 = ParamType2::colorwallmounted;
  for (uint8_t w = 0; w < 6; ++w) {
    expect_boxes(boxes_of(sign, w), {want[w]}, "wallmounted " + std::to_string(w));
    expect_boxes(boxes_of(coloured, uint8_t(w | 0xA8)), {want[w]}, "colorwallmounted " + std::to_string(w));
  }
  expect_boxes(boxes_of(sign, 6), {want[1]}, "past the six walls: the floor");
}

TEST(NodeBoxes, LeveledBoxesReachTheNodesLevel) {
  ItemDef layer = node("t:layer", ParamType2::leveled);
  layer.leveled = 8;
  layer.node_box.type = "leveled";
  layer.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}};
  expect_boxes(boxes_of(layer, 16), {{-0.5, -0.5, -0.5, 0.5, -0.25, 0.5}}, "level 16");
  expect_boxes(boxes_of(layer, 48), {{-0.5, -0.5, -0.5, 0.5, 0.25, 0.5}}, "level 48");
  expect_boxes(boxes_of(layer, 0), {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}}, "no level in param2: the definition's");
  layer.paramtype2 = ParamType2::none;
  expect_boxes(boxes_of(layer, 48), {{-0.5, -0.5, -0.5, 0.5, -0.375, 0.5}}, "param2 not a level");
}

namespace {

constexpr double t = 1.0 / 32;
const Box kPost{-t, -0.5, -t, t, 0.5, t};
const Box kFront{-t, -0.5, -0.5, t, 0.5, -t}, kLeft{-0.5, -0.5, -t, -t, 0.5, t};
const Box kBack{-t, -0.5, t, t, 0.5, 0.5}, kRight{t, -0.5, -t, 0.5, 0.5, t};

struct Connected : ::testing::Test {
  Cells cells;
  ItemDef pane = node("t:pane"), wall = node("t:wall"), stone = node("t:stone"), flat = node("t:flat", ParamType2::facedir);
  Connected() {
    pane.node_box.type = "connected";
    pane.node_box.fixed = {kPost};
    pane.node_box.connected = {{"connect_front", {kFront}}, {"connect_left", {kLeft}},
                               {"connect_back", {kBack}}, {"connect_right", {kRight}}};
    pane.connects_to = {"group:pane", "t:stone"};
    pane.groups = {{"pane", 1}};
    wall.node_box.type = "connected";
    wall.node_box.fixed = {{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25}};
    wall.node_box.connected = {{"connect_front", {{-0.1875, -0.5, -0.5, 0.1875, 0.375, -0.25}}},
                               {"connect_back", {{-0.1875, -0.5, 0.25, 0.1875, 0.375, 0.5}}},
                               {"connect_left", {{-0.5, -0.5, -0.1875, -0.25, 0.375, 0.1875}}},
                               {"connect_right", {{0.25, -0.5, -0.1875, 0.5, 0.375, 0.1875}}}};
    wall.connects_to = {"group:wall", "group:stone"};
    wall.groups = {{"wall", 1}, {"stone", 2}};
    stone.groups = {{"stone", 1}};
    flat.groups = {{"pane", 1}};
    flat.connect_sides = {"left", "right"};
    flat.node_box.type = "fixed";
    flat.node_box.fixed = {{-0.5, -0.5, -t, 0.5, 0.5, t}};
  }
  void put(const Pos& p, const ItemDef& d, uint8_t param2 = 0) { cells.cells[p] = {&d, param2}; }
};

} // namespace

TEST_F(Connected, APaneWithNoneOneTwoAndFourNeighbours) {
  const Pos c{0, 0, 0};
  put(c, pane);
  expect_boxes(boxes_of(cells, c), {kPost}, "alone");
  put({0, 0, -1}, stone); // a listed name
  expect_boxes(boxes_of(cells, c), {kPost, kFront}, "one");
  put({1, 0, 0}, pane); // a listed group
  expect_boxes(boxes_of(cells, c), {kPost, kFront, kRight}, "two");
  put({-1, 0, 0}, stone);
  put({0, 0, 1}, pane);
  put({0, 1, 0}, pane); // the pane has no boxes for its top
  expect_boxes(boxes_of(cells, c), {kPost, kFront, kLeft, kBack, kRight}, "four");
  put({0, 0, 1}, wall); // neither listed by name nor by group
  expect_boxes(boxes_of(cells, c), {kPost, kFront, kLeft, kRight}, "a wall is not listed");
}

TEST_F(Connected, AWallWithNoneOneTwoAndFourNeighbours) {
  const Pos c{5, 0, 5};
  put(c, wall);
  const Box post{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25};
  expect_boxes(boxes_of(cells, c), {post}, "alone");
  put({5, 0, 6}, wall);
  expect_boxes(boxes_of(cells, c), {post, {-0.1875, -0.5, 0.25, 0.1875, 0.375, 0.5}}, "one");
  put({5, 0, 4}, stone);
  expect_boxes(boxes_of(cells, c),
               {post, {-0.1875, -0.5, -0.5, 0.1875, 0.375, -0.25}, {-0.1875, -0.5, 0.25, 0.1875, 0.375, 0.5}},
               "two in a line");
  put({4, 0, 5}, wall);
  put({6, 0, 5}, stone);
  expect_boxes(boxes_of(cells, c),
               {post, {-0.1875, -0.5, -0.5, 0.1875, 0.375, -0.25}, {-0.5, -0.5, -0.1875, -0.25, 0.375, 0.1875},
                {-0.1875, -0.5, 0.25, 0.1875, 0.375, 0.5}, {0.25, -0.5, -0.1875, 0.5, 0.375, 0.1875}},
               "four");
}

TEST_F(Connected, ConnectSidesOfATurnedNeighbourDecide) {
  const Pos c{0, 0, 0};
  put(c, pane);
  // A flat pane joins at its left and right only: facing 0 puts them at -x
  // and +x, so one at +z shows its face and does not join.
  put({0, 0, 1}, flat, 0);
  expect_boxes(boxes_of(cells, c), {kPost}, "face towards the pane");
  put({0, 0, 1}, flat, 1); // turned: its right now looks to -z
  expect_boxes(boxes_of(cells, c), {kPost, kBack}, "side towards the pane");
  put({0, 0, 1}, flat, 3);
  expect_boxes(boxes_of(cells, c), {kPost, kBack}, "the other side");
  put({0, 0, 1}, flat, 20); // upside down: left and right swap places, still sideways
  expect_boxes(boxes_of(cells, c), {kPost}, "upside down");
}

TEST_F(Connected, DisconnectedBoxesWhereNoSideOrNoHorizontalSideJoins) {
  ItemDef post = node("t:post");
  post.node_box.type = "connected";
  post.node_box.fixed = {kPost};
  const Box lone{-0.2, -0.5, -0.2, 0.2, -0.3, 0.2}, no_sides{-0.1, 0.3, -0.1, 0.1, 0.5, 0.1};
  const Box cap{-0.1, 0.45, -0.1, 0.1, 0.5, 0.1};
  post.node_box.connected = {{"connect_left", {kLeft}},
                             {"disconnected", {lone}},
                             {"disconnected_sides", {no_sides}},
                             {"disconnected_top", {cap}}};
  post.connects_to = {"t:stone"};
  const Pos c{0, 0, 0};
  put(c, post);
  expect_boxes(boxes_of(cells, c), {kPost, cap, lone, no_sides}, "alone");
  put({0, 1, 0}, stone);
  expect_boxes(boxes_of(cells, c), {kPost, no_sides}, "joined above only");
  put({-1, 0, 0}, stone);
  expect_boxes(boxes_of(cells, c), {kPost, kLeft}, "joined above and at a side");
  cells.cells.erase({0, 1, 0});
  expect_boxes(boxes_of(cells, c), {kPost, cap, kLeft}, "joined at a side");
}

TEST_F(Connected, AShapeChangedAfterItsFirstReadAndCopiesOfItReadTheirOwnBoxes) {
  const Pos c{0, 0, 0}, other{10, 0, 0};
  put(c, pane);
  put({-1, 0, 0}, stone);
  put({0, 1, 0}, stone);
  put({9, 0, 0}, stone);
  expect_boxes(boxes_of(cells, c), {kPost, kLeft}, "first read");
  const ItemDef copy = pane;
  put(other, copy);
  pane.node_box.connected["connect_left"] = {kBack}; // new boxes under a name
  expect_boxes(boxes_of(cells, c), {kPost, kBack}, "boxes replaced");
  const Box up{-t, t, -t, t, 0.5, t};
  pane.node_box.connected.erase("connect_left");
  pane.node_box.connected["connect_top"] = {up}; // a name gone, another one new
  expect_boxes(boxes_of(cells, c), {kPost, up}, "names changed");
  pane.node_box.connected = {{"connect_left", {kRight}}}; // all entries new
  expect_boxes(boxes_of(cells, c), {kPost, kRight}, "entries replaced");
  expect_boxes(boxes_of(cells, other), {kPost, kLeft}, "the copy keeps its own");
  ItemDef assigned = copy;
  expect_boxes(boxes_of(assigned, 0), {kPost}, "a copy alone");
  assigned.node_box = pane.node_box;
  put(other, assigned);
  expect_boxes(boxes_of(cells, other), {kPost, kRight}, "assigned the changed shape");
}

// Reads under a scope keep what they matched; they must answer as reads
// without one, also past the few shapes and pairs a scope holds, and a new
// scope sees what changed before it.
TEST_F(Connected, ReadsUnderAnUnchangedDefinitionsScopeAnswerAsReadsWithoutOne) {
  // Twenty kinds of post, each joining the next kind by name and the kind
  // after it by group, in two rows: each post joins the one at +x by name
  // and the one at +z by group. More shapes and pairs than a scope holds.
  constexpr int kKinds = 20;
  std::vector<ItemDef> posts(kKinds);
  for (int k = 0; k < kKinds; ++k) {
    ItemDef& d = posts[size_t(k)] = node("t:post" + std::to_string(k));
    d.node_box = pane.node_box;
    d.groups = {{"kind" + std::to_string(k), 1}};
    d.connects_to = {"t:post" + std::to_string((k + 1) % kKinds), "group:kind" + std::to_string((k + 2) % kKinds)};
  }
  for (int x = 0; x < 200; ++x)
    for (int z = 0; z < 2; ++z) put({x, 0, z}, posts[size_t((x + 2 * z) % kKinds)]);
  std::vector<std::vector<Box>> without;
  for (int x = 0; x < 200; ++x) without.push_back(boxes_of(cells, {x, 0, 0}));
  expect_boxes(without[5], {kPost, kBack, kRight}, "joined by group at +z and by name at +x");
  {
    const UnchangedDefinitionsScope scope;
    const UnchangedDefinitionsScope nested;
    for (int x = 0; x < 200; ++x)
      expect_boxes(boxes_of(cells, {x, 0, 0}), without[size_t(x)], "cell " + std::to_string(x));
  }
  // Changed between scopes: every post now joins every other.
  for (ItemDef& d : posts) d.connects_to = {"group:kind0", "group:kind1", "group:kind2", "group:kind3", "group:kind4",
                                            "group:kind5", "group:kind6", "group:kind7", "group:kind8", "group:kind9",
                                            "group:kind10", "group:kind11", "group:kind12", "group:kind13",
                                            "group:kind14", "group:kind15", "group:kind16", "group:kind17",
                                            "group:kind18", "group:kind19"};
  // The last cells read before are the ones a stale scope would still hold.
  const UnchangedDefinitionsScope later;
  expect_boxes(boxes_of(cells, {198, 0, 0}), {kPost, kLeft, kBack, kRight}, "joined after the change");
}
