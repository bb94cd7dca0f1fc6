#pragma once
// Chests: nodes that keep 32 item stacks, with a lid that opens while anybody
// has the chest's form open, and an owner-locked kind. The sub-table `chest`
// of the base module's table holds the helpers; the lock protocol that the
// locked chest shares with other lockable nodes is in chests_locks.h.
#include <map>
#include <memory>
#include <string>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class Player;
struct DefaultTable;

// The registration record of one chest kind. `node` carries the description,
// the six textures (top, bottom, side, side, front, inside), the sounds, the
// groups and any other node property, which pass through to both nodes.
struct ChestDef {
  ItemDef node;
  std::string sound_open, sound_close;
  bool protected_ = false; // owner-locked
};

// A player's open chest: where it is, the kind's close sound, and the kind's
// name without module prefix, which names the closed node to swap back to.
struct OpenChest {
  Pos pos;
  std::string sound;
  std::string swap;
};

struct ChestTable {
  ChestTable(Api& api, DefaultTable& base) : api(api), base(base) {}

  // The chest form: every slot of the chest's list "main" in rows of 8, the
  // player's hotbar row and main list below, shift-click between the two.
  std::string get_chest_formspec(Pos pos) const;
  // Whether the node above keeps the lid from opening: anything but air-like,
  // sign-like, torch-like or wall-mounted node-box nodes and torches (group
  // `torch`), and unknown nodes.
  bool chest_lid_obstructed(Pos pos) const;
  // Closes the chest the player has open; true when another player still
  // has it open (the lid then stays up).
  bool chest_lid_close(const std::string& player_name);
  // Registers "default:<name>", "default:<name>_open" and the load rule that
  // upgrades chests of older worlds.
  void register_chest(const std::string& name, const ChestDef& def);

  // Right-click opening: sound, lid, the form 0.2 s later, and the record.
  void open_chest(Pos pos, Player& clicker, const std::string& kind, const std::string& sound_open,
                  const std::string& sound_close);

  std::map<std::string, OpenChest> open_chests; // by player name

  Api& api;
  DefaultTable& base;
};

// Closes a player's chest when he quits the form "default:chest" or leaves.
void install_chest_lid_callbacks(ChestTable& chests);

// Sets up `default.chest`, the form and leave callbacks that close lids, and
// registers the plain and the locked chest.
void register_chests(DefaultTable& table);

} // namespace vk
