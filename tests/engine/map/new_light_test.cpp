// The light of a generated chunk is computed in bulk; it must be the light
// that lighting the same cells one by one through the world gives.
#include <chrono>
#include <thread>

#include "map_fixture.h"
#include "tests/engine/mapgen/terrain_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Stone below y = 0; a stone roof over part of the chunk above and lamps
// under it and in the open; leaves (passing light, dimming the sun) hanging
// from the roof and reaching out of every chunk into the blocks above and
// beside it.
struct RoofGenerator : ChunkGenerator {
  content_t stone, lamp, leaves;
  void generate(VoxelBuffer& buf, const Pos& nmin, const Pos& nmax, uint64_t) override {
    for (int z = nmin.z; z <= nmax.z; ++z)
      for (int y = nmin.y; y <= nmax.y; ++y)
        for (int x = nmin.x; x <= nmax.x; ++x) {
          content_t c = y < 0 ? stone : CONTENT_AIR;
          if (y >= 56 && y <= 57 && x >= -20 && x <= 20) c = stone;
          if (y >= 52 && y <= 55 && x >= -20 && x <= -10 && z % 3 == 0) c = leaves;
          buf.content[buf.area.index(x, y, z)] = c;
        }
    for (Pos p : {Pos{5, 50, 5}, Pos{-30, 3, 0}, Pos{40, 0, 8}})
      if (buf.area.contains(p) && p.y >= nmin.y && p.y <= nmax.y) buf.content[buf.area.index(p)] = lamp;
    for (int d = 1; d <= 3; ++d) {
      buf.content[buf.area.index(nmin.x + 10, nmax.y + d, nmin.z + 10)] = leaves;
      buf.content[buf.area.index(nmax.x + d, 5, nmin.z + 12)] = leaves;
      buf.content[buf.area.index(nmax.x + d, 50, nmin.z + 12)] = leaves;
    }
  }
};

struct RoofServer {
  TestServer server{TestServerOptions{.start = false}};
  World& world = server.engine().world;

  explicit RoofServer(bool with_generator) {
    ItemRegistry& items = server.engine().items;
    items.register_item(node_def("t:stone"));
    ItemDef lamp = clear_node("t:lamp");
    lamp.light_source = 12;
    items.register_item(lamp);
    ItemDef leaves = clear_node("t:leaves");
    leaves.sunlight_propagates = false;
    items.register_item(leaves);
    if (!with_generator) return;
    auto gen = std::make_unique<RoofGenerator>();
    gen->stone = items.content_id("t:stone"), gen->lamp = items.content_id("t:lamp");
    gen->leaves = items.content_id("t:leaves");
    world.set_chunk_generator(std::move(gen));
  }
};

struct Chunk {
  int x, y, z;
  Pos min() const { return {x * 80 - 32, y * 80 - 32, z * 80 - 32}; }
  Pos max() const { return min() + Pos{79, 79, 79}; }
};

// Writes the generated cells into the other world over blocks filled with
// stone (dark throughout), so that the cell-by-cell update lights them, and
// compares the light of every light-passing cell.
void expect_lit_as_cell_by_cell(World& generated, World& by_cells, const std::vector<Chunk>& chunks,
                                size_t* lit = nullptr, size_t* dimmed = nullptr) {
  const ItemRegistry& items = generated.items();
  for (const Chunk& c : chunks) by_cells.emerge_area(c.min(), c.max());
  ASSERT_EQ(generated.loaded_block_count(), by_cells.loaded_block_count());
  const content_t stone = by_cells.items().content_id("t:stone");
  for (const Chunk& c : chunks) {
    VoxelBuffer dark = generated.read_area(c.min(), c.max());
    std::fill(dark.content.begin(), dark.content.end(), stone);
    by_cells.write_area(dark);
  }
  for (const Chunk& c : chunks) by_cells.write_area(generated.read_area(c.min(), c.max()));
  for (const Chunk& c : chunks) {
    VoxelBuffer want = by_cells.read_area(c.min(), c.max());
    VoxelBuffer got = generated.read_area(c.min(), c.max());
    ASSERT_EQ(got.content, want.content);
    for (int z = c.min().z; z <= c.max().z; ++z)
      for (int y = c.min().y; y <= c.max().y; ++y)
        for (int x = c.min().x; x <= c.max().x; ++x) {
          size_t i = got.area.index(x, y, z);
          const ItemDef& d = items.node_def(got.content[i]);
          if (d.paramtype != ParamType::light) continue;
          uint8_t day = got.param1[i] & 15;
          if (lit) *lit += day > 0;
          if (dimmed) *dimmed += day > 0 && day < 14;
          ASSERT_EQ(int(got.param1[i]), int(want.param1[i])) << d.name << " at " << x << "," << y << "," << z;
        }
  }
}

} // namespace

