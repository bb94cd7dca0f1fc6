#include "engine/storage/block_codec.h"

#include <vector>

#include "engine/content/registry.h"
#include "engine/storage/byte_io.h"
#include "engine/storage/compress.h"

// Blob layout before compression (little-endian; str = u32 length + bytes):
//   u8 version, i32 x y z (block position), u8 flags (1: generated), f64 timestamp
//   u16 name count, str names...; u8 cell width (1 or 2), 4096 cells of that
//   width (name table indices), 4096 param1 bytes, 4096 param2 bytes
//   u32 metadata count, each: u16 cell, u32 field count, (str key, str value)...,
//     u32 list count, each: str name, i32 width, u32 size, stacks...
//     stack: str name, i32 count, u16 wear, u32 meta count, (str, str)..., str legacy data
//   u32 timer count, each: u16 cell, f64 timeout, f64 elapsed
//   u32 object count, each: str type, f64 x y z, f64 yaw, i32 hp, str state
//   u32 live object count, each as an object (version 2 on; version 1 blobs
//     end after the objects and load with no live objects)
//   u32 queued liquid count, each: u16 cell, i32 wait, u32 order in the queue
//     (version 3 on; older blobs load with no queued cells)
// Metadata and timer cells are in ascending order; nothing follows the last list.

namespace vk {

namespace {

// Far above any real block (nodes, metadata, inventories, objects), yet small
// enough that a hostile frame size cannot exhaust memory.
constexpr size_t MAX_BLOCK_BYTES = 64 * 1024 * 1024;

enum BlockFlags : uint8_t { flag_generated = 1 };

void write_stack(ByteWriter& w, const ItemStack& given) {
  static const ItemStack nothing;
  const ItemStack& stack = given.empty() ? nothing : given;
  w.str(stack.name());
  w.i32(stack.count());
  w.u16(uint16_t(stack.wear()));
  w.u32(uint32_t(stack.meta().size()));
  for (const auto& [k, v] : stack.meta()) {
    w.str(k);
    w.str(v);
  }
  w.str(stack.legacy_data());
}

ItemStack read_stack(ByteReader& r) {
  std::string name = r.str("item name");
  int32_t count = r.i32("item count");
  uint16_t wear = r.u16("item wear");
  uint32_t n = r.count("item metadata", 8);
  std::map<std::string, std::string> meta;
  for (uint32_t i = 0; i < n; ++i) {
    std::string k = r.str("item metadata key");
    std::string v = r.str("item metadata value");
    if (!meta.emplace(std::move(k), std::move(v)).second) ByteReader::fail("repeated item metadata key");
  }
  std::string legacy = r.str("item data");
  if (name.empty() != (count <= 0)) ByteReader::fail("item stack with name but no count, or count but no name");
  if (name.empty()) {
    if (!meta.empty() || !legacy.empty()) ByteReader::fail("empty item stack with data");
    return ItemStack();
  }
  ItemStack stack(std::move(name), count, wear);
  stack.meta() = std::move(meta);
  stack.set_legacy_data(std::move(legacy));
  return stack;
}

void write_meta(ByteWriter& w, const NodeMeta& meta) {
  w.u32(uint32_t(meta.fields().size()));
  for (const auto& [k, v] : meta.fields()) {
    w.str(k);
    w.str(v);
  }
  const auto& lists = meta.inventory().lists();
  w.u32(uint32_t(lists.size()));
  for (const auto& [name, list] : lists) {
    w.str(name);
    w.i32(list.width());
    w.u32(uint32_t(list.size()));
    for (const auto& stack : list.stacks()) write_stack(w, stack);
  }
}

NodeMeta read_meta(ByteReader& r) {
  NodeMeta meta;
  uint32_t fields = r.count("metadata fields", 8);
  for (uint32_t i = 0; i < fields; ++i) {
    std::string k = r.str("metadata key");
    std::string v = r.str("metadata value");
    if (meta.contains(k)) ByteReader::fail("repeated metadata key \"" + k + "\"");
    meta.set_string(k, v); // "" reads as absent, as it did before saving
  }
  uint32_t lists = r.count("inventory lists", 12);
  for (uint32_t i = 0; i < lists; ++i) {
    std::string name = r.str("inventory list name");
    int32_t width = r.i32("inventory list width");
    uint32_t size = r.count("inventory list size", 18);
    if (meta.inventory().has_list(name)) ByteReader::fail("repeated inventory list \"" + name + "\"");
    InventoryList list;
    list.set_width(width);
    list.stacks().reserve(size);
    for (uint32_t s = 0; s < size; ++s) list.stacks().push_back(read_stack(r));
    meta.inventory().lists().emplace(std::move(name), std::move(list));
  }
  return meta;
}

void write_objects(ByteWriter& w, const std::vector<StoredObject>& objects) {
  w.u32(uint32_t(objects.size()));
  for (const auto& o : objects) {
    w.str(o.type);
    w.f64(o.pos.x);
    w.f64(o.pos.y);
    w.f64(o.pos.z);
    w.f64(o.yaw);
    w.i32(o.hp);
    w.str(o.state);
  }
}

std::vector<StoredObject> read_objects(ByteReader& r, const char* what) {
  uint32_t count = r.count(what, 44);
  std::vector<StoredObject> out;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    StoredObject o;
    o.type = r.str("object type");
    o.pos.x = r.f64("object position");
    o.pos.y = r.f64("object position");
    o.pos.z = r.f64("object position");
    o.yaw = r.f64("object yaw");
    o.hp = r.i32("object hit points");
    o.state = r.str("object state");
    out.push_back(std::move(o));
  }
  return out;
}

uint16_t read_cell_index(ByteReader& r, const char* what, uint16_t previous, bool first) {
  uint16_t index = r.u16(what);
  if (index >= MAP_BLOCKVOLUME) ByteReader::fail(std::string(what) + " outside the block");
  if (!first && index <= previous) ByteReader::fail(std::string(what) + " not in ascending order");
  return index;
}

// `name_of(c)` names content c, for the `known` numbers 0 .. known-1.
template <class NameOf>
void write_body(ByteWriter& w, std::string& out, const MapBlock& b, size_t known, NameOf name_of) {
  w.u8(BLOCK_FORMAT_VERSION);
  w.i32(b.blockpos.x);
  w.i32(b.blockpos.y);
  w.i32(b.blockpos.z);
  w.u8(b.generated ? flag_generated : 0);
  w.f64(b.timestamp);

  // Name table in order of first appearance; cells refer to it by index,
  // one byte per cell when the table is small, as it nearly always is.
  constexpr uint16_t none = 0xFFFF;
  std::vector<uint16_t> local(known, none);
  std::vector<content_t> order;
  std::array<uint16_t, MAP_BLOCKVOLUME> cells;
  content_t last = b.content[0];
  uint16_t last_index = none;
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
    content_t c = b.content[i];
    if (c != last || last_index == none) { // runs of one node are the common case
      last = c;
      // Numbers past the registry read as "unknown", as node_def() answers them.
      content_t known = c < local.size() ? c : CONTENT_UNKNOWN;
      if (local[known] == none) {
        local[known] = uint16_t(order.size());
        order.push_back(known);
      }
      last_index = local[known];
    }
    cells[i] = last_index;
  }
  w.u16(uint16_t(order.size()));
  for (content_t c : order) w.str(name_of(c));
  bool wide = order.size() > 256;
  w.u8(wide ? 2 : 1);
  size_t at = out.size();
  out.resize(at + size_t(MAP_BLOCKVOLUME) * (wide ? 2 : 1) + 2 * MAP_BLOCKVOLUME);
  auto* dst = reinterpret_cast<uint8_t*>(out.data() + at);
  if (wide) {
    for (uint16_t v : cells) {
      *dst++ = uint8_t(v);
      *dst++ = uint8_t(v >> 8);
    }
  } else {
    for (uint16_t v : cells) *dst++ = uint8_t(v);
  }
  std::memcpy(dst, b.param1.data(), MAP_BLOCKVOLUME);
  std::memcpy(dst + MAP_BLOCKVOLUME, b.param2.data(), MAP_BLOCKVOLUME);

