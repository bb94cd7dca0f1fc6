#pragma once
// The world around the players: every step, the blocks within
// `max_block_generate_distance` of each connected player that are not in the
// map are loaded from the store or asked of the generation workers, nearest
// first and those ahead of the player's look first, at most
// `max_emerge_requests_per_player` waiting per player so that no player
// starves the others. Each player's missing blocks are ranked once into a
// plan, worked out again only when the player enters another block or turns,
// a block leaves the map, or the plan runs short; a step takes the plan's next
// blocks that are still missing. Computed chunks are merged here, on the
// step's thread.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/vec.h"
#include "engine/server/emerge_settings.h"

namespace vk {

class Log;
class PlayerManager;
class Server;
class Settings;
class World;

struct EmergeViewer {
  Vec3d pos;  // nodes
  Vec3d look; // unit vector
};

// The blocks around the viewers to bring into the map, in the order to ask
// for them: each viewer's `per_viewer` best missing blocks in turn. A block
// counts as nearer the more it lies ahead (up to half its distance ahead).
std::vector<Pos> plan_emerge(const std::vector<EmergeViewer>& viewers, int distance, int per_viewer,
                             const std::function<bool(const Pos&)>& missing);

// One viewer's share of plan_emerge: its `per_viewer` best missing blocks,
// in order. The `known_present` offsets nearest the viewer (in the order they
// are looked at) are taken as in the map without asking; `present` answers
// how many leading offsets are in the map, `whole` whether `blocks` holds
// every missing block in range.
struct ViewerPlan {
  std::vector<Pos> blocks;
  size_t present = 0;
  bool whole = false;
};
ViewerPlan plan_viewer_emerge(const EmergeViewer& viewer, int distance, int per_viewer, size_t known_present,
                              const std::function<bool(const Pos&)>& missing);

class EmergeQueue {
public:
  EmergeQueue(World& world, PlayerManager& players, const Settings& settings, Log& log);
  void attach(Server& server);
  // Merges what the workers computed, then asks for what is missing.
  void step();
  // Blocks the players wait for, as of the last step.
  size_t waiting_blocks() const { return waiting_; }

private:
  const EmergeSettings& settings();

  World& world_;
  PlayerManager& players_;
  const Settings& settings_;
  Log& log_;
  std::optional<EmergeSettings> read_;
  size_t waiting_ = 0;
  // The plan of each player: where they stood and looked, how many blocks
  // had left the map by then, when every block in range was last looked at
  // (and so kept in use), how many of the nearest were all in the map, the
  // missing blocks ranked (a step drops those that joined the map since),
  // and whether they were all the missing blocks in range.
  struct Plan {
    Pos centre;
    Vec3d look;
    uint64_t unloaded = 0;
    double at = 0;
    size_t present = 0;
    std::vector<Pos> blocks;
    bool whole = false;
  };
  // Drops the plan's leading blocks that joined the map and answers the next
  // `count` still missing (fewer when the plan runs short).
  std::vector<Pos> take_missing(Plan& plan, size_t count);
  std::unordered_map<std::string, Plan> plans_;
};

} // namespace vk
