// One unreadable map block inside a generated chunk: it is set aside and
// generated alone, and the 124 stored blocks around it stay as they were.
#include <gtest/gtest.h>

#include <map>

#include "engine/map/map_block.h"
#include "engine/storage/sqlite_db.h"
#include "engine/storage/world_storage.h"
#include "support/test_server.h"

namespace vk {
namespace {

// Lies inside the -2..2 range on every axis, so stored blocks surround it on all sides.
const Pos kDamaged{1, 0, -1};

std::vector<Pos> chunk_blocks() {
  std::vector<Pos> out;
  for (int z = -2; z <= 2; ++z)
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) out.push_back({x, y, z});
  return out;
}

// The same cell in each block, away from its faces; for kDamaged the origin (16,0,-16) gives
// (23,7,-9).
Pos chest_of(const Pos& blockpos) { return block_origin(blockpos) + Pos{7, 7, 7}; }
// The % applies to 25 * (z + 2) before the sum, so the z part is 0, 25, 50, 15 or 40 and counts
// stay within 1 to 75. kDamaged gets 1 + 3 + 10 + 25 = 39. Counts can repeat, for example 16 at
// both (-2,1,-2) and (-2,-2,1), so built_by is what identifies a block.
int diamonds_for(const Pos& bp) { return 1 + (bp.x + 2) + 5 * (bp.y + 2) + 25 * (bp.z + 2) % 60; }

test::TestServerOptions world_in(const test::TempDir& dir) {
  return {.settings = {{"seed", "25"}}, .world_dir = dir.path()};
}

TEST(BadBlockInAChunk, IsGeneratedAloneAndTheStoredNeighboursStayAsSaved) {
  test::TempDir dir;
  std::map<Pos, std::vector<content_t>> saved;
  {
    test::TestServer s(world_in(dir));
    World& w = s.engine().world;
    for (const Pos& bp : chunk_blocks()) {
      ASSERT_TRUE(w.emerge_block(bp));
      Pos p = chest_of(bp);
      ASSERT_TRUE(w.set_node(p, Node{"default:chest"}));
      NodeMeta* meta = w.meta_for_write(p);
      ASSERT_TRUE(meta && meta->inventory().list("main"));
      meta->set_string("built_by", pos_to_string(bp));
      meta->inventory().list("main")->set(3, ItemStack("default:diamond", diamonds_for(bp)));
    }
    // A second pass, so the copies are taken after every emerge and chest placement, including
    // whatever a later one changed in an earlier block. They hold content numbers, not names, so
    // comparing them after a restart relies on the nodes getting the same numbers again.
    for (const Pos& bp : chunk_blocks()) {
      const MapBlock* b = w.loaded_block(bp);
      saved[bp] = std::vector<content_t>(b->content.begin(), b->content.end());
    }
    ASSERT_TRUE(s.engine().shutdown().ok());
  }
  std::string damaged_bytes;
  {
    Database db(dir.file("map.sqlite"));
    Statement read(db.handle(), "SELECT data FROM blocks WHERE pos = ?1");
    read.bind(1, hash_pos(kDamaged));
    ASSERT_TRUE(read.step());
    // Copied into a string because SQLite's blob memory is only valid until the statement is reset
    // or stepped again.
    damaged_bytes = std::string(read.column_blob(0));
    read.reset();
    // The first byte belongs to the zstd magic number, so the blob no longer starts a frame and
    // can't be decoded at all.
    damaged_bytes[0] = char(damaged_bytes[0] ^ 0x5A); // one flipped byte
    Statement write(db.handle(), "UPDATE blocks SET data = ?2 WHERE pos = ?1");
    write.bind(1, hash_pos(kDamaged)).bind_blob(2, damaged_bytes).run();
  }
  // Twice: the regenerated block is stored by the first start and read by the second.
  for (int start = 0; start < 2; ++start) {
    test::TestServer s(world_in(dir));
    World& w = s.engine().world;
    for (const Pos& bp : chunk_blocks()) ASSERT_TRUE(w.emerge_block(bp)) << pos_to_string(bp);
    for (const Pos& bp : chunk_blocks()) {
      if (bp == kDamaged) continue;
      const MapBlock* b = w.loaded_block(bp);
      EXPECT_TRUE(std::equal(b->content.begin(), b->content.end(), saved[bp].begin())) << pos_to_string(bp);
      const NodeMeta* meta = w.find_meta(chest_of(bp));
      ASSERT_TRUE(meta) << pos_to_string(bp);
      EXPECT_EQ(meta->get_string("built_by"), pos_to_string(bp));
      EXPECT_EQ(meta->inventory().list("main")->get(3), ItemStack("default:diamond", diamonds_for(bp)));
    }
    EXPECT_NE(w.get_node(chest_of(kDamaged)).name, "default:chest");
    EXPECT_FALSE(w.find_meta(chest_of(kDamaged)));
    // Still one entry on the second start: the regenerated block has taken over the damaged row,
    // so nothing more is set aside. The entry must hold the bytes exactly as they were damaged.
    auto bad = s.engine().storage().blocks().bad_blocks();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].blockpos, kDamaged);
    EXPECT_EQ(bad[0].data, damaged_bytes);
    if (start == 0) {
      EXPECT_TRUE(s.log.contains("Map block (1,0,-1) is missing inside a generated chunk"));
    }
    ASSERT_TRUE(s.engine().shutdown().ok());
  }
}

} // namespace
} // namespace vk
