#pragma once
// The world: the loaded map blocks and every operation on nodes, light,
// liquids, falling and attached nodes, node timers and node rules.
//
// Reading never loads or generates: an unloaded cell reads "ignore".
// Writing a node loads its block from the store when needed (never
// generates); voxel buffers, schematics and emerge load and generate.
//
// Light lives in param1 of light-passing nodes (paramtype light): the low
// four bits are the day bank (sunlight and sources), the high four bits the
// night bank (sources only). Space above the highest loaded block of a
// column counts as open sky, so the top of a loaded column is sunlit.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/map/block_store.h"
#include "engine/map/chunk_generator.h"
#include "engine/map/emerge_workers.h"
#include "engine/map/light_props.h"
#include "engine/map/liquid_queueing.h"
#include "engine/map/map_block.h"
#include "engine/map/node_matcher.h"
#include "engine/map/node_rules.h"
#include "engine/map/schematic.h"
#include "engine/map/timer_schedule.h"
#include "engine/map/voxel_buffer.h"

namespace vk {

class Clock;
class Log;
class Settings;
class SharedRandom;
class Server;

constexpr int LIGHT_SUN = 15;
constexpr int LIGHT_MAX = 14;        // the strongest light a source gives
constexpr uint8_t LIQUID_FALLING = 8; // param2 flag of flowing liquid that falls
constexpr size_t kMaxFindVolume = 4096000;

// Day light weight at a time of day: 1 from 0.3 to 0.7, 0 before 0.2 and after
// 0.8, linear in between (sunrise and sunset).
double daylight_factor(double time_of_day);

struct FoundNodes {
  std::vector<Pos> positions;       // z, then y, then x ascending
  std::map<std::string, int> counts; // by node name; names asked for explicitly are listed even at 0
};

class World {
public:
  World(ItemRegistry& items, Clock& clock, Log& log, Settings& settings, SharedRandom& random);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Registers the timer, node rule, liquid and storage phases and the save hook.
  void attach(Server& server);

  // ---- storage and generation
  void set_block_store(std::unique_ptr<BlockStore> store);
  // Uses a store that someone else owns and keeps alive longer than the world.
  void use_block_store(BlockStore& store);
  BlockStore& block_store() { return *store_; }
  // Generation runs on one worker thread per generator given; chunks are
  // merged into the map on the calling (step's) thread, in request order.
  void set_chunk_generator(std::unique_ptr<ChunkGenerator> generator);
  void set_chunk_generators(std::vector<std::unique_ptr<ChunkGenerator>> generators);
  // Asks the workers for the chunk of a block unless it is asked for already.
  void request_chunk_of(const Pos& blockpos);
  bool chunk_requested_for(const Pos& blockpos) const;
  // Merges the computed chunks that are next in request order, at most
  // `limit`; answers the blocks that joined the map. Light taken away from
  // older blocks under chunks merged before follows a share at a time.
  std::vector<Pos> merge_ready_chunks(size_t limit);
  // The top cells of older blocks under newly merged ones that merges
  // shade each step: taking the sun from one such cell may unlight and
  // relight a whole column and the cells around it.
  static constexpr size_t shaded_cells_per_step = 256;
  size_t shaded_cells_waiting() const { return shaded_under_.size(); }
  // A periodic save round or unload pass that falls due while such cells
  // wait is put off by up to this long: the cells are done within steps,
  // where doing them all at once, as a round or an unload must, could
  // make one long step.
  static constexpr double shade_wait_seconds = 2;
  size_t pending_chunks() const;
  size_t emerge_threads() const;
  // Waits for the workers and drops what they have not handed over; nothing
  // is generated afterwards (at shutdown).
  void stop_generation();
  // Positions of the players (nodes); blocks near them are active and kept loaded.
  void set_active_positions_source(std::function<std::vector<Vec3d>()> source);
  // The objects kept in a block: restored when it loads from the store (with
  // the seconds it spent unloaded), stored back into it before it unloads.
  using BlockLoadedFn = std::function<void(MapBlock&, double seconds_inactive)>;
  using BlockUnloadingFn = std::function<void(MapBlock&)>;
  void set_block_object_hooks(BlockLoadedFn loaded, BlockUnloadingFn unloading) {
    block_loaded_ = std::move(loaded);
    block_unloading_ = std::move(unloading);
  }

