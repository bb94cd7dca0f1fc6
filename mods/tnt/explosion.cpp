/*
 * Carries out one explosion on the map. TNT near the centre is merged into a single radius, the
 * volume of that radius is read into a buffer, each cell is decided there, and the buffer is
 * written back. Falling checks, blast operations and flame constructs follow, because they work on
 * the changed map. While cells are decided, drops are collected and the later work is queued; the
 * drops stay in the object for the caller.
 */
#include "mods/tnt/explosion.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"

namespace vk {

void add_drop(TntTable& tnt, DropCollection& drops, const ItemStack& item) {
  if (item.empty()) return;
  // A loss value of n loses the whole stack in one of n cases: 4 means a quarter, 1 means every
  // time. Items not in the table are kept.
  if (auto loss = tnt.loss_prob.find(item.name()); loss != tnt.loss_prob.end())
    if (tnt.api.random().range(1, loss->second) == 1) return;
  // A new entry starts at 0, so the addition below serves new and known names alike. The first
  // stack of a name is the one that is kept.
  auto [entry, added] = drops.try_emplace(item.name(), CollectedDrop{item, 0});
  entry->second.count += item.count();
}

Explosion::Explosion(TntTable& tnt, const Vec3d& pos, ExplosionOptions options)
    : tnt_(tnt), options_(std::move(options)), center_(round_to_node(pos)),
      flame_id_(tnt.api.items().content_id(kBasicFlame)) {
  // destroy reads the node table, so it must exist before any step runs; when it is already built,
  // the call returns at once.
  tnt_.build_node_table();
}

int Explosion::chain_scan() {
  World& world = tnt_.api.world();
  const ItemRegistry& items = tnt_.api.items();
  const content_t merged[3] = {items.content_id(kTntNode), items.content_id(kTntBurning), items.content_id(kBoomNode)};
  VoxelBuffer cube = world.read_area(center_ - Pos{2, 2, 2}, center_ + Pos{2, 2, 2});
  // With explode_center the blast counts itself here. Otherwise boom has put a boom node at the
  // centre, which the scan finds.
  int count = options_.explode_center ? 1 : 0;
  size_t i = 0;
  // x runs fastest, then y, then z, in step with the index i into the buffer.
  for (int32_t z = center_.z - 2; z <= center_.z + 2; ++z)
    for (int32_t y = center_.y - 2; y <= center_.y + 2; ++y)
      for (int32_t x = center_.x - 2; x <= center_.x + 2; ++x, ++i) {
        content_t& c = cube.content[i];
        // An unregistered TNT name may have the unknown id, so unknown cells are ruled out before
        // the comparison.
        if (c == CONTENT_UNKNOWN || std::find(std::begin(merged), std::end(merged), c) == std::end(merged)) continue;
        // TNT in a cell protected against the owner stays out of the merge;
        // the centre holds this explosion's own TNT.
        const Pos p{x, y, z};
        if (!options_.ignore_protection && p != center_ && world.is_protected(p, options_.owner)) continue;
        c = CONTENT_AIR;
        ++count;
      }
  // The merged TNT must be gone from the map before read_volume reads it again.
  world.write_area(cube);
  // The volume grows with the count, so the radius grows with its cube root: base 3 with 8 TNT
  // gives 6, with 2 TNT floor(3.78) = 3.
  const double r = std::floor(options_.base_radius * std::pow(double(count), 1.0 / 3.0));
  radius_ = int(std::clamp(r, 0.0, double(kMaxBlastRadius)));
  return radius_;
}

VoxelBuffer Explosion::read_volume() const {
  const Pos r{radius_, radius_, radius_};
  return tnt_.api.world().read_area(center_ - r, center_ + r);
}

void Explosion::decide(VoxelBuffer& volume) {
  // Seeded from the wall clock's whole seconds: the edge pattern of one second.
  PseudoRandom edge(int64_t(std::floor(tnt_.api.clock().wall_time())));
  const int R = radius_;
  const int64_t reach = 100 * int64_t(R) * R;
  size_t i = 0;
  for (int z = -R; z <= R; ++z)
    for (int y = -R; y <= R; ++y)
      for (int x = -R; x <= R; ++x, ++i) {
        // Drawn for every cell, hit or not, so the pattern depends only on the seed and the cell
        // order.
        const int64_t k = edge.next(80, 125);
        // Hit when R^2 / rho^2 >= k / 100.
        if (reach < k * (int64_t(x) * x + int64_t(y) * y + int64_t(z) * z)) continue;
        content_t& c = volume.content[i];
        if (c == CONTENT_AIR || c == CONTENT_IGNORE) continue;
        c = destroy(center_ + Pos{x, y, z}, c);
      }
}

content_t Explosion::destroy(const Pos& p, content_t id) {
  if (!options_.ignore_protection && tnt_.api.world().is_protected(p, options_.owner)) return id;
  // Ids without a registered node vanish and drop nothing.
  if (id >= tnt_.cid_data.size() || !tnt_.cid_data[id].registered) return CONTENT_AIR;
  const BlastNodeEntry& entry = tnt_.cid_data[id];
  if (!options_.ignore_on_blast && entry.on_blast) {
    // The node stays in place until run_queues calls its operation. The pointer leads into
    // cid_data, which therefore must not be rebuilt while the explosion runs.
    blast_queue_.emplace_back(p, &entry.on_blast);
    return id;
  }
  if (entry.flammable) {
    // Without the base flames the node simply goes.
    if (flame_id_ == CONTENT_UNKNOWN) return CONTENT_AIR;
    flame_queue_.push_back(p);
    return flame_id_;
  }
  for (const ItemStack& item : tnt_.api.world().node_drops(Node{entry.name})) add_drop(tnt_, drops_, item);
  return CONTENT_AIR;
}

void Explosion::write_volume(const VoxelBuffer& volume) { tnt_.api.world().write_area(volume); }

void Explosion::falling_checks() {
  World& world = tnt_.api.world();
  // Reaches past the crater, since nodes around it may have lost their support. At radius 3 the
  // steps run from -4.5 to 4.5 and points closer than 4.2 are checked; at radius 0 none are.
  const double span = 1.5 * radius_;
  const double limit = 1.4 * radius_;
  const Vec3d c = to_real(center_);
  for (double x = -span; x <= span; x += 1)
    for (double y = -span; y <= span; y += 1)
      for (double z = -span; z <= span; z += 1)
        if (x * x + y * y + z * z < limit * limit) world.check_single_for_falling(round_to_node(c + Vec3d{x, y, z}));
}

void Explosion::run_queues() {
  const double r2 = double(radius_) * radius_;
  for (const auto& [p, op] : blast_queue_) {
    const double d = std::max(1.0, to_real(p).distance(to_real(center_)));
    // The strength is (R / d) squared: 4 at half the radius and 1 at the full radius.
    for (const ItemStack& item : (*op)(p, r2 / (d * d))) add_drop(tnt_, drops_, item);
  }
  if (flame_queue_.empty()) return;
  const ItemDef* flame = tnt_.api.items().find(kBasicFlame);
  if (!flame || !flame->on_construct) return;
  for (const Pos& p : flame_queue_) flame->on_construct(p);
}

void Explosion::run() {
  // With radius 0 nothing is destroyed and only the log line is written.
  if (chain_scan() > 0) {
    VoxelBuffer volume = read_volume();
    decide(volume);
    write_volume(volume);
    falling_checks();
    run_queues();
  }
  tnt_.api.log().action("TNT owned by " + options_.owner + " detonated at " + pos_to_string(center_) +
                        " with radius " + std::to_string(radius_));
}

} // namespace vk