  uint32_t stored_meta = 0;
  for (const auto& [index, m] : b.meta) stored_meta += !m.empty();
  w.u32(stored_meta);
  for (const auto& [index, m] : b.meta) {
    if (m.empty()) continue;
    w.u16(index);
    write_meta(w, m);
  }
  w.u32(uint32_t(b.timers.size()));
  for (const auto& [index, t] : b.timers) {
    w.u16(index);
    w.f64(t.timeout);
    w.f64(t.elapsed);
  }
  write_objects(w, b.objects);
  write_objects(w, b.live_objects);
  w.u32(uint32_t(b.queued_liquid.size()));
  for (const QueuedLiquid& q : b.queued_liquid) {
    w.u16(q.cell);
    w.i32(q.wait);
    w.u32(q.order);
  }
}

MapBlock read_body(ByteReader& r, const Pos& expected_pos, ItemRegistry& items) {
  uint8_t version = r.u8("format version");
  if (version < 1 || version > BLOCK_FORMAT_VERSION) ByteReader::fail("unsupported block format version " + std::to_string(version));
  Pos pos;
  pos.x = r.i32("block position");
  pos.y = r.i32("block position");
  pos.z = r.i32("block position");
  if (pos != expected_pos) ByteReader::fail("blob holds block " + pos_to_string(pos) + ", stored under another position");
  MapBlock b(pos);
  uint8_t flags = r.u8("block flags");
  if (flags & ~flag_generated) ByteReader::fail("unknown block flags");
  b.generated = flags & flag_generated;
  b.timestamp = r.f64("timestamp");

  uint16_t names = r.u16("name count");
  if (names == 0) ByteReader::fail("empty name table");
  std::vector<std::string> name_table(names);
  for (auto& name : name_table) name = r.str("node name");
  uint8_t width = r.u8("cell width");
  if (width != 1 && width != 2) ByteReader::fail("bad cell width");
  std::string_view cells = r.take(size_t(MAP_BLOCKVOLUME) * width, "node cells");
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
    uint16_t v = width == 1 ? uint8_t(cells[i]) : uint16_t(uint8_t(cells[2 * i]) | uint8_t(cells[2 * i + 1]) << 8);
    if (v >= names) ByteReader::fail("node cell refers past the name table");
    b.content[i] = v; // a name table index until the whole blob has been checked
  }
  std::memcpy(b.param1.data(), r.take(MAP_BLOCKVOLUME, "param1").data(), MAP_BLOCKVOLUME);
  std::memcpy(b.param2.data(), r.take(MAP_BLOCKVOLUME, "param2").data(), MAP_BLOCKVOLUME);

  uint32_t metas = r.count("metadata", 10);
  for (uint32_t i = 0, prev = 0; i < metas; ++i) {
    uint16_t index = read_cell_index(r, "metadata cell", uint16_t(prev), i == 0);
    prev = index;
    NodeMeta m = read_meta(r);
    if (!m.empty()) b.meta.emplace(index, std::move(m));
  }
  uint32_t timers = r.count("timers", 18);
  for (uint32_t i = 0, prev = 0; i < timers; ++i) {
    uint16_t index = read_cell_index(r, "timer cell", uint16_t(prev), i == 0);
    prev = index;
    NodeTimer t;
    t.timeout = r.f64("timer timeout");
    t.elapsed = r.f64("timer elapsed");
    b.timers.emplace(index, t);
  }
  b.objects = read_objects(r, "objects");
  if (version >= 2) b.live_objects = read_objects(r, "live objects");
  if (version >= 3) {
    uint32_t queued = r.count("queued liquid cells", 10);
    b.queued_liquid.reserve(queued);
    for (uint32_t i = 0; i < queued; ++i) {
      QueuedLiquid q;
      q.cell = r.u16("queued liquid cell");
      if (q.cell >= MAP_BLOCKVOLUME) ByteReader::fail("queued liquid cell outside the block");
      q.wait = r.i32("queued liquid wait");
      if (q.wait < 0) ByteReader::fail("negative queued liquid wait");
      q.order = r.u32("queued liquid order");
      b.queued_liquid.push_back(q);
    }
  }
  if (r.left() != 0) ByteReader::fail(std::to_string(r.left()) + " bytes after the block data");

  // Only a sound blob may add placeholder names to the registry.
  std::vector<content_t> ids(names);
  for (uint16_t i = 0; i < names; ++i) {
    ids[i] = items.content_id_for_stored(name_table[i]);
    if (ids[i] == CONTENT_UNKNOWN && name_table[i] != "unknown")
      ByteReader::fail("no content number left for node name \"" + name_table[i] + "\"");
  }
  for (auto& c : b.content) c = ids[c];
  return b;
}

} // namespace