  // The save rounds keep a copy of the live objects in their blocks
  // (MapBlock::live_objects): `blocks` answers the blocks objects stand in
  // (absent ones are loaded from the store, never generated), `snapshot` the
  // records of the objects standing in one block, which stay in the world.
  // A block is rewritten only when its copy changed.
  using LiveObjectBlocksFn = std::function<std::vector<Pos>()>;
  using LiveObjectsFn = std::function<std::vector<StoredObject>(const Pos& blockpos)>;
  void set_live_object_snapshots(LiveObjectBlocksFn blocks, LiveObjectsFn snapshot) {
    live_object_blocks_ = std::move(blocks);
    live_object_snapshot_ = std::move(snapshot);
  }
  // Stops the copies and drops those taken (at shutdown, where the objects
  // are stored in their blocks for good).
  void end_live_object_snapshots();

  MapBlock* loaded_block(const Pos& blockpos);
  // Whether the block is loaded; a loaded one counts as used now (players
  // near it keep it from unloading).
  bool keep_if_loaded(const Pos& blockpos);
  const MapBlock* loaded_block(const Pos& blockpos) const;
  // Loaded, or loaded from the store; nullptr when never generated.
  MapBlock* load_block(const Pos& blockpos);
  // Loaded, loaded from the store or generated; nullptr outside the world.
  MapBlock* emerge_block(const Pos& blockpos);
  // Loads or generates every block covering the box; answers their number.
  int emerge_area(const Pos& a, const Pos& b);
  size_t loaded_block_count() const { return blocks_.size(); }
  // How many blocks have left the map so far: while it stays the same, no
  // block that was loaded has gone.
  uint64_t unloaded_block_count() const { return unloaded_blocks_; }
  // Writes every changed block to the store in one write; false when the
  // store failed. The blocks are copied on this thread and handed over: a
  // full round waits for its write (and the writes before it) to be done, a
  // periodic one does not, and answers false only for a failure known at
  // once. A periodic round leaves out the blocks untouched since their
  // generation, which are written a batch at a time by `save_generated_batch`.
  // A block whose write failed is written again by the next round.
  bool save_changed_blocks(bool periodic = false);
  // Writes up to `generated_batch_size` of the blocks a periodic round left
  // out, alone (no other record relies on them); false when the store failed
  // at once, and they wait for the next round. While `generated_batches_handed`
  // such batches are not done, no other is handed over.
  bool save_generated_batch();
  static constexpr size_t generated_batch_size = 64;
  static constexpr size_t generated_batches_handed = 4;
  // Whether a write of a round or of an unload (one that the store writes
  // with the records of the round) is handed over and not done: the next
  // such write waits for it, so that a failed one is written again whole.
  bool round_write_in_flight() const;
  // Takes the outcomes of the writes that are done (the storage phase does so every step).
  void collect_writes();
  // Waits until every write handed over is done and takes the outcomes.
  void finish_writes();
  // Saves and drops the blocks unused for longer than the timeout that no player is near.
  void unload_unused_blocks(double timeout);
  size_t active_block_count() const { return active_blocks_.size(); }
  // Saves and drops one loaded block as an unload does, whoever is near;
  // false when it is not loaded or the store failed.
  bool unload_block(const Pos& blockpos);
  bool is_block_active(const Pos& blockpos) const { return active_blocks_.count(blockpos) != 0; }
  void update_active_blocks();
  // The active set is found again at the next node rule phase.
  void refresh_active_blocks_soon() { active_stale_ = true; }

