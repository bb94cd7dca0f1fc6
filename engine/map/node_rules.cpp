#include "engine/map/node_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/map/world.h"

namespace vk {

// About 2 ms of work: a busy server's forest, 450 active blocks with 7,500
// leaf decay actions a pass, is passed in three steps; a world of a few
// hundred active blocks with a couple of thousand actions ends its pass in
// the step it came due.
const uint64_t NodeRules::pass_step_budget = 3072;

namespace {

// The blocks around a block, for neighbour tests that reach over its faces:
// each is looked up when a test first reaches into it.
class Neighbourhood {
public:
  Neighbourhood(const World& world, const MapBlock& centre) : world_(world), centre_(centre) {
    blocks_[13] = &centre;
  }
  bool any_around(uint16_t index, const NodeMatcher& m) {
    int lx = index & 15, ly = (index >> 4) & 15, lz = index >> 8;
    for (int z = lz - 1; z <= lz + 1; ++z)
      for (int y = ly - 1; y <= ly + 1; ++y)
        for (int x = lx - 1; x <= lx + 1; ++x) {
          if (x == lx && y == ly && z == lz) continue;
          const MapBlock* b = block((x >> 4) + 1, (y >> 4) + 1, (z >> 4) + 1);
          content_t c = b ? b->content[size_t((z & 15) * 256 + (y & 15) * 16 + (x & 15))] : CONTENT_IGNORE;
          if (m.matches(c)) return true;
        }
    return false;
  }

private:
  const MapBlock* block(int x, int y, int z) {
    const int k = z * 9 + y * 3 + x;
    if (!(looked_ >> k & 1)) {
      blocks_[k] = world_.loaded_block(centre_.blockpos + Pos{x - 1, y - 1, z - 1});
      looked_ |= 1u << k;
    }
    return blocks_[k];
  }
  const World& world_;
  const MapBlock& centre_;
  const MapBlock* blocks_[27] = {};
  uint32_t looked_ = 1u << 13;
};

} // namespace

void NodeRules::add_periodic(PeriodicRule rule) {
  if (rule.interval <= 0) rule.interval = 1;
  if (rule.chance < 1) rule.chance = 1;
  periodic_.push_back({std::move(rule), {}, {}, 0});
  resolved_content_count_ = 0;
}

ActiveObjectCounts NodeRules::object_counts(const Pos& node) const {
  ActiveObjectCounts counts;
  if (!object_counter_) return counts;
  const Pos centre = node_to_block(node);
  for (int z = -1; z <= 1; ++z)
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) {
        int n = object_counter_(centre + Pos{x, y, z});
        counts.wider += n;
        if (x == 0 && y == 0 && z == 0) counts.block = n;
      }
  return counts;
}

void NodeRules::act(const PeriodicRule& rule, const Pos& p) const { act(rule, p, world_.get_node(p)); }

void NodeRules::act(const PeriodicRule& rule, const Pos& p, const Node& node) const {
  // Counted afresh at every call: an earlier action may have added objects.
  if (rule.counted_action) rule.counted_action(p, node, object_counts(p));
  else if (rule.action) rule.action(p, node);
}

std::vector<const PeriodicRule*> NodeRules::periodic_rules() const {
  std::vector<const PeriodicRule*> out;
  for (const Periodic& p : periodic_) out.push_back(&p.rule);
  return out;
}

void NodeRules::add_load(LoadRule rule) {
  load_.push_back({std::move(rule), {}, std::nullopt});
  resolved_content_count_ = 0;
}

// Node lists may name nodes registered later: the tables are rebuilt whenever the registry grew.
void NodeRules::resolve() {
  const ItemRegistry& items = world_.items();
  if (resolved_content_count_ == items.content_count()) return;
  resolved_content_count_ = items.content_count();
  ++tables_generation_;
  triggers_.assign(items.content_count(), {});
  trigger_any_.assign(size_t(std::numeric_limits<content_t>::max()) + 1, 0);
  for (size_t r = 0; r < periodic_.size(); ++r) {
    Periodic& p = periodic_[r];
    p.nodes = NodeMatcher(items, p.rule.nodenames);
    p.neighbors = NodeMatcher(items, p.rule.neighbors);
    p.log_miss = std::log1p(-1.0 / p.rule.chance);
    for (size_t c = 0; c < items.content_count(); ++c)
      if (p.nodes.matches(content_t(c))) {
        triggers_[c].push_back(uint16_t(r));
        trigger_any_[c] = 1;
      }
  }
  for (auto& l : load_) l.nodes = NodeMatcher(items, l.rule.nodenames);
}

