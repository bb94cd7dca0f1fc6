#include "engine/map/world.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/memory_block_store.h"
#include "engine/loop/server.h"

namespace vk {

namespace {

// Moves whenever a world is made or goes: answers kept for a world's address
// are not taken for another world's at the same address.
std::atomic<uint64_t> world_generation{0};

} // namespace

World::World(ItemRegistry& items, Clock& clock, Log& log, Settings& settings, SharedRandom& random)
    : items_(items), clock_(clock), log_(log), settings_(settings), random_(random),
      owned_store_(std::make_unique<MemoryBlockStore>()), store_(owned_store_.get()), rules_(*this) {
  ++world_generation;
  falling_handler_ = [this](const Pos& from, const Node& node, const NodeMeta& meta) {
    land_falling_node(from, node, meta);
  };
  item_dropper_ = [this](const Vec3d& pos, const ItemStack& stack) {
    log_.verbose("Dropped " + stack.to_string() + " at " + pos_to_string(pos));
  };
  violation_ = [this](const Pos& p, const std::string& player) {
    log_.action(player + " tried to change protected position " + pos_to_string(p));
  };
}

World::~World() { ++world_generation; }

void World::attach(Server& server) {
  server.add_phase(Server::phase_node_timers, [this](double dtime) { run_timers(dtime); });
  server.add_phase(Server::phase_node_rules, [this](double dtime) {
    // The active set follows the players once a second: finding it asks the store for absent blocks.
    active_timer_ += dtime;
    if (active_stale_ || active_timer_ >= 1.0) {
      active_timer_ = 0;
      active_stale_ = false;
      update_active_blocks();
    }
    run_periodic_rules(dtime);
    liquid_timer_ += dtime;
    double interval = settings_.get_double("liquid_update", 1.0);
    if (interval <= 0) interval = 1.0;
    if (liquid_timer_ >= interval) {
      liquid_timer_ -= interval;
      if (liquid_timer_ > interval) liquid_timer_ = 0; // a long step runs one pass, not a burst
      run_liquid_pass();
    }
  });
  // The periodic save rounds belong to the server, which saves the map with
  // everything that must agree with it; this phase only unloads.
  server.add_phase(Server::phase_storage, [this](double dtime) {
    collect_writes();
    if (!generated_waiting_.empty()) save_generated_batch();
    unload_timer_ += dtime;
    if (unload_timer_ >= 1.0 && (shaded_under_.empty() || unload_timer_ >= 1.0 + shade_wait_seconds)) {
      unload_timer_ = 0;
      unload_unused_blocks(settings_.get_double("server_unload_unused_data_timeout", 29));
    }
  });
  server.add_save_hook("map blocks", [this, &server] {
    if (!save_changed_blocks(server.round() == Server::SaveRound::periodic)) throw std::runtime_error(last_write_error_);
  });
}

void World::set_block_store(std::unique_ptr<BlockStore> store) {
  finish_writes(); // the outcomes come from the store they were handed to
  owned_store_ = store ? std::move(store) : std::make_unique<MemoryBlockStore>();
  store_ = owned_store_.get();
  rules_.forget_introductions();
}

void World::use_block_store(BlockStore& store) {
  finish_writes();
  owned_store_.reset();
  store_ = &store;
  rules_.forget_introductions();
}

void World::set_chunk_generator(std::unique_ptr<ChunkGenerator> generator) {
  std::vector<std::unique_ptr<ChunkGenerator>> one;
  if (generator) one.push_back(std::move(generator));
  set_chunk_generators(std::move(one));
}

void World::set_chunk_generators(std::vector<std::unique_ptr<ChunkGenerator>> generators) {
  workers_.reset();
  if (!generators.empty()) workers_ = std::make_unique<EmergeWorkers>(std::move(generators));
}

void World::request_chunk_of(const Pos& bp) {
  if (!workers_ || !inside_world(block_origin(bp))) return;
  // The workers light chunks and find their liquid cells with copies of the
  // tables; what a worker made with a table that changed by the time of its
  // merge is made again on the map.
  if (light_props_.size() != items_.content_count()) refresh_light_props();
  if (!worker_light_props_ || *worker_light_props_ != light_props_)
    worker_light_props_ = std::make_shared<const LightTable>(light_props_);
  if (liquid_kinds_.size() != items_.content_count()) refresh_liquid_kinds();
  if (!worker_liquid_kinds_ || *worker_liquid_kinds_ != liquid_kinds_)
    worker_liquid_kinds_ = std::make_shared<const LiquidKinds>(liquid_kinds_);
  workers_->request(chunk_of_block(bp), uint64_t(read_world_seed(settings_)), worker_light_props_,
                    worker_liquid_kinds_);
}

bool World::chunk_requested_for(const Pos& bp) const { return workers_ && workers_->requested(chunk_of_block(bp)); }

std::vector<Pos> World::merge_ready_chunks(size_t limit) {
  shade_cells_under_merged(shaded_cells_per_step);
  std::vector<Pos> joined;
  for (size_t n = 0; workers_ && n < limit; ++n) {
    auto chunk = workers_->take_ready();
    if (!chunk) break;
    auto blocks = merge_chunk(*chunk);
    joined.insert(joined.end(), blocks.begin(), blocks.end());
  }
  return joined;
}

size_t World::pending_chunks() const { return workers_ ? workers_->pending() : 0; }

size_t World::emerge_threads() const { return workers_ ? workers_->threads() : 0; }

void World::stop_generation() {
  if (workers_) workers_->stop();
}

void World::set_active_positions_source(std::function<std::vector<Vec3d>()> source) {
  active_source_ = std::move(source);
  active_stale_ = true;
}

// ---------------------------------------------------------------- blocks

MapBlock* World::loaded_block(const Pos& bp) {
  return const_cast<MapBlock*>(static_cast<const World*>(this)->loaded_block(bp));
}

const MapBlock* World::loaded_block(const Pos& bp) const {
  if (cache_block_ && cache_pos_ == bp) return cache_block_;
  auto it = blocks_.find(bp);
  if (it == blocks_.end()) return nullptr;
  cache_block_ = it->second.get();
  cache_pos_ = bp;
  return cache_block_;
}

bool World::keep_if_loaded(const Pos& bp) {
  MapBlock* b = loaded_block(bp);
  if (b) touch(*b);
  return b != nullptr;
}

void World::touch(MapBlock& b) { b.last_used = clock_.game_time(); }

MapBlock* World::adopt_block(std::unique_ptr<MapBlock> owned, bool from_store, bool counted) {
  Pos bp = owned->blockpos;
  MapBlock* raw = owned.get();
  // Stored and generated blocks are filled cell by cell before they get here;
  // those a worker prepared come counted.
  if (!counted) raw->summary.recount(raw->content);
  blocks_[bp] = std::move(owned);
  raw->modified.note_in(changed_blocks_, bp);
  cache_block_ = nullptr;
  neighbours_.forget();
  touch(*raw);
  raw->cell_stamp = ++cell_changes_;
  if (from_store) {
    timers_after_load(*raw);
    restore_queued_liquid(*raw);
  }
  rules_.on_block_loaded(*raw, from_store);
  if (from_store) restore_block_objects(*raw);
  return raw;
}

void World::restore_block_objects(MapBlock& b) {
  if (!b.live_objects.empty()) {
    if (snapshotted_blocks_.count(b.blockpos)) {
      // Copied this run, so those objects are in the world already.
      log_.warning("Map block " + pos_to_string(b.blockpos) +
                   " loaded with a copy of objects still in the world; copy dropped");
    } else {
      // The live objects of a server that stopped without shutting down.
      b.objects.insert(b.objects.end(), b.live_objects.begin(), b.live_objects.end());
    }
    b.live_objects.clear();
  }
  if (!block_loaded_ || b.objects.empty()) return;
  size_t stored = b.objects.size();
  block_loaded_(b, b.timestamp < 0 ? 0 : std::max(0.0, clock_.game_time() - b.timestamp));
  // The records moved into the world: the stored block must lose them, or an
  // object removed before the block is written again would come back.
  if (b.objects.size() != stored) b.modified = true;
}

namespace {

// The same objects in the same places, some with a new state that may wait for the block's next write.
bool only_waiting_states_changed(const std::vector<StoredObject>& now, const std::vector<StoredObject>& copied) {
  if (now.size() != copied.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    const StoredObject &a = now[i], &b = copied[i];
    if (a.state != b.state && !a.state_waits_for_block_write) return false;
    if (a.type != b.type || a.pos != b.pos || a.yaw != b.yaw || a.hp != b.hp) return false;
  }
  return true;
}

} // namespace

std::vector<MapBlock*> World::snapshot_live_objects(const std::unordered_set<Pos, PosHasher>* leaving) {
  std::vector<MapBlock*> recopied;
  if (!live_object_snapshot_) return recopied;
  std::vector<Pos> wanted = live_object_blocks_ ? live_object_blocks_() : std::vector<Pos>{};
  // A block whose objects all left must lose its copy too.
  wanted.insert(wanted.end(), blocks_with_live_copies_.begin(), blocks_with_live_copies_.end());
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (const Pos& bp : wanted) {
    if (leaving && leaving->count(bp)) continue;
    MapBlock* b = load_block(bp);
    if (!b) continue;
    std::vector<StoredObject> now = live_object_snapshot_(bp);
    if (now == b->live_objects) continue;
    if (!b->modified && only_waiting_states_changed(now, b->live_objects)) continue;
    b->live_objects = std::move(now);
    b->modified = true;
    if (b->live_objects.empty()) {
      blocks_with_live_copies_.erase(bp);
    } else {
      snapshotted_blocks_.insert(bp);
      blocks_with_live_copies_.insert(bp);
    }
    recopied.push_back(b);
  }
  return recopied;
}

void World::prepare_for_write(MapBlock& b, double now) {
  for (auto it = b.meta.begin(); it != b.meta.end();) it = it->second.empty() ? b.meta.erase(it) : std::next(it);
  timers_before_write(b);
  b.timestamp = now;
}

void World::end_live_object_snapshots() {
  live_object_blocks_ = nullptr;
  live_object_snapshot_ = nullptr;
  for (const Pos& bp : blocks_with_live_copies_) {
    MapBlock* b = loaded_block(bp);
    b->live_objects.clear();
    b->modified = true;
  }
  blocks_with_live_copies_.clear();
}

MapBlock* World::load_block(const Pos& bp) {
  if (MapBlock* b = loaded_block(bp)) return b;
  if (!inside_world(block_origin(bp))) return nullptr;
  if (auto it = unsaved_.find(bp); it != unsaved_.end()) {
    auto copy = std::make_unique<MapBlock>(*it->second);
    unsaved_.erase(it);
    copy->modified = false;
    MapBlock* b = adopt_block(std::move(copy), true);
    b->modified = true; // its write failed: it goes with the next round
    return b;
  }
  auto stored = store_->load(bp);
  if (!stored || !stored->generated) return nullptr;
  stored->blockpos = bp;
  stored->modified = false;
  return adopt_block(std::make_unique<MapBlock>(std::move(*stored)), true);
}

MapBlock* World::emerge_block(const Pos& bp) {
  if (MapBlock* b = load_block(bp)) return b;
  if (!inside_world(block_origin(bp))) return nullptr;
  if (workers_) {
    generate_chunk_of(bp);
    return loaded_block(bp); // nullptr once generation stopped
  }
  // No generator: the block is air.
  auto air = std::make_unique<MapBlock>(bp);
  air->modified = true;
  MapBlock* b = adopt_block(std::move(air), false);
  light_new_blocks({b});
  // The top of the block below was lit as open sky and stays so: air passes the sun.
  return b;
}

int World::emerge_area(const Pos& a, const Pos& b) {
  Pos lo = node_to_block({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)});
  Pos hi = node_to_block({std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
  // From the top down, so that each column's light comes from the sky once;
  // every missing chunk is asked for first, so that the workers share them.
  auto each_block = [&](auto&& fn) {
    for (int y = hi.y; y >= lo.y; --y)
      for (int z = lo.z; z <= hi.z; ++z)
        for (int x = lo.x; x <= hi.x; ++x) fn(Pos{x, y, z});
  };
  if (workers_)
    each_block([&](const Pos& bp) {
      if (!load_block(bp)) request_chunk_of(bp);
    });
  int count = 0;
  each_block([&](const Pos& bp) {
    if (emerge_block(bp)) ++count;
  });
  return count;
}

MapBlock* World::block_for_write(const Pos& p) {
  if (!inside_world(p)) return nullptr;
  MapBlock* b = load_block(node_to_block(p));
  if (b) {
    b->modified = true;
    touch(*b);
  }
  return b;
}

bool World::save_changed_blocks(bool periodic) {
  collect_writes();
  // A full round answers for everything before it; any round follows the
  // write of the round (or unload) before only once it is done, so that
  // a failed one is written again whole with it. A periodic round's write
  // is done long before the next in real time; the wait keeps the rounds
  // where game time puts them however slow the disk.
  if (!periodic || round_write_in_flight()) finish_writes();
  finish_shaded_light();
  const uint64_t failures_before = failed_writes_;
  rules_.note_load_rules();
  snapshot_live_objects();
  note_queued_liquid();
  std::vector<MapBlock*> changed = take_changed_blocks(periodic);
  if (changed.empty() && unsaved_.empty()) return true;
  double now = clock_.game_time();
  for (MapBlock* b : changed) prepare_for_write(*b, now);
  uint64_t id = hand_over(changed, false);
  if (periodic) collect_writes();
  else finish_writes_through(id);
  return failed_writes_ == failures_before;
}

uint64_t World::hand_over(const std::vector<MapBlock*>& blocks, bool alone) {
  std::vector<BlockCopy> copies;
  copies.reserve(blocks.size() + (alone ? 0 : unsaved_.size()));
  for (MapBlock* b : blocks) {
    copies.push_back(std::make_shared<const MapBlock>(*b));
    b->modified = false;
  }
  if (!alone) {
    for (auto& [bp, copy] : unsaved_) copies.push_back(std::move(copy));
    unsaved_.clear();
  }
  uint64_t id = store_->submit(copies, alone);
  for (const BlockCopy& c : copies) latest_write_[c->blockpos] = id;
  writes_.push_back({id, std::move(copies), alone});
  return id;
}

void World::book_outcome(const HandedWrite& write, const WriteOutcome& outcome) {
  if (!outcome.ok) {
    ++failed_writes_;
    last_write_error_ = outcome.error;
    log_.error("Saving " + std::to_string(write.blocks.size()) + (write.alone ? " generated" : "") +
               " map blocks failed; they stay in memory");
  }
  for (const BlockCopy& copy : write.blocks) {
    auto latest = latest_write_.find(copy->blockpos);
    if (latest == latest_write_.end() || latest->second != write.id) continue; // a later write holds it
    latest_write_.erase(latest);
    if (outcome.ok) continue;
    if (MapBlock* b = loaded_block(copy->blockpos)) {
      // Unless changed since, it is due again as it was: a block untouched
      // since generation waits for the batches again.
      if (b->modified) continue;
      if (copy->modified.untouched_since_generation()) b->modified.mark_generated();
      else b->modified = true;
    } else {
      unsaved_[copy->blockpos] = copy;
    }
  }
}

void World::collect_writes() {
  while (!writes_.empty()) {
    auto outcome = store_->take_outcome(writes_.front().id);
    if (!outcome) return; // the writes are done in order: the later ones run too
    HandedWrite write = std::move(writes_.front());
    writes_.pop_front();
    book_outcome(write, *outcome);
  }
}

void World::finish_writes_through(uint64_t id) {
  while (!writes_.empty() && writes_.front().id <= id) {
    HandedWrite write = std::move(writes_.front());
    writes_.pop_front();
    book_outcome(write, store_->wait_for(write.id));
  }
}

void World::finish_writes() {
  if (!writes_.empty()) finish_writes_through(writes_.back().id);
}

bool World::round_write_in_flight() const {
  return std::any_of(writes_.begin(), writes_.end(), [](const HandedWrite& w) { return !w.alone; });
}

std::vector<MapBlock*> World::take_changed_blocks(bool periodic) {
  std::vector<Pos> noted = std::move(changed_blocks_);
  changed_blocks_.clear();
  if (!periodic) { // a full round writes what earlier rounds left out too
    noted.insert(noted.end(), generated_waiting_.begin(), generated_waiting_.end());
    generated_waiting_.clear();
  }
  std::sort(noted.begin(), noted.end());
  noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
  std::vector<MapBlock*> changed;
  for (const Pos& bp : noted) {
    MapBlock* b = loaded_block(bp);
    if (!b || !b->modified) continue;
    if (periodic && b->modified.untouched_since_generation())
      generated_waiting_.push_back(bp);
    else
      changed.push_back(b);
  }
  return changed;
}

bool World::save_generated_batch() {
  collect_writes();
  if (size_t(std::count_if(writes_.begin(), writes_.end(), [](const HandedWrite& w) { return w.alone; })) >=
      generated_batches_handed)
    return true; // the writer is behind: the batch waits for a later step
  std::vector<MapBlock*> batch;
  while (!generated_waiting_.empty() && batch.size() < generated_batch_size) {
    MapBlock* b = loaded_block(generated_waiting_.back());
    generated_waiting_.pop_back();
    if (b && b->modified.untouched_since_generation()) batch.push_back(b);
  }
  if (batch.empty()) return true;
  const uint64_t failures_before = failed_writes_;
  double now = clock_.game_time();
  for (MapBlock* b : batch) prepare_for_write(*b, now);
  hand_over(batch, true);
  collect_writes();
  return failed_writes_ == failures_before;
}

void World::update_active_blocks() {
  active_blocks_.clear();
  if (!active_source_) return;
  int range = int(std::clamp<int64_t>(settings_.get_int("active_block_range", 3), 0, 16));
  for (const Vec3d& v : active_source_()) {
    Pos c = node_to_block(round_to_node(v));
    for (int z = -range; z <= range; ++z)
      for (int y = -range; y <= range; ++y)
        for (int x = -range; x <= range; ++x) {
          Pos bp = c + Pos{x, y, z};
          if (MapBlock* b = load_block(bp)) {
            active_blocks_.insert(bp);
            touch(*b);
          }
        }
  }
}

void World::unload_unused_blocks(double timeout) {
  double now = clock_.game_time();
  // Uses only grow while time goes forward, so the pass can wait for the oldest.
  const UnloadCheck& last = unload_check_;
  if (timeout == last.timeout && now >= last.at && now - last.oldest_use < timeout) return;
  std::vector<Pos> victims;
  double oldest_use = now;
  for (auto& [bp, b] : blocks_) {
    oldest_use = std::min(oldest_use, b->last_used);
    if (active_blocks_.count(bp)) continue;
    if (now - b->last_used < timeout) continue;
    victims.push_back(bp);
  }
  unload_check_ = victims.empty() ? UnloadCheck{oldest_use, now, timeout} : UnloadCheck{};
  unload_blocks(victims);
}

bool World::unload_block(const Pos& blockpos) {
  if (!loaded_block(blockpos)) return false;
  return unload_blocks({blockpos});
}

bool World::unload_blocks(const std::vector<Pos>& victims) {
  if (victims.empty()) return true;
  finish_shaded_light();
  collect_writes();
  const uint64_t failures_before = failed_writes_;
  double now = clock_.game_time();
  // Objects that crossed between a leaving block and one that stays since the
  // last round: the staying block's fresh copy goes into the same write as
  // the leaving one, so that a crash finds them once, not twice or nowhere.
  const std::unordered_set<Pos, PosHasher> leaving(victims.begin(), victims.end());
  std::vector<MapBlock*> recopied = snapshot_live_objects(&leaving);
  std::vector<MapBlock*> changed;
  for (const Pos& bp : victims) {
    MapBlock& b = *blocks_[bp];
    if (block_unloading_) block_unloading_(b);
    if (!b.live_objects.empty()) { // stored for good by the hook
      b.live_objects.clear();
      b.modified = true;
    }
    if (!b.modified) continue;
    prepare_for_write(b, now);
    changed.push_back(&b);
  }
  for (MapBlock* b : recopied) {
    prepare_for_write(*b, now);
    changed.push_back(b);
  }
  if (!changed.empty() && round_write_in_flight()) {
    // One write with the round's records at a time: a leaving block that the
    // write in flight held is due again should it have failed.
    finish_writes();
    for (const Pos& bp : victims) {
      MapBlock* b = blocks_[bp].get();
      if (b->modified && std::find(changed.begin(), changed.end(), b) == changed.end()) {
        prepare_for_write(*b, now);
        changed.push_back(b);
      }
    }
  }
  note_queued_liquid();
  // The blocks leave at once: until their write is done they load from its
  // copies, and should it fail, from the copies kept for the next round.
  if (!changed.empty()) hand_over(changed, false);
  for (const Pos& bp : victims) {
    timers_after_unload(*blocks_[bp]);
    blocks_with_live_copies_.erase(bp);
    blocks_.erase(bp);
    rules_.forget_block(bp);
  }
  unloaded_blocks_ += victims.size();
  cache_block_ = nullptr;
  neighbours_.forget();
  log_.verbose("Unloaded " + std::to_string(victims.size()) + " map blocks");
  collect_writes();
  return failed_writes_ == failures_before;
}

// ---------------------------------------------------------------- reading

content_t World::get_content(const Pos& p) const {
  if (!inside_world(p)) return CONTENT_IGNORE;
  const MapBlock* b = loaded_block(node_to_block(p));
  return b ? b->content[local_index(p)] : CONTENT_IGNORE;
}

World::CellContent World::get_content_param2(const Pos& p) const {
  if (!inside_world(p)) return {CONTENT_IGNORE, 0};
  const MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return {CONTENT_IGNORE, 0};
  const uint16_t i = local_index(p);
  return {b->content[i], b->param2[i]};
}

std::optional<Node> World::get_node_or_nothing(const Pos& p) const {
  if (!inside_world(p)) return std::nullopt;
  const MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return std::nullopt;
  uint16_t i = local_index(p);
  return Node{items_.node_name(b->content[i]), b->param1[i], b->param2[i]};
}

std::optional<uint64_t> World::cell_stamp(const Pos& a, const Pos& b) const {
  const Pos lo = node_to_block({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)});
  const Pos hi = node_to_block({std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
  if (int64_t(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1) > 27) return std::nullopt;
  // Many objects at rest ask about the same few boxes of blocks step after
  // step: while no cell changed and no block joined or left anywhere, the
  // answer for a box is the one found last time.
  struct Known {
    const World* world = nullptr;
    uint64_t generation = 0;
    Pos lo, hi;
    uint64_t changes = 0, unloaded = 0, stamp = 0;
  };
  // On the heap, made on a thread's first call: a table in thread-local
  // storage itself would be zeroed for every thread the process starts.
  thread_local std::unique_ptr<std::array<Known, 4096>> known_table;
  if (!known_table) known_table = std::make_unique<std::array<Known, 4096>>();
  auto& known = *known_table;
  const uint64_t generation = world_generation.load(std::memory_order_relaxed);
  const uint32_t slot = (uint32_t(lo.x) * 73856093u) ^ (uint32_t(lo.y) * 19349663u) ^ (uint32_t(lo.z) * 83492791u) ^
                        (uint32_t(hi.x - lo.x) << 1) ^ (uint32_t(hi.y - lo.y) << 3) ^ (uint32_t(hi.z - lo.z) << 5);
  Known& k = known[slot & (known.size() - 1)];
  if (k.world == this && k.generation == generation && k.lo == lo && k.hi == hi && k.changes == cell_changes_ &&
      k.unloaded == unloaded_blocks_)
    return k.stamp;
  // The newest change among the blocks, and which of them are loaded: a
  // block that joins brings a newer stamp, one that leaves clears its bit.
  uint64_t newest = 0, loaded = 0, bit = 1;
  for (int32_t z = lo.z; z <= hi.z; ++z)
    for (int32_t y = lo.y; y <= hi.y; ++y)
      for (int32_t x = lo.x; x <= hi.x; ++x, bit <<= 1)
        if (const MapBlock* blk = loaded_block({x, y, z})) {
          newest = std::max(newest, blk->cell_stamp);
          loaded |= bit;
        }
  k = {this, generation, lo, hi, cell_changes_, unloaded_blocks_, newest << 27 | loaded};
  return k.stamp;
}

Node World::get_node(const Pos& p) const { return get_node_or_nothing(p).value_or(Node{"ignore", 0, 0}); }

bool World::box_has_unloaded(const Pos& a, const Pos& b) const {
  Pos lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  Pos hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  if (!inside_world(lo) || !inside_world(hi)) return true;
  Pos blo = node_to_block(lo), bhi = node_to_block(hi);
  for (int z = blo.z; z <= bhi.z; ++z)
    for (int y = blo.y; y <= bhi.y; ++y)
      for (int x = blo.x; x <= bhi.x; ++x)
        if (!loaded_block({x, y, z})) return true;
  return false;
}

// ---------------------------------------------------------------- writing

void World::write_cell(MapBlock& b, const Pos& p, content_t c, uint8_t param1, uint8_t param2) {
  uint16_t i = local_index(p);
  // A light-passing cell keeps the light it holds until the light update looks at it.
  b.param1[i] = passes_light(c) ? (passes_light(b.content[i]) ? b.param1[i] : 0) : param1;
  b.set_content(i, c);
  b.param2[i] = param2;
  b.modified = true;
  b.cell_stamp = ++cell_changes_;
}

void World::after_cells_changed(const std::vector<LightChange>& changes) {
  update_light(changes, true);
  update_light(changes, false);
  for (const auto& ch : changes) queue_liquid_update(ch.pos);
}

void World::after_cell_changed(const LightChange& ch, content_t before, content_t after) {
  std::vector<LightChange> one{ch};
  if (!light_unaffected(before, after, ch.old_day)) update_light(one, true);
  if (!light_unaffected(before, after, ch.old_night)) update_light(one, false);
  queue_liquid_update(ch.pos);
}

bool World::set_node(const Pos& p, const Node& node) {
  const ItemDef* def = items_.find(node.name);
  if (!def || !def->is_node() || def->name == "ignore") {
    log_.error("set_node: unknown node \"" + node.name + "\" at " + pos_to_string(p));
    return false;
  }
  if (!block_for_write(p)) return false;
  Node old = get_node(p);
  const ItemDef& olddef = items_.node_def(get_content(p));
  if (olddef.on_destruct) olddef.on_destruct(p);
  MapBlock* b = block_for_write(p);
  if (!b) return false;
  uint16_t i = local_index(p);
  b->meta.erase(i);
  drop_timer(*b, i);
  LightChange lc = light_before(p);
  content_t before = b->content[i], after = items_.content_id(def->name);
  write_cell(*b, p, after, node.param1, node.param2);
  after_cell_changed(lc, before, after);
  if (olddef.after_destruct) olddef.after_destruct(p, old);
  if (def->on_construct) def->on_construct(p);
  return true;
}

bool World::swap_node(const Pos& p, const Node& node) {
  const ItemDef* def = items_.find(node.name);
  if (!def || !def->is_node() || def->name == "ignore") {
    log_.error("swap_node: unknown node \"" + node.name + "\" at " + pos_to_string(p));
    return false;
  }
  MapBlock* b = block_for_write(p);
  if (!b) return false;
  LightChange lc = light_before(p);
  uint16_t i = local_index(p);
  content_t before = b->content[i], after = items_.content_id(def->name);
  write_cell(*b, p, after, node.param1, node.param2);
  after_cell_changed(lc, before, after);
  return true;
}

// ---------------------------------------------------------------- metadata

const NodeMeta* World::find_meta(const Pos& p) const {
  if (!inside_world(p)) return nullptr;
  const MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return nullptr;
  auto it = b->meta.find(local_index(p));
  return it == b->meta.end() || it->second.empty() ? nullptr : &it->second;
}

NodeMeta* World::meta_for_write(const Pos& p) {
  MapBlock* b = block_for_write(p);
  return b ? &b->meta[local_index(p)] : nullptr;
}

void World::record_protection_violation(const Pos& p, const std::string& player) {
  if (violation_) violation_(p, player);
}

} // namespace vk
