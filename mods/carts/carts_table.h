#pragma once
// The global table "carts": the speed constants, the rail parameters by
// rail node name, and the rail functions the cart calls (a stand-in for the
// rail helpers the game takes from outside, rail_functions.cpp).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class Entity;
class ObjectRef;
struct PlayerControls;

struct RailParams {
  // Added to the cart's acceleration along its direction while on such a rail.
  std::optional<double> acceleration;
  // Called with the cart and the elapsed time at the end of every cart step on such a rail.
  std::function<void(Entity& cart, double dtime)> on_step;
};

// A direction of travel: each component -1, 0 or 1.
using RailDir = Pos;

// The turn key a direction query saw held: 0 none, 1 left, 2 right.
enum RailSwitch : int { kNoSwitch = 0, kSwitchLeft = 1, kSwitchRight = 2 };

struct PathResult {
  Vec3d pos;
  RailDir dir;
};

class CartsTable {
public:
  explicit CartsTable(Api& api) : api_(api) {}

  std::string modpath;
  std::map<std::string, RailParams> railparams;
  double speed_max = 7;
  double punch_speed_max = 5;
  int path_distance_max = 3;

  // Attaches the player to the cart as its rider, or detaches them when
  // `cart` is nullptr; marks them in `player_attached`. A missing player is
  // allowed and changes nothing.
  void manage_attachment(ObjectRef* player, ObjectRef* cart) const;
  // The direction of travel of a velocity: along its larger horizontal
  // axis, with the sign of its height change.
  static RailDir velocity_to_dir(const Vec3d& v);
  // The direction a cart takes from the rail at `pos` (rounded) heading
  // `dir`, and the turn key to remember for the next query. The way on
  // (level, then up a slope, then down) comes first, then the turns; a held
  // left or right key, else `old_switch`, takes its turn first where a rail
  // leads. No way on gives the zero vector.
  std::pair<RailDir, int> get_rail_direction(const Vec3d& pos, RailDir dir, const PlayerControls* controls,
                                             int old_switch, std::optional<int> railtype) const;
  // Follows the rails from `old_pos` along `old_dir` for the nodes the cart
  // should have passed (`distance`, at most `path_distance_max` of them) and
  // answers where the cart belongs and its direction there: its own
  // position while that lies on the way, else the last rail reached.
  // Nothing while the cart has not left `old_pos`.
  std::optional<PathResult> pathfinder(const Vec3d& pos, const Pos& old_pos, RailDir old_dir, double distance,
                                       const PlayerControls* controls, int pf_switch,
                                       std::optional<int> railtype) const;
  // Whether the loaded node at `pos` is a rail (of that connection number, when given).
  bool is_rail(const Pos& pos, std::optional<int> railtype = std::nullopt) const;
  static int get_sign(double z) { return z > 0 ? 1 : z < 0 ? -1 : 0; }
  // Registers the rail node (drawn rail-like, flat, not walkable; the rail
  // groups unless the definition brings its own) and its parameters.
  void register_rail(const std::string& name, ItemDef def, RailParams params = {});
  // dig_immediate 2, attached_node 1, rail 1 and the connection number of "rail".
  Groups get_rail_groups() const;

private:
  std::optional<RailDir> way_from(const Pos& from, RailDir toward, std::optional<int> railtype) const;

  Api& api_;
};

CartsTable* find_carts(Api& api);

} // namespace vk
