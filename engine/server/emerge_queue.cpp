#include "engine/server/emerge_queue.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/core/clock.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/loop/server.h"

namespace vk {

namespace {

// A merge lights a whole chunk: one per step keeps the step short.
constexpr size_t kMergesPerStep = 1;
// Game seconds before a player with nothing missing around is looked around
// again: at most this, and a quarter of the unload timeout, so the blocks
// around stay in use.
constexpr double kRescanSeconds = 5.0;
// A plan ranks this many times the blocks a step takes of it, so that it
// lasts while the nearest of them join the map.
constexpr int kPlanSteps = 4;

// Block offsets within `distance`, nearest first.
const std::vector<Pos>& sphere_offsets(int distance) {
  static std::map<int, std::vector<Pos>> cache;
  auto& out = cache[distance];
  if (!out.empty()) return out;
  for (int z = -distance; z <= distance; ++z)
    for (int y = -distance; y <= distance; ++y)
      for (int x = -distance; x <= distance; ++x)
        if (x * x + y * y + z * z <= distance * distance) out.push_back({x, y, z});
  std::stable_sort(out.begin(), out.end(), [](const Pos& a, const Pos& b) { return a.dot(a) < b.dot(b); });
  return out;
}

} // namespace

ViewerPlan plan_viewer_emerge(const EmergeViewer& v, int distance, int per_viewer, size_t known_present,
                              const std::function<bool(const Pos&)>& missing) {
  struct Candidate {
    double key;
    size_t order; // of the look: ties keep it
    Pos blockpos;
  };
  const std::vector<Pos>& offsets = sphere_offsets(distance);
  const Pos centre = node_to_block(round_to_node(v.pos));
  ViewerPlan plan;
  plan.present = std::min(known_present, offsets.size());
  bool all_present = true;
  std::vector<Candidate> found;
  double worst = 0;
  bool cut = false;
  for (size_t k = plan.present; k < offsets.size(); ++k) {
    const Pos& off = offsets[k];
    double d = off.length();
    // A block ranks at least half its distance away: past twice the worst
    // key found, nothing farther can make the cut.
    if (found.size() >= size_t(per_viewer) && d * 0.5 > worst) {
      cut = true;
      break;
    }
    Pos bp = centre + off;
    if (!inside_world(block_origin(bp)) || !missing(bp)) {
      if (all_present) plan.present = k + 1;
      continue;
    }
    all_present = false;
    double ahead = d > 0 ? (off.x * v.look.x + off.y * v.look.y + off.z * v.look.z) / d : 1;
    double key = d * (1 - 0.5 * std::max(0.0, ahead));
    found.push_back({key, found.size(), bp});
    worst = std::max(worst, key);
  }
  plan.whole = !cut && found.size() <= size_t(per_viewer);
  const size_t kept = std::min(found.size(), size_t(per_viewer));
  std::partial_sort(found.begin(), found.begin() + std::ptrdiff_t(kept), found.end(),
                    [](const Candidate& a, const Candidate& b) {
                      return a.key < b.key || (a.key == b.key && a.order < b.order);
                    });
  found.resize(kept);
  for (const Candidate& c : found) plan.blocks.push_back(c.blockpos);
  return plan;
}

std::vector<Pos> plan_emerge(const std::vector<EmergeViewer>& viewers, int distance, int per_viewer,
                             const std::function<bool(const Pos&)>& missing) {
  std::vector<Pos> out;
  std::unordered_set<Pos, PosHasher> planned;
  for (const EmergeViewer& v : viewers)
    for (const Pos& bp : plan_viewer_emerge(v, distance, per_viewer, 0, missing).blocks)
      if (planned.insert(bp).second) out.push_back(bp);
  return out;
}

EmergeQueue::EmergeQueue(World& world, PlayerManager& players, const Settings& settings, Log& log)
    : world_(world), players_(players), settings_(settings), log_(log) {}

void EmergeQueue::attach(Server& server) {
  server.add_phase(Server::phase_emerge, [this](double) { step(); });
}

const EmergeSettings& EmergeQueue::settings() {
  if (!read_) read_ = read_emerge_settings(settings_, log_);
  return *read_;
}

std::vector<Pos> EmergeQueue::take_missing(Plan& plan, size_t count) {
  std::vector<Pos> out;
  // Blocks found in the map stay there while no block leaves it (the plan
  // is made again then): they are dropped and not looked up again.
  size_t kept = 0, k = 0;
  for (; k < plan.blocks.size() && out.size() < count; ++k) {
    const Pos bp = plan.blocks[k];
    if (world_.loaded_block(bp)) continue;
    out.push_back(bp);
    plan.blocks[kept++] = bp;
  }
  plan.blocks.erase(plan.blocks.begin() + std::ptrdiff_t(kept), plan.blocks.begin() + std::ptrdiff_t(k));
  return out;
}

void EmergeQueue::step() {
  std::vector<EmergeViewer> viewers;
  std::vector<Pos> joined = world_.merge_ready_chunks(kMergesPerStep);
  waiting_ = 0;
  const double now = world_.clock().game_time();
  const uint64_t unloaded = world_.unloaded_block_count();
  std::unordered_map<std::string, Plan> plans;
  std::unordered_set<Pos, PosHasher> planned;
  std::vector<Pos> wanted;
  const double rescan =
      std::clamp(settings_.get_double("server_unload_unused_data_timeout", 29) / 4, 0.0, kRescanSeconds);
  bool refreshed = false;
  for (const auto& p : players_.connected()) {
    const EmergeViewer v{p->pos(), p->look_dir()};
    viewers.push_back(v);
    const Pos centre = node_to_block(round_to_node(v.pos));
    // Around a player with nothing missing, look again only once the player
    // is in another block or a block has left the map, and every so often to
    // keep the blocks around in use (a look touches every block in range):
    // one such refresh a step, so that players who stand still take turns.
    // Around a player still waiting, the plan serves until then or until
    // the player turns, and the nearest blocks found in the map stay there,
    // so a new plan's look starts past them.
    auto it = plans_.find(p->player_name());
    const bool same = it != plans_.end() && it->second.centre == centre && it->second.unloaded == unloaded;
    const bool due = !same || now - it->second.at >= rescan;
    const EmergeSettings& s = settings();
    const size_t per_player = size_t(s.requests_per_player);
    std::vector<Pos> next;
    bool kept = false;
    if (same && it->second.whole && it->second.blocks.empty()) {
      const bool refresh = due && !refreshed;
      if (!refresh) {
        plans.insert(std::move(*it));
        continue;
      }
      refreshed = true;
    } else if (same && !due && it->second.look == v.look) {
      next = take_missing(it->second, per_player);
      // The ranked blocks hold the best missing ones while enough of them are
      // left, or while they were all that was missing.
      kept = next.size() == per_player || it->second.whole;
    }
    if (kept) {
      plans[p->player_name()] = std::move(it->second);
    } else {
      Plan plan{centre, v.look, unloaded, due ? now : it->second.at, 0, {}, false};
      ViewerPlan ranked = plan_viewer_emerge(v, s.generate_distance, s.requests_per_player * kPlanSteps,
                                             due ? 0 : it->second.present,
                                             [&](const Pos& bp) { return !world_.keep_if_loaded(bp); });
      plan.present = ranked.present;
      plan.blocks = std::move(ranked.blocks);
      plan.whole = ranked.whole;
      next.assign(plan.blocks.begin(), plan.blocks.begin() + std::ptrdiff_t(std::min(per_player, plan.blocks.size())));
      plans[p->player_name()] = std::move(plan);
    }
    for (const Pos& bp : next)
      if (planned.insert(bp).second) wanted.push_back(bp);
  }
  plans_ = std::move(plans);
  for (const Pos& bp : wanted) {
    if (world_.chunk_requested_for(bp)) {
      ++waiting_;
    } else if (world_.load_block(bp)) {
      joined.push_back(bp);
    } else {
      world_.request_chunk_of(bp);
      ++waiting_;
    }
  }
  // Blocks that joined near a player become active at once.
  int range = int(std::clamp<int64_t>(settings_.get_int("active_block_range", 3), 0, 16));
  for (const Pos& bp : joined)
    for (const EmergeViewer& v : viewers) {
      Pos d = bp - node_to_block(round_to_node(v.pos));
      if (std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) <= range) {
        world_.refresh_active_blocks_soon();
        return;
      }
    }
}

} // namespace vk