TEST(NewLight, GeneratedChunksAreLitAsCellByCellUpdatesLightThem) {
  TerrainServer generated(1), by_cells(0);
  // Terrain with shade, water, caves and lava, chunk beside chunk and above and below.
  const std::vector<Chunk> order = {{0, 0, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {0, -1, 1}};
  for (const Chunk& c : order) generated.world.emerge_area(c.min(), c.min());
  ASSERT_EQ(generated.world.loaded_block_count(), order.size() * 125);
  size_t lit = 0, dimmed = 0;
  expect_lit_as_cell_by_cell(generated.world, by_cells.world, order, &lit, &dimmed);
  // The terrain holds open sky, shade and dim light, not only darkness.
  EXPECT_GT(lit, 100000u);
  EXPECT_GT(dimmed, 1000u);
}

TEST(NewLight, ChunksCoveringOpenSkyOrReachingIntoLitBlocksRelightThem) {
  RoofServer generated(true), by_cells(false);
  // The ground chunk first, lit as open sky; the roof chunk above takes the
  // sky away and the ground chunk beside grows leaves into both.
  const std::vector<Chunk> order = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (const Chunk& c : order) generated.world.emerge_area(c.min(), c.min());
  EXPECT_EQ(generated.world.get_node({58, 48, -22}).name, "t:leaves"); // grown up into a roof chunk
  EXPECT_EQ(generated.world.get_node({-32, 5, -20}).name, "t:leaves"); // and beside, into open air
  EXPECT_EQ(generated.world.get_node({-31, 50, -20}).name, "t:leaves"); // and into the shade
  expect_lit_as_cell_by_cell(generated.world, by_cells.world, order);
}

TEST(NewLight, ChunksUnderASkyShadedInPartOrWhollyAreLitAsCellByCell) {
  RoofServer generated(true), by_cells(false);
  // The roof chunk first: the ground chunk below it gets the sun in some
  // columns only; the chunk below the ground gets none.
  const std::vector<Chunk> order = {{0, 1, 0}, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  for (const Chunk& c : order) generated.world.emerge_area(c.min(), c.min());
  expect_lit_as_cell_by_cell(generated.world, by_cells.world, order);
}

namespace {

// Merges the chunk of `p` through the workers, as the server's steps do.
void merge_through_the_steps(World& world, const Pos& p) {
  world.request_chunk_of(node_to_block(p));
  for (int tries = 0; tries < 10000 && world.merge_ready_chunks(1).empty(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_NE(world.get_node(p).name, "ignore");
}

} // namespace

TEST(NewLight, TheSunUnderARoofMergedLaterGoesAShareEachStepAndWhollyBeforeAnyWrite) {
  const Pos under_roof{0, 47, 0}; // the ground chunk's top cell, under the roof chunk's stone
  const std::vector<Chunk> chunks = {{0, 0, 0}, {0, 1, 0}};
  {
    RoofServer generated(true), by_cells(false);
    generated.world.emerge_area(chunks[0].min(), chunks[0].min()); // lit as open sky
    merge_through_the_steps(generated.world, chunks[1].min());
    const size_t waiting = generated.world.shaded_cells_waiting();
    EXPECT_GT(waiting, 3 * World::shaded_cells_per_step); // the roof's 41 x 80 columns
    EXPECT_EQ(generated.world.get_light(under_roof, 0.5).value_or(-1), LIGHT_SUN);
    int steps = 0;
    for (; generated.world.shaded_cells_waiting() > 0; ++steps) {
      const size_t before = generated.world.shaded_cells_waiting();
      generated.world.merge_ready_chunks(1);
      EXPECT_EQ(before - generated.world.shaded_cells_waiting(), std::min(before, World::shaded_cells_per_step));
    }
    EXPECT_EQ(steps, int((waiting + World::shaded_cells_per_step - 1) / World::shaded_cells_per_step));
    EXPECT_LT(generated.world.get_light(under_roof, 0.5).value_or(-1), LIGHT_SUN);
    expect_lit_as_cell_by_cell(generated.world, by_cells.world, chunks);
  }
  // A save round, like an unload, first takes all the sun that waits: no
  // block is stored lit under a sky that a stored roof shades.
  for (bool unload : {false, true}) {
    SCOPED_TRACE(unload ? "unload" : "save round");
    RoofServer generated(true), by_cells(false);
    generated.world.emerge_area(chunks[0].min(), chunks[0].min());
    merge_through_the_steps(generated.world, chunks[1].min());
    ASSERT_GT(generated.world.shaded_cells_waiting(), 0u);
    if (unload)
      generated.world.unload_block(node_to_block(chunks[1].max()));
    else
      generated.world.save_changed_blocks(true);
    EXPECT_EQ(generated.world.shaded_cells_waiting(), 0u);
    EXPECT_LT(generated.world.get_light(under_roof, 0.5).value_or(-1), LIGHT_SUN);
  }
}

TEST(NewLight, APeriodicSaveRoundWaitsForTheSunUnderARoofToGoForAtMostTwoSeconds) {
  for (bool stepped : {true, false}) {
    SCOPED_TRACE(stepped ? "the steps take the sun away" : "nothing takes it away");
    RoofServer generated(true);
    generated.server.engine().settings.set("server_map_save_interval", "1");
    int rounds = 0;
    generated.server.engine().server.add_save_hook("counted", [&] { ++rounds; });
    generated.world.emerge_area(Chunk{0, 0, 0}.min(), Chunk{0, 0, 0}.min());
    merge_through_the_steps(generated.world, Chunk{0, 1, 0}.min());
    ASSERT_GT(generated.world.shaded_cells_waiting(), 0u);
    generated.server.step(1.5); // the round, due after 1 s, waits
    EXPECT_EQ(rounds, 0);
    if (stepped) {
      while (generated.world.shaded_cells_waiting() > 0) generated.world.merge_ready_chunks(1);
      generated.server.step(0.1);
      EXPECT_EQ(rounds, 1);
    } else {
      generated.server.step(1.4);
      EXPECT_EQ(rounds, 0);
      generated.server.step(0.2); // 3 s: it waits no longer, and takes the sun away first
      EXPECT_EQ(rounds, 1);
      EXPECT_EQ(generated.world.shaded_cells_waiting(), 0u);
    }
  }
}
