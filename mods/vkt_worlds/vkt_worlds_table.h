#pragma once
// The global table "vkt_worlds": which dimension a height belongs to, layer
// numbers within a dimension, where weather, compasses and clocks work, and
// callbacks for players who move from one dimension to another.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/vec.h"
#include "mods/vkt_init/vkt_vars.h"

namespace vk {

// A height's layer number (its distance from the lowest y of its dimension)
// and the dimension: "overworld", "nether", "end" or "void" (which has no layer).
struct WorldLayer {
  std::optional<double> layer;
  std::string dimension;
};

struct VoidTest {
  bool in_void = false;
  bool deadly = false;
};

// A connected player as the dimension poll sees it.
struct PolledPlayer {
  std::string name;
  Vec3d pos;
};

class VktWorlds {
public:
  // Called with the player's name and the new dimension.
  using DimensionChangeFn = std::function<void(const std::string& player, const std::string& dimension)>;
  // The connected players; the player service installs it.
  using PlayerSource = std::function<std::vector<PolledPlayer>()>;

  static constexpr double kPollSeconds = 1.0;

  explicit VktWorlds(const VktVars& vars) : vars_(vars) {}

  // Heights are compared exactly, so a player's fractional feet height works too.
  WorldLayer y_to_layer(double y) const;
  std::string pos_to_dimension(const Vec3d& pos) const { return y_to_layer(pos.y).dimension; }
  // No dimension means the overworld; an unknown dimension (or "void") has no height.
  std::optional<double> layer_to_y(double layer, const std::optional<std::string>& dimension = std::nullopt) const;
  VoidTest is_in_void(const Vec3d& pos) const;
  bool has_weather(const Vec3d& pos) const;
  bool compass_works(const Vec3d& pos) const;
  bool clock_works(const Vec3d& pos) const { return compass_works(pos); }

  void register_on_dimension_change(DimensionChangeFn fn) { registered_on_dimension_change_.push_back(std::move(fn)); }
  const std::vector<DimensionChangeFn>& registered_on_dimension_change() const {
    return registered_on_dimension_change_;
  }
  // Calls every callback in registration order, then records the dimension.
  void dimension_change(const std::string& player, const std::string& dimension);

  // A joining player's dimension is recorded without calling any callback.
  void on_join(const std::string& player, const Vec3d& pos);
  std::optional<std::string> last_known_dimension(const std::string& player) const;

  void set_player_source(PlayerSource source) { player_source_ = std::move(source); }
  // The step callback: once a second of accumulated time has passed, calls
  // dimension_change for each player whose dimension differs from the
  // recorded one; the surplus over a second is dropped.
  void poll(double dtime);

private:
  VktVars vars_;
  std::vector<DimensionChangeFn> registered_on_dimension_change_;
  std::map<std::string, std::string> last_dimension_;
  PlayerSource player_source_;
  double poll_timer_ = 0;
};

} // namespace vk
