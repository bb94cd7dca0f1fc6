#include "engine/storage/block_codec.h"

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/storage/compress.h"
#include "sample_blocks.h"

using namespace vk;

namespace {

class BlockCodec : public ::testing::Test {
protected:
  void SetUp() override { test::register_nodes(items, {"t:stone", "t:chest"}); }

  DecodedBlock round_trip(const MapBlock& b, ItemRegistry& into) {
    return decode_block(encode_block(b, items, zstd), b.blockpos, into, zstd);
  }
  // The uncompressed body of a good blob, to damage it below the checksum.
  std::string body(const MapBlock& b) {
    return *zstd.decompress(encode_block(b, items, zstd), 1 << 26, nullptr);
  }

  ItemRegistry items;
  Compressor zstd;
};

void expect_same_block(const MapBlock& a, const MapBlock& b, const ItemRegistry& ra, const ItemRegistry& rb) {
  EXPECT_EQ(a.blockpos, b.blockpos);
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i)
    ASSERT_EQ(ra.node_name(a.content[i]), rb.node_name(b.content[i])) << "cell " << i;
  EXPECT_EQ(a.param1, b.param1);
  EXPECT_EQ(a.param2, b.param2);
  EXPECT_EQ(a.meta, b.meta);
  EXPECT_EQ(a.timers, b.timers);
  EXPECT_EQ(a.objects, b.objects);
  EXPECT_EQ(a.live_objects, b.live_objects);
  EXPECT_EQ(a.queued_liquid, b.queued_liquid);
  EXPECT_EQ(a.generated, b.generated);
  EXPECT_EQ(a.timestamp, b.timestamp);
}

} // namespace

TEST_F(BlockCodec, EveryPartSurvivesARoundTrip) {
  MapBlock b = test::sample_block(items, {-3, 7, 2000}, 9);
  b.generated = false;
  ItemStack odd("t:old", 3);
  odd.set_legacy_data("legacy text");
  b.meta[local_index({3, 8, 5})].inventory().list("main")->set(7, odd);
  // Smallest possible entries: counts checked against the bytes left must still admit them.
  b.meta[local_index({0, 15, 15})].inventory().set_size("empty", 40);
  for (int i = 0; i < 30; ++i) b.objects.push_back({"", {0, 0, 0}, 0, 0, ""});
  b.live_objects.push_back({"t:cart", {1.5, -2.25, 3}, 0.5, 7, "{\"speed\":1}"});
  b.queued_liquid = {{4095, 0, 7}, {12, 3, 2}}; // in queue order, not by cell
  DecodedBlock d = round_trip(b, items);
  ASSERT_TRUE(d.block) << d.error;
  expect_same_block(b, *d.block, items, items);
  // "0" is a stored value; an absent key stays absent.
  const NodeMeta& m = d.block->meta.at(local_index({3, 8, 5}));
  EXPECT_TRUE(m.contains("count"));
  EXPECT_EQ(m.get_string("count"), "0");
  EXPECT_FALSE(m.contains("owner"));
}

TEST_F(BlockCodec, NamesSurviveAnotherRunsContentNumbers) {
  // The next run registers the nodes in another order and lacks "t:chest".
  MapBlock b = test::sample_block(items, {0, 0, 0});
  ItemRegistry next;
  test::register_nodes(next, {"t:other", "t:stone"});
  DecodedBlock d = round_trip(b, next);
  ASSERT_TRUE(d.block) << d.error;
  expect_same_block(b, *d.block, items, next);

  content_t held = d.block->content[local_index({3, 8, 5})];
  EXPECT_TRUE(next.node_def(held).placeholder);
  EXPECT_EQ(next.node_name(held), "t:chest");
  EXPECT_EQ(next.find("t:chest"), nullptr); // no item for gameplay lookups

  // Saved again by the next run and read by a third: the name is unchanged.
  std::string again = encode_block(*d.block, next, zstd);
  ItemRegistry third;
  test::register_nodes(third, {"t:chest"});
  DecodedBlock d3 = decode_block(again, b.blockpos, third, zstd);
  ASSERT_TRUE(d3.block) << d3.error;
  EXPECT_EQ(third.node_name(d3.block->content[local_index({3, 8, 5})]), "t:chest");
  EXPECT_FALSE(third.node_def(d3.block->content[local_index({3, 8, 5})]).placeholder);
}

TEST_F(BlockCodec, NameRegisteredAfterItsPlaceholderKeepsTheContentNumber) {
  content_t id = items.content_id_for_stored("t:late");
  EXPECT_EQ(items.content_id_for_stored("t:late"), id);
  EXPECT_EQ(items.content_id("t:late"), id);
  test::register_nodes(items, {"t:late"});
  EXPECT_EQ(items.content_id("t:late"), id);
  EXPECT_FALSE(items.node_def(id).placeholder);
  EXPECT_NE(items.find("t:late"), nullptr);
}

TEST_F(BlockCodec, ManyDistinctNamesUseWideCells) {
  MapBlock b({1, 1, 1});
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) b.content[i] = items.content_id_for_stored("t:n" + std::to_string(i % 300));
  DecodedBlock d = round_trip(b, items);
  ASSERT_TRUE(d.block) << d.error;
  EXPECT_EQ(d.block->content, b.content);
}

