/*
 * Sorts heights into dimensions and notices when a player's dimension changes. The height tests
 * compare y with the bounds held in vars_ and change nothing. The poll asks the player source for
 * positions, classifies each one through y_to_layer and compares it with last_dimension_, which
 * joins and dimension changes write.
 */
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {
// How far below the overworld weather still falls (and compasses work), and
// how far into the void a player survives.
constexpr double kVoidMargin = 64;

bool strictly_between(double y, double low, double high) { return low < y && y < high; }
} // namespace

// The overworld has no upper limit here: any height from its minimum up counts, even above
// mg_overworld_max.
WorldLayer VktWorlds::y_to_layer(double y) const {
  if (y >= vars_.mg_overworld_min) return {y - vars_.mg_overworld_min, "overworld"};
  if (y >= vars_.mg_nether_min && y <= vars_.mg_nether_max) return {y - vars_.mg_nether_min, "nether"};
  if (y >= vars_.mg_end_min && y <= vars_.mg_end_max) return {y - vars_.mg_end_min, "end"};
  return {std::nullopt, "void"};
}

std::optional<double> VktWorlds::layer_to_y(double layer, const std::optional<std::string>& dimension) const {
  if (!dimension || *dimension == "overworld") return layer + vars_.mg_overworld_min;
  if (*dimension == "nether") return layer + vars_.mg_nether_min;
  if (*dimension == "end") return layer + vars_.mg_end_min;
  return std::nullopt;
}

VoidTest VktWorlds::is_in_void(const Vec3d& pos) const {
  const double y = pos.y;
  const bool inside = strictly_between(y, vars_.mg_overworld_min, vars_.mg_overworld_max) ||
                      strictly_between(y, vars_.mg_nether_min, vars_.mg_nether_max) ||
                      strictly_between(y, vars_.mg_end_min, vars_.mg_end_max);
  if (inside) return {false, false};
  bool deadly = false;
  // In the gap below the overworld the first 64 nodes are survivable: with a minimum of 0, y = -50
  // is void but not deadly, and y = -65 is both.
  if (strictly_between(y, vars_.mg_end_max, vars_.mg_overworld_min)) {
    deadly = y < vars_.mg_overworld_min - kVoidMargin;
  } else if (strictly_between(y, vars_.mg_nether_max, vars_.mg_end_min)) {
    // This gap has a margin at both ends. With a nether top of 0 and an end bottom of 1000, only
    // heights between 64 and 936 are deadly.
    deadly = y < vars_.mg_end_min - kVoidMargin && y > vars_.mg_nether_max + kVoidMargin;
  } else if (y < vars_.mg_nether_min) {
    deadly = y < vars_.mg_nether_min - kVoidMargin;
  }
  return {true, deadly};
}

bool VktWorlds::has_weather(const Vec3d& pos) const {
  return pos.y >= vars_.mg_overworld_min - kVoidMargin && pos.y <= vars_.mg_overworld_max;
}

bool VktWorlds::compass_works(const Vec3d& pos) const {
  const std::string dimension = pos_to_dimension(pos);
  if (dimension == "nether" || dimension == "end") return false;
  if (dimension == "void") return pos.y >= vars_.mg_overworld_min - kVoidMargin && pos.y <= vars_.mg_overworld_max;
  return true;
}

void VktWorlds::dimension_change(const std::string& player, const std::string& dimension) {
  // Callbacks run before the record changes, so one that asks last_known_dimension still gets the
  // dimension being left.
  for (const auto& fn : registered_on_dimension_change_) fn(player, dimension);
  last_dimension_[player] = dimension;
}

void VktWorlds::on_join(const std::string& player, const Vec3d& pos) { last_dimension_[player] = pos_to_dimension(pos); }

std::optional<std::string> VktWorlds::last_known_dimension(const std::string& player) const {
  auto it = last_dimension_.find(player);
  if (it == last_dimension_.end()) return std::nullopt;
  return it->second;
}

void VktWorlds::poll(double dtime) {
  poll_timer_ += dtime;
  if (poll_timer_ < kPollSeconds) return;
  if (player_source_) {
    for (const auto& player : player_source_()) {
      std::string dimension = pos_to_dimension(player.pos);
      auto known = last_known_dimension(player.name);
      // A player with no record counts as changed, so the callbacks run for them too.
      if (!known || *known != dimension) dimension_change(player.name, dimension);
    }
  }
  poll_timer_ = 0;
}

} // namespace vk
