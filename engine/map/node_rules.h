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
  // A pass goes over the active blocks found when it began, in block order.
  // A large one is spread over steps: once it has used `pass_step_budget`
  // work units in a step (a unit per block and per action run), it stops
  // after the block it is on and goes on from the next block in the next
  // step, with the same due rules and the skips carried as they were. Each
  // block counts its catch-up from the game time at which it is passed, and
  // a block unloaded meanwhile is left out. When rules come due while a pass
  // is unfinished, the rest of that pass runs whole first, then the new one
  // begins, so no block is left out of a pass or passed twice in one.
  void run_periodic(double dtime);
  // Runs every rule over every active block now, whole, ignoring the timers
  // (a pass left unfinished by `run_periodic` goes on afterwards).
  void run_all_periodic_now();
  // Whether a pass begun by `run_periodic` has blocks left.
  bool pass_unfinished() const { return pass_ && pass_->next < pass_->blocks.size(); }
  // The work units a pass may use in one step before it stops.
  static const uint64_t pass_step_budget;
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
  // Per rule: the skip the last block of a pass left, at which chance.
  struct Carried {
    int chance = 0;
    int64_t skip = 0;
  };
  struct Pass {
    std::vector<uint8_t> due;  // by rule, as registered when the pass began
    std::vector<Pos> blocks;   // the active blocks when it began, sorted
    size_t next = 0;           // the first block not passed yet
    std::vector<Carried> carried;
  };
  void resolve();
  void act(const PeriodicRule& rule, const Pos& p, const Node& node) const;
  Pass begin_pass(std::vector<uint8_t> due) const;
  // Passes the blocks from `next` on, stopping after the block on which the
  // work units reach `budget`.
  void run_pass(Pass& pass, uint64_t budget);
  // Answers the number of actions run.
  size_t run_rules_on_block(Pass& pass, MapBlock& block, double now);
  // Works out a due rule's chance on the block being passed and its skip,
  // once per block and pass, when the pass first meets a cell the rule acts on.
  void begin_rule(size_t r, const std::vector<Carried>& carried);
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
  std::optional<Pass> pass_; // begun by run_periodic
  std::vector<CellRun> spare_runs_;
};

} // namespace vk