TEST_F(BlockCodec, RefusesBlobsThatAreNotSoundBlocks) {
  MapBlock b = test::sample_block(items, {1, 2, 3});
  b.live_objects.push_back({"t:cart", {16, 33, 48}, 0, 1, "state"});
  std::string good = encode_block(b, items, zstd);
  std::string raw = body(b);
  std::string wrong_version = raw;
  wrong_version[0] = 99;
  struct Case {
    const char* what;
    std::string blob;
    Pos pos;
    const char* reason;
  } cases[] = {
      {"empty", "", {1, 2, 3}, "not a zstd frame"},
      {"not zstd", "hello world, not a block", {1, 2, 3}, "not a zstd frame"},
      {"truncated frame", good.substr(0, good.size() / 2), {1, 2, 3}, "truncated"},
      {"extra bytes", good + "x", {1, 2, 3}, "extra bytes"},
      {"other position", good, {1, 2, 4}, "stored under another position"},
      {"version", zstd.compress(wrong_version), {1, 2, 3}, "version 99"},
      {"truncated body", zstd.compress(raw.substr(0, raw.size() - 7)), {1, 2, 3}, "truncated at object state"},
      {"truncated queue", zstd.compress(raw.substr(0, raw.size() - 3)), {1, 2, 3}, "truncated at queued liquid cells"},
      {"trailing body", zstd.compress(raw + "zz"), {1, 2, 3}, "bytes after the block data"},
  };
  for (const auto& c : cases) {
    DecodedBlock d = decode_block(c.blob, c.pos, items, zstd);
    EXPECT_FALSE(d.block) << c.what;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.what << ": " << d.error;
  }
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  EXPECT_FALSE(decode_block(flipped, {1, 2, 3}, items, zstd).block); // caught by the frame checksum
}

TEST_F(BlockCodec, BlocksOfEarlierVersionsLoadWithoutTheListsAddedSince) {
  // Earlier bodies are the current one without the lists added since: the
  // live objects (version 2) and the queued liquid cells (version 3).
  MapBlock b = test::sample_block(items, {4, 0, -4});
  b.objects.push_back({"t:cart", {70, 1, -60}, 1, 3, "stored"});
  std::string raw = body(b);
  ASSERT_EQ(raw.substr(raw.size() - 8), std::string(8, '\0'));
  for (auto [version, cut_bytes] : {std::pair{1, 8}, std::pair{2, 4}}) {
    std::string old = raw.substr(0, raw.size() - size_t(cut_bytes));
    old[0] = char(version);
    DecodedBlock d = decode_block(zstd.compress(old), b.blockpos, items, zstd);
    ASSERT_TRUE(d.block) << "version " << version << ": " << d.error;
    expect_same_block(b, *d.block, items, items);
  }
  // A current body cut before one of its lists is damaged, not old.
  for (auto [cut_bytes, list] : {std::pair{8, "live objects"}, std::pair{4, "queued liquid cells"}}) {
    DecodedBlock cut = decode_block(zstd.compress(raw.substr(0, raw.size() - size_t(cut_bytes))), b.blockpos, items, zstd);
    EXPECT_FALSE(cut.block);
    EXPECT_NE(cut.error.find(list), std::string::npos) << cut.error;
  }
  // A queued cell outside the block or waiting a negative number of passes is refused.
  for (QueuedLiquid bad : {QueuedLiquid{4096, 0, 0}, QueuedLiquid{1, -1, 0}}) {
    MapBlock q = b;
    q.queued_liquid = {bad};
    EXPECT_FALSE(round_trip(q, items).block);
  }
}

TEST_F(BlockCodec, HostileBodiesNeverCrashOrRegisterNames) {
  // Every truncation and many bit flips of a sound body: decoding answers a
  // block or a reason, reads nothing out of bounds (run under sanitizers to
  // see), and adds no placeholder names from a refused blob.
  MapBlock b = test::sample_block(items, {5, -5, 5});
  b.content[0] = items.content_id_for_stored("t:gone");
  std::string raw = body(b);
  ItemRegistry fresh;
  size_t refused = 0;
  auto check = [&](const std::string& mutated) {
    size_t before = fresh.content_count();
    DecodedBlock d = decode_block(zstd.compress(mutated), b.blockpos, fresh, zstd);
    if (!d.block) {
      ++refused;
      EXPECT_FALSE(d.error.empty());
      EXPECT_EQ(fresh.content_count(), before);
    }
  };
  for (size_t n = 0; n < raw.size(); n += 1 + n / 16) check(raw.substr(0, n));
  uint64_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string mutated = raw;
    size_t at = size_t(state >> 33) % mutated.size();
    mutated[at] = char(mutated[at] ^ (1 << ((state >> 20) % 8)));
    check(mutated);
  }
  EXPECT_GT(refused, 0u);
}

TEST_F(BlockCodec, HugeCountsAreRefusedBeforeAllocating) {
  MapBlock b({0, 0, 0});
  std::string raw = body(b);
  // The metadata count follows the fixed part; claim four billion entries.
  size_t meta_at = raw.size() - 20;
  for (int i = 0; i < 4; ++i) raw[meta_at + i] = char(0xFF);
  DecodedBlock d = decode_block(zstd.compress(raw), b.blockpos, items, zstd);
  ASSERT_FALSE(d.block);
  EXPECT_NE(d.error.find("count of metadata too large"), std::string::npos) << d.error;
}
