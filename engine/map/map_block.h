#pragma once
// A map block: 16x16x16 nodes of (content, param1, param2) with the node
// metadata, node timers and stored objects that belong to its cells.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/vec.h"
#include "engine/map/node_meta.h"
#include "engine/map/timer_list.h"

namespace vk {

constexpr int MAP_BLOCKSIZE = 16;
constexpr int MAP_BLOCKVOLUME = MAP_BLOCKSIZE * MAP_BLOCKSIZE * MAP_BLOCKSIZE;
constexpr int32_t MAP_LIMIT = 31000; // nodes beyond +-31000 on any axis are outside the world

// Rounds towards minus infinity; no negation overflows, even at INT32_MIN.
inline int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -1 - (-(a + 1)) / b; }
inline Pos node_to_block(const Pos& p) {
  return {floor_div(p.x, MAP_BLOCKSIZE), floor_div(p.y, MAP_BLOCKSIZE), floor_div(p.z, MAP_BLOCKSIZE)};
}
// The block's lowest node, held to the range of a position: blocks around a
// position far outside the world (a player set there) lie beyond that range.
inline int32_t block_origin_coordinate(int32_t c) {
  return int32_t(std::clamp<int64_t>(int64_t(c) * MAP_BLOCKSIZE, INT32_MIN, INT32_MAX));
}
inline Pos block_origin(const Pos& blockpos) {
  return {block_origin_coordinate(blockpos.x), block_origin_coordinate(blockpos.y), block_origin_coordinate(blockpos.z)};
}
// Index of a cell within its block: x fastest, then y, then z.
inline uint16_t local_index(const Pos& p) {
  int x = p.x - floor_div(p.x, MAP_BLOCKSIZE) * MAP_BLOCKSIZE;
  int y = p.y - floor_div(p.y, MAP_BLOCKSIZE) * MAP_BLOCKSIZE;
  int z = p.z - floor_div(p.z, MAP_BLOCKSIZE) * MAP_BLOCKSIZE;
  return uint16_t(z * MAP_BLOCKSIZE * MAP_BLOCKSIZE + y * MAP_BLOCKSIZE + x);
}
inline Pos local_pos(uint16_t index) {
  return {index % MAP_BLOCKSIZE, (index / MAP_BLOCKSIZE) % MAP_BLOCKSIZE, index / (MAP_BLOCKSIZE * MAP_BLOCKSIZE)};
}
inline bool inside_world(const Pos& p) {
  return p.x >= -MAP_LIMIT && p.x <= MAP_LIMIT && p.y >= -MAP_LIMIT && p.y <= MAP_LIMIT && p.z >= -MAP_LIMIT &&
         p.z <= MAP_LIMIT;
}
// The one test of the world's limits for positions that come in as numbers
// (settings, stored records, object positions): the node the position lies
// in must be inside the world; NaN is outside.
inline bool inside_world(const Vec3d& v) {
  const double limit = MAP_LIMIT + 0.5;
  return std::abs(v.x) < limit && std::abs(v.y) < limit && std::abs(v.z) < limit;
}

// An object stored with the block it stands in, restored when the block loads.
struct StoredObject {
  std::string type; // entity type name
  Vec3d pos;
  double yaw = 0;
  int hp = 0;
  std::string state; // the text of the entity's save operation
  // Not stored: the save rounds keep an older copy of a state that changed
  // alone, until the block is written for another reason.
  bool state_waits_for_block_write = false;
  bool operator==(const StoredObject&) const = default;
};

// A cell waiting for a liquid update, as stored with its block: `order` is
// its place in the world's queue when the block was written.
struct QueuedLiquid {
  uint16_t cell = 0;
  int32_t wait = 0;
  uint32_t order = 0;
  bool operator==(const QueuedLiquid&) const = default;
};