  // ---- reading
  // Moves whenever a cell of the blocks covering the box of nodes changes its
  // node (content or param2), or one of those blocks joins or leaves the map:
  // what was read of those cells holds while it stays the same. nullopt for
  // a box over more than 27 blocks.
  std::optional<uint64_t> cell_stamp(const Pos& a, const Pos& b) const;
  Node get_node(const Pos& p) const; // "ignore" when unloaded
  std::optional<Node> get_node_or_nothing(const Pos& p) const;
  content_t get_content(const Pos& p) const; // CONTENT_IGNORE when unloaded
  struct CellContent {
    content_t content;
    uint8_t param2;
  };
  // Content and second parameter in one read; CONTENT_IGNORE when unloaded.
  CellContent get_content_param2(const Pos& p) const;
  const ItemDef& def_at(const Pos& p) const { return items_.node_def(get_content(p)); }
  // 0..15; nullopt when unloaded. Without a time of day, the clock's is used.
  std::optional<int> get_light(const Pos& p, std::optional<double> time_of_day = std::nullopt) const;
  bool box_has_unloaded(const Pos& a, const Pos& b) const;

  // ---- writing (false: refused, the block is not generated or the name unknown)
  bool set_node(const Pos& p, const Node& node);
  bool add_node(const Pos& p, const Node& node) { return set_node(p, node); }
  bool remove_node(const Pos& p) { return set_node(p, Node{"air", 0, 0}); }
  bool swap_node(const Pos& p, const Node& node);

  // ---- metadata
  const NodeMeta* find_meta(const Pos& p) const;  // nullptr when absent or empty
  NodeMeta* meta_for_write(const Pos& p);         // creates; nullptr when the block is not loaded

  // ---- finding
  // The nearest matching cell in cube shells of growing radius; within a shell
  // z, then y, then x ascending. "ignore" in the names matches unloaded cells.
  std::optional<Pos> find_node_near(const Pos& center, int radius, const std::vector<std::string>& names,
                                    bool include_center = true) const;
  // The same with a matcher the caller keeps, for rules that search often.
  std::optional<Pos> find_node_near(const Pos& center, int radius, const NodeMatcher& matcher,
                                    bool include_center = true) const;
  FoundNodes find_nodes_in_area(const Pos& a, const Pos& b, const std::vector<std::string>& names) const;
  // Matching cells whose cell above is air.
  FoundNodes find_nodes_in_area_under_air(const Pos& a, const Pos& b, const std::vector<std::string>& names) const;

  // ---- voxel buffers and schematics
  VoxelBuffer read_area(const Pos& a, const Pos& b);
  // One write of every cell that is not "ignore": no construct or destruct;
  // a cell whose node changes loses its metadata and timer; light and liquids
  // are updated over the box.
  void write_area(const VoxelBuffer& buffer);
  // nullopt: the file is not loadable or the rotation unknown; false: part of
  // the schematic lay outside the world; true: placed whole.
  std::optional<bool> place_schematic_file(const Pos& corner, const std::string& path, const std::string& rotation,
                                           bool force_placement);
  bool place_schematic_at(const Pos& corner, const Schematic& schematic, int quarter_turns, bool force_placement);

  // ---- falling and attached nodes
  // Checks the cell and its six neighbours: unsupported falling nodes fall,
  // unsupported attached nodes drop as items; repeats for the cells that moved.
  void check_for_falling(const Pos& p);
  // The same check of the one cell alone: true when its node fell or dropped.
  bool check_single_for_falling(const Pos& p);
  using FallingHandler = std::function<void(const Pos& from, const Node& node, const NodeMeta& meta)>;
  // Receives a node that started falling (already removed from the map).
  void set_falling_handler(FallingHandler handler) { falling_handler_ = std::move(handler); }
  // The default falling handler: lands the node on the first walkable node below.
  void land_falling_node(const Pos& from, const Node& node, const NodeMeta& meta);
  using ItemDropper = std::function<void(const Vec3d& pos, const ItemStack& stack)>;
  void set_item_dropper(ItemDropper dropper) { item_dropper_ = std::move(dropper); }
  void drop_item(const Vec3d& pos, const ItemStack& stack) { item_dropper_(pos, stack); }
  // What a node drops when it is taken without a tool.
  std::vector<ItemStack> node_drops(const Node& node);

