#pragma once
// One explosion's work on the map: the chain scan that merges nearby TNT,
// the blast volume with its randomly drawn edge, the falling checks, the
// blast operations of the nodes it reached and the flames it left; and what
// follows on objects, drops and effects (blast_aftermath.cpp).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/core/random.h"
#include "engine/map/voxel_buffer.h"
#include "mods/tnt/tnt_table.h"

namespace vk {

// One stack per item name; the count may pass the stack maximum.
struct CollectedDrop {
  ItemStack stack;
  int64_t count = 0;
};
// Ascending item name: the order drops are thrown out and effects walk them.
using DropCollection = std::map<std::string, CollectedDrop>;

// The loss table may take the item; otherwise it joins the stack of its name.
void add_drop(TntTable& tnt, DropCollection& drops, const ItemStack& item);

struct ExplosionOptions {
  double base_radius = 1;
  bool ignore_protection = false;
  bool ignore_on_blast = false;
  std::string owner;
  bool explode_center = false;
};

// The final radius is capped so that the blast buffer stays bounded.
inline constexpr int kMaxBlastRadius = 30;

// The steps run in this order; `run` runs them all. They are public so
// that the benchmark can measure each.
class Explosion {
public:
  Explosion(TntTable& tnt, const Vec3d& pos, ExplosionOptions options);

  // Merges the TNT of the 5x5x5 cube around the centre; answers the final radius.
  int chain_scan();
  VoxelBuffer read_volume() const;
  // Decides every cell of the volume: kept, air, flame, or left to its blast operation.
  void decide(VoxelBuffer& volume);
  // Writes the volume back, with its light and liquids.
  void write_volume(const VoxelBuffer& volume);
  void falling_checks();
  // The queued blast operations, then the flames' construct.
  void run_queues();
  // All of it, with the detonation log line.
  void run();

  const Pos& center() const { return center_; }
  int radius() const { return radius_; }
  DropCollection& drops() { return drops_; }

private:
  content_t destroy(const Pos& p, content_t id);

  TntTable& tnt_;
  ExplosionOptions options_;
  Pos center_;
  int radius_ = 0;
  content_t flame_id_;
  DropCollection drops_;
  std::vector<std::pair<Pos, const NodeBlastFn*>> blast_queue_;
  std::vector<Pos> flame_queue_;
};

// What follows the explosion, in this order.
void entity_physics(TntTable& tnt, const Vec3d& pos, double damage_radius, DropCollection& drops);
Vec3d calc_velocity(SharedRandom& random, const Vec3d& from, const Vec3d& to, const Vec3d& old_velocity,
                    double power);
void eject_drops(TntTable& tnt, const DropCollection& drops, const Vec3d& pos, int radius);
Vec3d rand_pos(TntTable& tnt, const Vec3d& center, int radius);
void add_effects(TntTable& tnt, const Vec3d& pos, int radius, const DropCollection& drops);

} // namespace vk