void NodeRules::run_periodic(double dtime) {
  note_load_rules();
  if (periodic_.empty()) return;
  resolve();
  std::vector<uint8_t> due(periodic_.size(), 0);
  bool any = false;
  for (size_t r = 0; r < periodic_.size(); ++r) {
    Periodic& p = periodic_[r];
    p.timer += dtime;
    if (p.timer + 1e-9 >= p.rule.interval) {
      // A long step fires once; the missed time counts as catch-up instead.
      p.timer = std::max(0.0, p.timer - p.rule.interval);
      if (p.timer >= p.rule.interval) p.timer = std::fmod(p.timer, p.rule.interval);
      due[r] = 1;
      any = true;
    }
  }
  if (any) {
    if (pass_) run_pass(*pass_, std::numeric_limits<uint64_t>::max());
    pass_ = begin_pass(std::move(due));
  }
  if (!pass_) return;
  run_pass(*pass_, pass_step_budget);
  if (pass_->next == pass_->blocks.size()) pass_.reset();
}

void NodeRules::run_all_periodic_now() {
  resolve();
  Pass pass = begin_pass(std::vector<uint8_t>(periodic_.size(), 1));
  run_pass(pass, std::numeric_limits<uint64_t>::max());
}

NodeRules::Pass NodeRules::begin_pass(std::vector<uint8_t> due) const {
  Pass pass;
  pass.carried.assign(due.size(), {});
  pass.due = std::move(due);
  pass.blocks.assign(world_.active_blocks_.begin(), world_.active_blocks_.end());
  std::sort(pass.blocks.begin(), pass.blocks.end());
  return pass;
}

void NodeRules::run_pass(Pass& pass, uint64_t budget) {
  const size_t rules = pass.due.size();
  since_.resize(rules);
  chance_.assign(rules, 0);
  log_miss_.resize(rules);
  skip_.resize(rules);
  begun_.clear();
  const double now = world_.clock().game_time();
  uint64_t used = 0;
  while (pass.next < pass.blocks.size() && used < budget) {
    ++used;
    if (MapBlock* b = world_.loaded_block(pass.blocks[pass.next++])) used += run_rules_on_block(pass, *b, now);
  }
}

size_t NodeRules::run_rules_on_block(Pass& pass, MapBlock& block, double now) {
  // Rules registered by an action during this pass wait for the next one.
  const std::vector<uint8_t>& due = pass.due;
  const size_t rules = due.size();
  BlockPass& state = block_passes_[block.blockpos];
  std::vector<double>& last = state.last_run;
  if (last.size() < rules) {
    // A block from the store was inactive since it was saved; a new one was never behind.
    auto stamp = loaded_timestamp_.find(block.blockpos);
    for (size_t r = last.size(); r < rules; ++r)
      last.push_back(stamp != loaded_timestamp_.end() ? stamp->second : now - periodic_[r].rule.interval);
  }
  // A block without any node a due rule acts on draws nothing.
  if (!holds_due_trigger(block, due)) {
    for (size_t r = 0; r < rules; ++r)
      if (due[r]) last[r] = now;
    return 0;
  }
  for (size_t r = 0; r < rules; ++r)
    if (due[r]) {
      since_[r] = now - last[r];
      last[r] = now;
    }
  if (!state.cells.current(block, tables_generation_)) state.cells.build(block, trigger_any_.data(), tables_generation_);
  // A copy: the runs stay as found for this pass whatever the actions do
  // (its room is kept from block to block).
  std::vector<CellRun> runs = std::move(spare_runs_);
  runs.assign(state.cells.runs().begin(), state.cells.runs().end());
  const uint64_t as_found = block.summary.changes();
  const Pos origin = block_origin(block.blockpos);
  Neighbourhood around(world_, block);
  const content_t* content = block.content.data();
  const ItemRegistry& items = world_.items();
  // The node of the cell acted on, as get_node reads it, with its name's room
  // kept from action to action.
  Node node;
  size_t actions = 0;
  for (const CellRun& run : runs)
    for (int k = 0; k < run.length;) {
      const uint16_t i = uint16_t(run.first + k);
      // While no cell of the block changed, the run holds its content (and
      // the cells need not be read); after that each cell is read again.
      const bool unchanged = block.summary.changes() == as_found;
      const content_t c = unchanged ? run.content : content[i];
      // Members again: an action may have changed this cell or rebuilt the tables.
      if (c >= triggers_.size() || triggers_[c].empty()) {
        ++k;
        continue;
      }
      // Cells of this content that no due rule hits are passed over in one
      // go, counting down each rule's skip as a visit per cell would.
      int64_t pass_over = std::numeric_limits<int64_t>::max();
      for (uint16_t r : triggers_[c])
        if (r < rules && due[r]) {
          if (chance_[r] == 0) begin_rule(r, pass.carried);
          pass_over = std::min<int64_t>(pass_over, chance_[r] > 1 ? skip_[r] : 0);
        }
      if (pass_over > 0) {
        const int left = run.length - k;
        int n = 1;
        if (unchanged)
          n = int(std::min<int64_t>(pass_over, left));
        else
          while (n < pass_over && n < left && content[i + n] == c) ++n;
        for (uint16_t r : triggers_[c])
          if (r < rules && due[r] && chance_[r] > 1) skip_[r] -= n;
        k += n;
        continue;
      }
      ++k;
      // By index: an action may register more rules, which wait for the next pass.
      bool acted = false;
      for (size_t t = 0; t < triggers_[c].size(); ++t) {
        uint16_t r = triggers_[c][t];
        if (r >= rules || !due[r]) continue;
        // Read again once an action ran here: it may have changed this cell.
        if (acted && !periodic_[r].nodes.matches(content[i])) continue;
        if (chance_[r] > 1) {
          if (skip_[r] > 0) {
            --skip_[r];
            continue;
          }
          skip_[r] = draw_skip(r);
        }
        const Periodic& rule = periodic_[r];
        if (!rule.neighbors.empty() && !around.any_around(i, rule.neighbors)) continue;
        acted = true;
        ++actions;
        const Pos p = origin + local_pos(i);
        if (inside_world(p)) {
          node.name = items.node_name(content[i]);
          node.param1 = block.param1[i];
          node.param2 = block.param2[i];
        } else {
          node = world_.get_node(p);
        }
        act(rule.rule, p, node);
      }
    }
  spare_runs_ = std::move(runs);
  // The skips left go on into the next block that gives a rule the same chance.
  for (uint16_t r : begun_) {
    if (chance_[r] > 1) {
      pass.carried[r].chance = chance_[r];
      pass.carried[r].skip = skip_[r];
    }
    chance_[r] = 0;
  }
  begun_.clear();
  return actions;
}

