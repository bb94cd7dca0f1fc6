// The rail functions of the cart: riding, directions of travel along the
// rails, the path correction after a step and the rail registration. Rails
// join the rail nodes of the same connection number.
#include <cmath>
#include <tuple>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/carts/carts_table.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

namespace {

// Where the rider sits, in model units above the cart's centre.
const Vec3d kSeatOffset{0, -4, 0};
const Pos kUp{0, 1, 0};

RailDir horizontal(RailDir d) { return {d.x, 0, d.z}; }
// The turns of a heading: yaw 0 looks along +z and left lies toward -x.
RailDir left_of(RailDir d) { return {-d.z, 0, d.x}; }
RailDir right_of(RailDir d) { return {d.z, 0, -d.x}; }

int turn_key(const PlayerControls* controls) {
  if (!controls) return kNoSwitch;
  if (controls->left && !controls->right) return kSwitchLeft;
  if (controls->right && !controls->left) return kSwitchRight;
  return kNoSwitch;
}

} // namespace

CartsTable* find_carts(Api& api) { return api.modules().table<CartsTable>("carts"); }

void CartsTable::manage_attachment(ObjectRef* player, ObjectRef* cart) const {
  if (!player || player->removed() || !player->is_player()) return;
  PlayerApi* player_api = find_player_api(api_);
  if (cart) {
    if (!api_.objects().set_attach(*player, *cart, "", kSeatOffset, {})) return;
  } else {
    api_.objects().set_detach(*player);
  }
  if (player_api) player_api->player_attached[player->player_name()] = cart != nullptr;
}

RailDir CartsTable::velocity_to_dir(const Vec3d& v) {
  if (std::abs(v.x) > std::abs(v.z)) return {get_sign(v.x), get_sign(v.y), 0};
  return {0, get_sign(v.y), get_sign(v.z)};
}

bool CartsTable::is_rail(const Pos& pos, std::optional<int> railtype) const {
  const std::optional<Node> node = api_.world().get_node_or_nothing(pos);
  if (!node) return false;
  const ItemDef* def = api_.items().find(node->name);
  if (!def || def->group("rail") == 0) return false;
  return !railtype || def->group("connect_to_raillike") == *railtype;
}

// Level first, then up a slope, then down.
std::optional<RailDir> CartsTable::way_from(const Pos& from, RailDir toward, std::optional<int> railtype) const {
  const RailDir level = horizontal(toward);
  if (level == Pos{}) return std::nullopt;
  if (is_rail(from + level, railtype)) return level;
  if (is_rail(from + level + kUp, railtype)) return level + kUp;
  if (is_rail(from + level - kUp, railtype)) return level - kUp;
  return std::nullopt;
}

std::pair<RailDir, int> CartsTable::get_rail_direction(const Vec3d& pos, RailDir dir, const PlayerControls* controls,
                                                       int old_switch, std::optional<int> railtype) const {
  const Pos at = round_to_node(pos);
  const int held = turn_key(controls);
  const int wanted = held != kNoSwitch ? held : old_switch;
  if (wanted == kSwitchLeft)
    if (auto way = way_from(at, left_of(dir), railtype)) return {*way, held};
  if (wanted == kSwitchRight)
    if (auto way = way_from(at, right_of(dir), railtype)) return {*way, held};
  for (RailDir toward : {dir, left_of(dir), right_of(dir)})
    if (auto way = way_from(at, toward, railtype)) return {*way, held};
  return {Pos{}, held};
}

std::optional<PathResult> CartsTable::pathfinder(const Vec3d& pos, const Pos& old_pos, RailDir old_dir,
                                                 double distance, const PlayerControls* controls, int pf_switch,
                                                 std::optional<int> railtype) const {
  const Pos here = round_to_node(pos);
  if (here == old_pos) return std::nullopt;
  // At least the node the cart has entered, at most the bound.
  const int nodes = int(std::clamp(std::ceil(std::isfinite(distance) ? distance : 0.0), 1.0,
                                   double(std::max(1, path_distance_max))));
  Pos reached = old_pos;
  RailDir dir = old_dir;
  for (int i = 0; i < nodes; ++i) {
    // The way out of `old_pos` was chosen when the cart handled it; every
    // further node is asked anew.
    RailDir next = dir;
    if (i > 0) std::tie(next, pf_switch) = get_rail_direction(to_real(reached), dir, controls, pf_switch, railtype);
    if (next == Pos{} || !is_rail(reached + next, railtype)) break;
    reached = reached + next;
    dir = next;
    if (reached == here) return PathResult{pos, dir};
  }
  return PathResult{to_real(reached), dir};
}

void CartsTable::register_rail(const std::string& name, ItemDef def, RailParams params) {
  def.name = name;
  def.drawtype = DrawType::raillike;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.is_ground_content = false;
  def.walkable = false;
  def.selection_box.type = "fixed";
  def.selection_box.fixed = {{-0.5, -0.5, -0.5, 0.5, -0.5 + 1.0 / 16, 0.5}};
  if (def.groups.empty()) def.groups = get_rail_groups();
  api_.items().register_node(std::move(def));
  railparams[name] = std::move(params);
}

Groups CartsTable::get_rail_groups() const {
  return {{"dig_immediate", 2}, {"attached_node", 1}, {"rail", 1},
          {"connect_to_raillike", api_.items().raillike_group("rail")}};
}

} // namespace vk
