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
  };
  struct Load {
    LoadRule rule;
    NodeMatcher nodes;
    std::optional<double> introduced; // game time the world first saw the rule
  };
  void resolve();
  void run_rules_on_block(const std::vector<bool>& due, MapBlock& block, double now);
  // The cells of the block whose content some rule acts on, in index order.
  int collect_candidates(const MapBlock& block, uint16_t* out) const;
  // Whether the block holds a node that a due rule acts on.
  bool holds_due_trigger(const MapBlock& block, const std::vector<uint8_t>& due) const;
  double introduced_at(Load& l);

  World& world_;
  std::function<int(const Pos& blockpos)> object_counter_;
  // A deque: an action that registers a rule must not move the rule that runs it.
  std::deque<Periodic> periodic_;
  std::vector<Load> load_;
  size_t resolved_content_count_ = 0;
  std::vector<std::vector<uint16_t>> triggers_; // by content: the periodic rules acting on it
  std::vector<uint8_t> trigger_any_;            // by every content number: 1 when any rule acts on it
  // Game time each rule last ran on each loaded block (catch-up).
  std::unordered_map<Pos, std::vector<double>, PosHasher> last_run_;
  std::unordered_map<Pos, double, PosHasher> loaded_timestamp_;
};

} // namespace vk
