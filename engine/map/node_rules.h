#pragma once
// Periodic node rules (run on active blocks every interval, with a chance)
// and load node rules (run when a block loads).
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/vec.h"
#include "engine/map/node_matcher.h"
#include "engine/map/node_rules_cells.h"

namespace vk {

class World;
struct MapBlock;

// The active objects (players aside) around a node: in its map block, and in
// that block with its 26 neighbours.
struct ActiveObjectCounts {
  int block = 0;
  int wider = 0;
};

struct PeriodicRule {
  std::string label;
  std::vector<std::string> nodenames; // names and "group:x"
  std::vector<std::string> neighbors; // empty: no neighbour needed; else one of the 26 cells must match
  double interval = 10;
  int chance = 1;                     // 1 in chance per matching node and firing
  bool catch_up = true;
  std::function<void(const Pos&, const Node&)> action;
  // The action of a rule that weighs crowding (mob spawning) instead: only
  // rules that give it pay for counting the objects, at each call.
  std::function<void(const Pos&, const Node&, const ActiveObjectCounts&)> counted_action;
};

struct LoadRule {
  std::string name;                   // stable; recorded in the world
  std::vector<std::string> nodenames;
  bool run_at_every_load = false;
  std::function<void(const Pos&, const Node&)> action;
};

class NodeRules {
public:
  explicit NodeRules(World& world) : world_(world) {}
  void add_periodic(PeriodicRule rule);
  void add_load(LoadRule rule);
  // Counts the active objects of one map block (set by the engine's wiring;
  // without one every block counts as empty).
  void set_object_counter(std::function<int(const Pos& blockpos)> fn) { object_counter_ = std::move(fn); }
  ActiveObjectCounts object_counts(const Pos& node) const;
  // Runs the rule's action on the node as it stands now.
  void act(const PeriodicRule& rule, const Pos& p) const;
  // Advances the rule timers and runs the due rules over the active blocks.
  void run_periodic(double dtime);
  // Runs the due rules over every active block now, ignoring the timers.
  void run_all_periodic_now();
  // Runs the load rules that apply to a block just taken from the store.
  void on_block_loaded(MapBlock& block, bool from_store);
  // Forgets the catch-up state of a block that left memory.
  void forget_block(const Pos& blockpos);
  // Records in the world, once, when each load rule was first seen.
  void note_load_rules();
  // The world's store changed: its records are read again.
  void forget_introductions();
  size_t periodic_count() const { return periodic_.size(); }
  // The periodic rules in registration order.
  std::vector<const PeriodicRule*> periodic_rules() const;

private:
  struct Periodic {
    PeriodicRule rule;
    NodeMatcher nodes, neighbors;
    double timer = 0;
    double log_miss = 0; // the log of the odds of a miss at the rule's own chance
  };
  struct Load {
    LoadRule rule;
    NodeMatcher nodes;
    std::optional<double> introduced; // game time the world first saw the rule
  };
  // What the pass keeps of each loaded block: when each rule last ran there
  // (catch-up) and the cells the rules act on.
  struct BlockPass {
    std::vector<double> last_run;
    RuleCells cells;
  };
  void resolve();
  void run_rules_on_block(const std::vector<uint8_t>& due, MapBlock& block, double now);
  // Readies the per-rule state of a pass over the active blocks.
  void begin_pass(size_t rules);
  // Works out a due rule's chance on the block being passed and its skip,
  // once per block and pass, when the pass first meets a cell the rule acts on.
  void begin_rule(size_t r);
  // The number of matching cells rule r passes over before its next hit.
  int64_t draw_skip(size_t r);
  // Whether the block holds a node that a due rule acts on.
  bool holds_due_trigger(const MapBlock& block, const std::vector<uint8_t>& due) const;
  double introduced_at(Load& l);

  World& world_;
  std::function<int(const Pos& blockpos)> object_counter_;
  // A deque: an action that registers a rule must not move the rule that runs it.
  std::deque<Periodic> periodic_;
  std::vector<Load> load_;
  size_t resolved_content_count_ = 0;
  uint64_t tables_generation_ = 0;              // moves whenever the tables below are rebuilt
  std::vector<std::vector<uint16_t>> triggers_; // by content: the periodic rules acting on it
  std::vector<uint8_t> trigger_any_;            // by every content number: 1 when any rule acts on it
  std::unordered_map<Pos, BlockPass, PosHasher> block_passes_;
  std::unordered_map<Pos, double, PosHasher> loaded_timestamp_;
  // Per rule, for the block being passed: the game time since the rule last
  // ran there, its chance (0 until worked out), the log of the odds of a
  // miss, and the skip left; the rules worked out there.
  std::vector<double> since_;
  std::vector<int> chance_;
  std::vector<double> log_miss_;
  std::vector<int64_t> skip_;
  std::vector<uint16_t> begun_;
  // Per rule, for the pass: the skip the last block left, at which chance.
  struct Carried {
    int chance = 0;
    int64_t skip = 0;
  };
  std::vector<Carried> carried_;
  std::vector<CellRun> spare_runs_;
};

} // namespace vk