  // ---- liquids
  // A liquid's level at a position: 8 for a source, a flowing liquid's
  // level (1 to 7) from its node parameter, else 0 (also where unloaded).
  int liquid_level(const Pos& p) const;
  // Queues the cell and its liquid neighbours when a change there can move liquid.
  void queue_liquid_update(const Pos& p);
  // Queues the cells of blocks just added that queue_liquid_update would
  // queue and whose update can change something: a cell that no liquid can
  // enter or reach, and a source with only sources and such cells around
  // (still water), are passed over, so that a calm ocean arrives settled.
  void queue_liquids_of_blocks(const std::vector<MapBlock*>& blocks);
  // Runs one liquid pass over the queued cells (the liquid phase calls this).
  void run_liquid_pass();
  // What one cell's liquid update did: whether its neighbours must follow
  // (a source always asks; another cell when it changed), after how many passes.
  struct LiquidFlow {
    bool spreads = false;
    bool from_source = false;
    int wait = 0;
  };
  // The flow rule of one cell: works out from its neighbours what it should
  // hold and writes that. The liquid pass queues the neighbours it names.
  LiquidFlow flow_liquid_cell(const Pos& p);
  // Cells waiting for a liquid update, and cells updated by the last pass.
  size_t pending_liquid_updates() const { return liquid_queue_.size() + restored_liquid_.size(); }
  size_t liquid_cells_last_pass() const { return liquid_cells_last_pass_; }
  // The cells waiting for a liquid update, in the order they are updated.
  std::vector<Pos> queued_liquid_cells() const;

  // ---- node timers (kept with the map block)
  void start_timer(const Pos& p, double timeout, double elapsed = 0);
  void stop_timer(const Pos& p);
  std::optional<NodeTimer> get_timer(const Pos& p) const;
  void run_timers(double dtime);

  // ---- node rules
  void register_abm(PeriodicRule rule) { rules_.add_periodic(std::move(rule)); }
  void register_lbm(LoadRule rule) { rules_.add_load(std::move(rule)); }
  NodeRules& node_rules() { return rules_; }
  void run_periodic_rules(double dtime) { rules_.run_periodic(dtime); }

  // ---- protection
  using ProtectionHandler = std::function<bool(const Pos&, const std::string& player)>;
  void set_protection_handler(ProtectionHandler h) { protection_ = std::move(h); }
  bool is_protected(const Pos& p, const std::string& player) const { return protection_ && protection_(p, player); }
  using ViolationReporter = std::function<void(const Pos&, const std::string&)>;
  void set_protection_reporter(ViolationReporter r) { violation_ = std::move(r); }
  // The reporter in place (by default one that logs the violation).
  const ViolationReporter& protection_reporter() const { return violation_; }
  void record_protection_violation(const Pos& p, const std::string& player);

  NodeMatcher matcher(const std::vector<std::string>& names) const { return NodeMatcher(items_, names); }
  ItemRegistry& items() { return items_; }
  const ItemRegistry& items() const { return items_; }
  Clock& clock() { return clock_; }
  SharedRandom& random() { return random_; }
  Log& log() { return log_; }

private:
  friend class NodeRules;
  struct LightChange {
    Pos pos;
    uint8_t old_day, old_night;
  };
  struct LiquidEntry {
    Pos pos;
    int wait;
  };
  struct RestoredLiquid {
    LiquidEntry entry;
    uint32_t order;
  };

