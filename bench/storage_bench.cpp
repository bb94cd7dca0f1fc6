// Save rounds and loads of the map database: 1000 changed blocks of a few
// node names with some metadata, written to a file in one round, and read back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/storage/sqlite_block_store.h"

namespace vk {

namespace {

// Measures whole batches of blocks going into an SQLite file and coming back out. Each benchmark
// builds a Fixture, which registers the node names and then makes the blocks in memory, and opens
// a database in the fixture's temporary folder. The fixture must be declared before the database:
// locals are destroyed in reverse, so the file is closed before its folder is deleted.
constexpr int kBlocks = 1000;

struct Fixture {
  std::string dir;
  ItemRegistry items;
  Log log;
  std::vector<MapBlock> blocks;

  Fixture() {
    // mkdtemp overwrites the six X in place, so it needs a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "voxelkit-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    log.set_stderr(false);
    for (const char* name : {"t:stone", "t:dirt", "t:grass", "t:water", "t:ore", "t:chest", "t:furnace"}) {
      ItemDef d;
      d.name = name;
      d.type = ItemType::node;
      items.register_item(d);
    }
    // Every i gets its own position in a cube of 10 x 10 x 10 blocks: 437 becomes (7, -1, 3).
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(make_block({i % 10, i / 100 - 5, (i / 10) % 10}, i));
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  // Terrain layers with ore and water pockets, light in param1, a chest and a
  // furnace with inventories, a timer and an object now and then.
  MapBlock make_block(Pos pos, int seed) {
    MapBlock b(pos);
    content_t stone = items.content_id("t:stone"), dirt = items.content_id("t:dirt"),
              grass = items.content_id("t:grass"), water = items.content_id("t:water"),
              ore = items.content_id("t:ore");
    for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
      Pos p = local_pos(uint16_t(i));
      // Ground height is 8 to 11. At 11, stone fills y 0 to 7, dirt 8 to 10 and grass 11.
      int ground = 8 + (p.x * 3 + p.z * 5 + seed) % 4;
      content_t c = p.y < ground - 3 ? stone : p.y < ground ? dirt : p.y == ground ? grass : CONTENT_AIR;
      // The product wraps as unsigned arithmetic, scattering ore without a random generator, so
      // the blocks are the same in every run.
      if (c == stone && (i * 2654435761u + seed) % 97 == 0) c = ore;
      if (c == CONTENT_AIR && p.y == ground + 1 && (p.x + seed) % 7 == 0) c = water;
      b.content[i] = c;
      b.param1[i] = c == CONTENT_AIR ? 15 : 0;
      b.param2[i] = c == water ? 7 : 0;
    }
    for (const char* name : {"t:chest", "t:furnace"}) {
      uint16_t at = local_index({seed % 16, 12, (seed / 16) % 16 + (name[2] == 'f')});
      b.content[at] = items.content_id(name);
      NodeMeta& m = b.meta[at];
      m.set_string("infotext", "Storage");
      m.set_string("owner", "sam");
      m.set_int("fuel_time", seed);
      InventoryList& main = m.inventory().set_size("main", 32);
      main.set_width(8);
      // Fills slots 0, 3, up to 30 with 1, 4, up to 31 stone; the other 21 of the 32 slots stay
      // empty.
      for (int s = 0; s < 32; s += 3) main.set(s, ItemStack("t:stone", 1 + s));
      b.timers[at] = {1.0, 0.25};
    }
    if (seed % 4 == 0) b.objects.push_back({"t:item", {1.5, 9, 2.5}, 0, 1, "{\"itemstring\":\"t:dirt 4\"}"});
    return b;
  }
};

// The pointers lead into the given vector, so it must outlive them and not grow meanwhile.
std::vector<const MapBlock*> all(const std::vector<MapBlock>& blocks) {
  std::vector<const MapBlock*> out;
  for (const auto& b : blocks) out.push_back(&b);
  return out;
}

void BM_SaveRoundOf1000Blocks(benchmark::State& state) {
  Fixture f;
  Database db(f.dir + "/map.sqlite");
  SqliteBlockStore store(db, f.items, f.log);
  auto round = all(f.blocks);
  // The same round is saved again in each iteration, so only the first one meets an empty
  // database.
  for (auto _ : state)
    if (!store.save(round)) state.SkipWithError("save failed");
  Statement size(db.handle(), "SELECT AVG(LENGTH(data)) FROM blocks");
  size.step();
  state.counters["stored_bytes_per_block"] = double(size.column_int(0));
}

void BM_Load1000Blocks(benchmark::State& state) {
  Fixture f;
  Database db(f.dir + "/map.sqlite");
  SqliteBlockStore store(db, f.items, f.log);
  store.save(all(f.blocks));
  // One iteration loads all 1000 blocks, so the reported time is for the batch, not for one block.
  for (auto _ : state)
    for (const auto& b : f.blocks) {
      auto loaded = store.load(b.blockpos);
      if (!loaded) state.SkipWithError("block missing");
      benchmark::DoNotOptimize(loaded);
    }
}

} // namespace

BENCHMARK(BM_SaveRoundOf1000Blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load1000Blocks)->Unit(benchmark::kMillisecond);

} // namespace vk