std::string encode_block(const MapBlock& block, const ItemRegistry& items, Compressor& zstd) {
  // The body buffer is kept between calls: save rounds encode many blocks.
  thread_local std::string raw;
  raw.clear();
  ByteWriter w(raw);
  write_body(w, raw, block, items.content_count(), [&](content_t c) -> const std::string& { return items.node_name(c); });
  return zstd.compress(raw);
}

std::string encode_block(const MapBlock& block, const NodeNames& names, Compressor& zstd) {
  thread_local std::string raw;
  raw.clear();
  ByteWriter w(raw);
  write_body(w, raw, block, names.size(), [&](content_t c) -> const std::string& { return names[c]; });
  return zstd.compress(raw);
}

NodeNames node_names(const ItemRegistry& items) {
  NodeNames names(items.content_count());
  for (size_t c = 0; c < names.size(); ++c) names[c] = items.node_name(content_t(c));
  return names;
}

DecodedBlock decode_block(std::string_view blob, const Pos& expected_pos, ItemRegistry& items, Compressor& zstd) {
  DecodedBlock out;
  auto raw = zstd.decompress(blob, MAX_BLOCK_BYTES, &out.error);
  if (!raw) return out;
  try {
    ByteReader r(*raw);
    out.block = read_body(r, expected_pos, items);
  } catch (const DecodeError& e) {
    out.error = e.what();
  }
  return out;
}

} // namespace vk