  MapBlock* block_for_write(const Pos& p);
  void touch(MapBlock& b);
  MapBlock* adopt_block(std::unique_ptr<MapBlock> block, bool from_store, bool counted = false);
  void restore_block_objects(MapBlock& b);
  // Answers the blocks whose copy changed (marked modified). Blocks in
  // `leaving` are passed over: their objects are about to be stored for good.
  std::vector<MapBlock*> snapshot_live_objects(const std::unordered_set<Pos, PosHasher>* leaving = nullptr);
  bool unload_blocks(const std::vector<Pos>& victims);
  // Drops empty metadata, copies the counted timers and stamps the block with the time of the write.
  void prepare_for_write(MapBlock& b, double now);
  // A write handed over to the store, with the copies it holds.
  struct HandedWrite {
    uint64_t id;
    std::vector<BlockCopy> blocks;
    bool alone;
  };
  // Copies the blocks (made ready for writing) and hands them over; their
  // flags are cleared, to be set again by the next change or when the write
  // fails. A write that is not alone takes the unsaved copies along.
  uint64_t hand_over(const std::vector<MapBlock*>& blocks, bool alone);
  void book_outcome(const HandedWrite& write, const WriteOutcome& outcome);
  void finish_writes_through(uint64_t id);
  // Generates the chunk of a block, merging every chunk asked for before it.
  void generate_chunk_of(const Pos& blockpos);
  // Writes a computed chunk into the map (world_generate.cpp); answers the
  // blocks that joined it.
  std::vector<Pos> merge_chunk(GeneratedChunk& chunk);
  // Takes the sun from the listed top cells of older blocks under merged
  // ones where the cell above no longer lets it through, at most `limit`
  // of them; `finish_shaded_light` does all that wait, as everything that
  // stores or drops blocks does first, so that no block is stored lit
  // under a sky that a stored neighbour shades.
  void shade_cells_under_merged(size_t limit);
  void finish_shaded_light() { shade_cells_under_merged(shaded_under_.size()); }
  // Lights the blocks of a chunk a worker lit alone, now in the map: light
  // crosses the chunk's faces both ways, then the sun is taken away only
  // from the columns that the loaded blocks above shade.
  void light_prepared_chunk(const Pos& chunk, const std::vector<MapBlock*>& fresh);
  // Writes content and parameters of one cell and records what light must follow.
  void write_cell(MapBlock& b, const Pos& p, content_t c, uint8_t param1, uint8_t param2);
  void after_cells_changed(const std::vector<LightChange>& changes);
  // One cell changed from content `before`: light follows only where it can differ.
  void after_cell_changed(const LightChange& change, content_t before, content_t after);
  bool light_unaffected(content_t before, content_t after, uint8_t light_before) const;

  // Light (world_light.cpp)
  struct Cell {
    MapBlock* block = nullptr;
    uint16_t index = 0;
    explicit operator bool() const { return block != nullptr; }
  };
  // One bank of light over a table of light properties kept fresh by the caller.
  struct LightBank {
    const LightProps* table;
    size_t known;
    bool day;
    LightBank(const std::vector<LightProps>& props, bool day_bank)
        : table(props.data()), known(props.size()), day(day_bank) {}
    const LightProps& props(const Cell& c) const {
      content_t id = c.block->content[c.index];
      return table[id < known ? id : CONTENT_UNKNOWN];
    }
    int level(const Cell& c, const LightProps& lp) const {
      if (!lp.passes) return lp.source; // a node that holds no light shows only its own
      uint8_t p1 = c.block->param1[c.index];
      return day ? (p1 & 0x0F) : (p1 >> 4);
    }
    void set(const Cell& c, int v) const {
      uint8_t& p1 = c.block->param1[c.index];
      p1 = day ? uint8_t((p1 & 0xF0) | v) : uint8_t((p1 & 0x0F) | (v << 4));
      c.block->modified = true;
    }
    // Whether the passing cell `c` holds more light than the cell `top`
    // above it lets down (the sun goes down undimmed): true where `c` was
    // lit as under open sky and something above now shades it.
    bool lit_beyond_above(const Cell& c, const Cell& top) const {
      const LightProps& lp = props(c);
      if (!lp.passes) return false;
      const int from_above = level(top, props(top));
      const int reaching = day && from_above == LIGHT_SUN && lp.sun ? LIGHT_SUN : from_above - 1;
      return reaching < level(c, lp);
    }
  };
  Cell cell_at(const Pos& p) const;
  // The loaded blocks beside those light walks through, remembered while no
  // block joins or leaves the map: light crosses the blocks' faces often.
  class NeighbourBlocks {
  public:
    // The block beside `from` in direction `dir`; nullptr when not loaded.
    MapBlock* next(const World& world, MapBlock* from, int dir);
    void forget() { ++map_changes_; }