void NodeRules::begin_rule(size_t r, const std::vector<Carried>& carried) {
  const PeriodicRule& rule = periodic_[r].rule;
  int missed = 1;
  if (rule.catch_up) missed = std::max(1, int(std::floor(since_[r] / rule.interval + 1e-9)));
  chance_[r] = std::max(1, rule.chance / missed);
  begun_.push_back(uint16_t(r));
  if (chance_[r] > 1) {
    log_miss_[r] = missed == 1 ? periodic_[r].log_miss : std::log1p(-1.0 / chance_[r]);
    // The matching cells of a pass, block after block, are one sequence to
    // draw the gaps over: a new draw only where the chance changes.
    skip_[r] = carried[r].chance == chance_[r] ? carried[r].skip : draw_skip(r);
  }
}

// A chance of 1 in n per node is drawn as the number of matching nodes to
// pass over before the next hit (a geometric draw): one draw per hit
// instead of one per node, with the same odds.
int64_t NodeRules::draw_skip(size_t r) {
  const double u = world_.random().uniform();
  if (u <= 0) return 0;
  return int64_t(std::floor(std::log(u) / log_miss_[r]));
}

bool NodeRules::holds_due_trigger(const MapBlock& block, const std::vector<uint8_t>& due) const {
  for (const auto& held : block.summary.entries()) {
    if (held.content >= triggers_.size()) continue;
    for (uint16_t r : triggers_[held.content])
      if (r < due.size() && due[r]) return true;
  }
  return false;
}

double NodeRules::introduced_at(Load& l) {
  if (l.introduced) return *l.introduced;
  std::string key = "load_rule:" + l.rule.name;
  BlockStore& store = world_.block_store();
  if (auto v = store.get_world_value(key))
    if (auto t = parse_double(*v)) return *(l.introduced = *t);
  double now = world_.clock().game_time();
  store.set_world_value(key, format_real(now));
  return *(l.introduced = now);
}

void NodeRules::note_load_rules() {
  for (auto& l : load_)
    if (!l.introduced) introduced_at(l);
}

void NodeRules::forget_introductions() {
  for (auto& l : load_) l.introduced.reset();
}

void NodeRules::on_block_loaded(MapBlock& block, bool from_store) {
  // A block taken in anew may stand where another one was.
  if (auto it = block_passes_.find(block.blockpos); it != block_passes_.end()) it->second.cells.forget();
  if (!from_store) return;
  if (block.timestamp >= 0) loaded_timestamp_[block.blockpos] = block.timestamp;
  if (load_.empty()) return;
  resolve();
  Pos origin = block_origin(block.blockpos);
  for (auto& l : load_) {
    // A block saved at the very moment the rule was first seen counts as older:
    // game time carries over a restart unchanged.
    if (!l.rule.run_at_every_load && block.timestamp > introduced_at(l)) continue;
    if (!l.rule.action) continue;
    block.modified = true; // saved again with a new time, so the rule does not run twice
    const auto& held = block.summary.entries();
    if (std::none_of(held.begin(), held.end(), [&l](const auto& e) { return l.nodes.matches(e.content); })) continue;
    for (int i = 0; i < MAP_BLOCKVOLUME; ++i)
      if (l.nodes.matches(block.content[size_t(i)])) {
        Pos p = origin + local_pos(uint16_t(i));
        l.rule.action(p, world_.get_node(p));
      }
  }
}

void NodeRules::forget_block(const Pos& blockpos) {
  block_passes_.erase(blockpos);
  loaded_timestamp_.erase(blockpos);
}

} // namespace vk
