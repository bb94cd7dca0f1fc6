#pragma once
// Forms shown to players and the fields they send back. Forms are text:
// the engine keeps the last one shown to each player and delivers
// submissions to the registered handlers, or to a node for node forms.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

class Player;
class PlayerManager;
class ItemRegistry;

using FormFields = std::map<std::string, std::string>;

// Whether a node is within `range` of a player's eye: the distance from the
// eye to the node centre may exceed the range by the node's half diagonal
// (about 0.87), so that every point of the node within range counts.
bool within_reach(const Vec3d& eye, const Pos& node, double range);

// "nodemeta:X,Y,Z" is the form name of the form stored in a node's metadata.
std::string node_form_name(const Pos& pos);

class Forms {
public:
  // true: handled, the later handlers are not called.
  using FieldsFn = std::function<bool(Player&, const std::string& formname, const FormFields&)>;
  // Delivers node form fields to the node's receive-fields operation;
  // false when the node has no form or no such operation.
  using NodeFormFn = std::function<bool(Player&, Pos, const std::string& formname, const FormFields&)>;

  Forms(PlayerManager& players, ItemRegistry& items) : players_(players), items_(items) {}

  // false when the player is not connected. An empty `formspec` closes the form.
  bool show_formspec(const std::string& player, const std::string& formname, const std::string& formspec);
  // Shows a node's stored form under the node form name of its position.
  bool show_node_form(const std::string& player, const Pos& pos, const std::string& formspec) {
    return show_formspec(player, node_form_name(pos), formspec);
  }
  // Closes the named form ("" closes whatever is open).
  bool close_formspec(const std::string& player, const std::string& formname);
  void register_on_player_receive_fields(FieldsFn fn) { handlers_.push_back(std::move(fn)); }
  void set_node_form_handler(NodeFormFn fn) { node_handler_ = std::move(fn); }

  struct Outcome {
    bool accepted = false; // false: refused, nothing ran; `error` says why
    bool handled = false;
    std::string error;
  };
  // Fields are accepted for the inventory form (""), for the form currently
  // open, and for a node form of a node within the player's reach. A "quit"
  // field closes the form after the handlers ran.
  Outcome receive_fields(Player& player, const std::string& formname, const FormFields& fields);
  // How far a player reaches: the larger of the wielded item's and the hand's range.
  double reach(const Player& player) const;

private:
  PlayerManager& players_;
  ItemRegistry& items_;
  std::vector<FieldsFn> handlers_;
  NodeFormFn node_handler_;
};

} // namespace vk