  private:
    struct Slot {
      const MapBlock* block = nullptr;
      uint64_t map_changes = 0;
      std::array<MapBlock*, 6> next{};
      uint8_t known = 0; // bit per direction looked up
    };
    uint64_t map_changes_ = 1;
    std::array<Slot, 64> slots_{};
  };
  // The cell one step in direction `dir` (0 +y, 1 -y, 2 +x, 3 -x, 4 +z, 5 -z)
  // from `from`; none outside the world or in a block not loaded.
  Cell step(const Cell& from, int dir) const {
    static constexpr int offsets[6] = {16, -16, 1, -1, 256, -256};
    static constexpr int shifts[6] = {4, 4, 0, 0, 8, 8};
    int along = (from.index >> shifts[dir]) & 15;
    if ((dir & 1) ? along > 0 : along < 15) return {from.block, uint16_t(from.index + offsets[dir])};
    return step_out(from, dir);
  }
  Cell step_out(const Cell& from, int dir) const;
  // Light properties by content, rebuilt when the registry grew.
  const LightProps& props(content_t c) const {
    if (light_props_.size() != items_.content_count()) refresh_light_props();
    return c < light_props_.size() ? light_props_[c] : light_props_[CONTENT_UNKNOWN];
  }
  void refresh_light_props() const;
  uint8_t light_of(const Cell& c, bool day) const;
  void set_light_of(const Cell& c, bool day, uint8_t v);
  uint8_t light_raw(const Pos& p, bool day) const { return light_of(cell_at(p), day); }
  bool passes_light(content_t c) const { return props(c).passes; }
  // Nothing loaded above the cell: it is under open sky.
  bool sky_above(const Cell& c) const { return !step(c, 0); }
  void update_light(const std::vector<LightChange>& changes, bool day);
  // Spreads light from the listed cells (the list grows) into every passing
  // neighbour it brightens.
  void spread_light(std::vector<Cell>& from, bool day);
  // Lights blocks just added to the map, whose passing cells hold no light
  // yet, without undoing anything (world_new_light.cpp).
  void light_new_blocks(std::vector<MapBlock*> blocks);
  LightChange light_before(const Pos& p) const;

  void enqueue_liquid(const Pos& p, int wait);
  // Liquid kinds by content, rebuilt from the registry.
  void refresh_liquid_kinds();
  void queue_liquids_of_block(BlockLiquidCells& cells, const MapBlock& b);
  // Queues the liquids of a chunk's blocks that a worker made (all of
  // them, in its order), `counted` their summaries' changes as they joined
  // the map: where nothing within a block's reach differs from what the worker
  // saw (blocks around the chunk closed), the cells it found are queued, as
  // queue_liquids_of_blocks would queue them.
  void queue_liquids_of_prepared(const GeneratedChunk& chunk, const std::vector<MapBlock*>& fresh,
                                 const std::vector<uint64_t>& counted);
  // A block from the store brings back the cells it had queued.
  void restore_queued_liquid(MapBlock& b);
  // Copies the queued cells, in queue order, into the blocks about to be written.
  void note_queued_liquid();
  // The loaded blocks changed since the last round, in position order; the
  // list of where blocks changed starts again empty.
  // A periodic round moves the blocks untouched since generation to `generated_waiting_`.
  std::vector<MapBlock*> take_changed_blocks(bool periodic);
  void timers_after_load(MapBlock& b);
  // Copies the elapsed times the schedule counted into a block about to be written.
  void timers_before_write(MapBlock& b) const;
  void timers_after_unload(const MapBlock& b);
  // Stops the timer of one cell of a loaded block.
  void drop_timer(MapBlock& b, uint16_t index);