// Which contents a block holds and how many cells of each, so that work
// about certain nodes can pass over blocks that hold none of them.
class ContentSummary {
public:
  struct Entry {
    content_t content;
    uint16_t cells;
    bool operator==(const Entry&) const = default;
  };
  // The contents held, in no particular order.
  const std::vector<Entry>& entries() const { return entries_; }
  bool holds(content_t c) const;
  // One cell changed from `before` to `after`.
  void changed(content_t before, content_t after);
  void recount(const std::array<content_t, MAP_BLOCKVOLUME>& content);
  // Moves whenever a cell's content changes or the block is counted again:
  // what was worked out from the cells holds while it stays the same.
  uint64_t changes() const { return changes_; }

private:
  std::vector<Entry> entries_;
  uint64_t changes_ = 0;
};

// Whether a block changed since it was last written. A block of the world
// notes itself in the world's list of changed blocks when its flag turns on,
// so that a save round visits the changed blocks instead of every loaded one.
// A copy keeps the value only: it is not the world's block.
// A block written only by its generation is marked untouched: the generator
// makes it again identically, so it may be written later than the others.
// Any later change clears the mark and notes the block as changed again.
class ChangeFlag {
public:
  ChangeFlag() = default;
  ChangeFlag(const ChangeFlag& other) : on_(other.on_), untouched_(other.untouched_) {}
  ChangeFlag& operator=(const ChangeFlag& other) {
    *this = other.on_;
    untouched_ = other.untouched_;
    return *this;
  }
  ChangeFlag& operator=(bool on) {
    if (on && (!on_ || untouched_) && changed_) changed_->push_back(blockpos_);
    on_ = on;
    untouched_ = false;
    return *this;
  }
  operator bool() const { return on_; }
  bool untouched_since_generation() const { return untouched_; }
  void mark_generated() {
    *this = true;
    untouched_ = true;
  }
  // From now on the block at `blockpos` notes itself in `changed` (at once when on).
  void note_in(std::vector<Pos>& changed, const Pos& blockpos) {
    changed_ = &changed;
    blockpos_ = blockpos;
    if (on_) changed.push_back(blockpos);
  }

private:
  bool on_ = false;
  bool untouched_ = false; // on, and changed by nothing but the generation
  std::vector<Pos>* changed_ = nullptr;
  Pos blockpos_;
};

struct MapBlock {
  Pos blockpos;
  // Cells of a block in the world are written through set_content, which
  // keeps the summary; a block filled directly is counted when the world
  // takes it in (load, generation).
  std::array<content_t, MAP_BLOCKVOLUME> content{};
  std::array<uint8_t, MAP_BLOCKVOLUME> param1{};
  std::array<uint8_t, MAP_BLOCKVOLUME> param2{};
  std::map<uint16_t, NodeMeta> meta;
  BlockTimers timers;
  // Objects that left the world with the block (it unloaded or the server
  // shut down) and records of unknown types; restored when it loads.
  std::vector<StoredObject> objects;
  // A copy of the live objects standing in the block, taken by the save
  // rounds while the objects stay in the world, so that a server that stops
  // without shutting down comes back with them. Empty after a clean unload
  // or shutdown, which store the objects in `objects` instead.
  std::vector<StoredObject> live_objects;
  // Cells in the world's liquid queue are marked here (one mark per cell, so
  // queueing needs no hashing); `queued_liquid` carries them through the
  // store, filled just before the block is written and emptied when it loads.
  std::bitset<MAP_BLOCKVOLUME> liquid_queued;
  std::vector<QueuedLiquid> queued_liquid;
  bool generated = true;   // false: a placeholder waiting for the map generator
  double timestamp = -1;   // game time of the last save; -1 never saved
  ChangeFlag modified;     // changed since the last save
  double last_used = 0;    // game time the map last used it (not stored)
  // The world's count of cell changes when a cell's node last changed or the
  // block joined the map (not stored).
  uint64_t cell_stamp = 0;

  ContentSummary summary; // of `content`

  explicit MapBlock(Pos p = {}) : blockpos(p) { summary.recount(content); }
  void set_content(uint16_t index, content_t c) {
    summary.changed(content[index], c);
    content[index] = c;
  }
};

} // namespace vk