  ItemRegistry& items_;
  Clock& clock_;
  uint64_t unloaded_blocks_ = 0;
  // Cell writes and blocks joining the map so far (the blocks' cell stamps).
  uint64_t cell_changes_ = 0;
  Log& log_;
  Settings& settings_;
  SharedRandom& random_;
  std::unique_ptr<BlockStore> owned_store_;
  BlockStore* store_ = nullptr;
  std::unique_ptr<EmergeWorkers> workers_;
  std::function<std::vector<Vec3d>()> active_source_;
  BlockLoadedFn block_loaded_;
  BlockUnloadingFn block_unloading_;
  LiveObjectBlocksFn live_object_blocks_;
  LiveObjectsFn live_object_snapshot_;
  // Blocks whose live objects this run copied into the store: a copy found
  // when such a block loads again is of objects that are still in the world.
  std::unordered_set<Pos, PosHasher> snapshotted_blocks_;
  // The loaded blocks that hold a copy of live objects now.
  std::unordered_set<Pos, PosHasher> blocks_with_live_copies_;
  // Where loaded blocks turned changed since the last round (some may have
  // unloaded or been written since, some noted twice): the round's candidates.
  std::vector<Pos> changed_blocks_;
  // Blocks untouched since generation that a periodic round left out (some
  // may have been changed, written or unloaded since).
  std::vector<Pos> generated_waiting_;
  std::unordered_map<Pos, std::unique_ptr<MapBlock>, PosHasher> blocks_;
  // The writes handed over whose outcome is not taken, in the order handed over.
  std::deque<HandedWrite> writes_;
  // The newest write holding a copy of a block, while it is not done.
  std::unordered_map<Pos, uint64_t, PosHasher> latest_write_;
  // Copies of blocks that left the map and whose write failed: they load
  // from here, and go with the next write of a round.
  std::unordered_map<Pos, BlockCopy, PosHasher> unsaved_;
  uint64_t failed_writes_ = 0;
  std::string last_write_error_;
  // The oldest last use among the loaded blocks at the last unload pass that
  // found nothing to unload, and that pass's time and timeout: until that
  // oldest use is `timeout` old no block can be unused long enough.
  struct UnloadCheck {
    double oldest_use = 0, at = 0, timeout = -1;
  } unload_check_;
  std::unordered_set<Pos, PosHasher> active_blocks_;
  // Blocks the store answered as never generated, not asked for again.
  std::unordered_set<Pos, PosHasher> missing_blocks_;
  // The timers of the loaded blocks, counting.
  TimerSchedule timer_schedule_;
  // Cached last block lookup: most accesses touch the same block in a row.
  mutable const MapBlock* cache_block_ = nullptr;
  mutable Pos cache_pos_;
  mutable NeighbourBlocks neighbours_;
  mutable std::vector<LightProps> light_props_;
  // The copy of the table handed to the generation workers.
  SharedLightTable worker_light_props_;

  LiquidKinds liquid_kinds_;
  // The copy of the kinds handed to the generation workers.
  SharedLiquidKinds worker_liquid_kinds_;
  std::deque<Pos> shaded_under_; // cells for shade_cells_under_merged, oldest first
  std::deque<LiquidEntry> liquid_queue_;
  std::vector<RestoredLiquid> restored_liquid_;
  size_t liquid_cells_last_pass_ = 0;
  double liquid_timer_ = 0;
  double active_timer_ = 0;
  bool active_stale_ = true;
  double unload_timer_ = 0;

  NodeRules rules_;
  FallingHandler falling_handler_;
  ItemDropper item_dropper_;
  ProtectionHandler protection_;
  std::function<void(const Pos&, const std::string&)> violation_;
};

} // namespace vk
