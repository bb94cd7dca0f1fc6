#pragma once
// Panes of the base family: a flat sheet turned one way, and a connected
// pane with arms, chosen from the four horizontal neighbours whenever a node
// is placed or dug beside a pane and once per block of older worlds.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class Api;

struct PaneDef {
  std::string description;
  std::array<std::string, 3> textures; // sheet, a second one no face shows, edge
  std::string inventory_image, wield_image;
  NodeSounds sounds;
  Groups groups;
  std::vector<std::vector<std::string>> recipe; // gives 16 flat panes
  bool use_texture_alpha = false;
};

struct XpanesTable {
  explicit XpanesTable(Api& api) : api(api) {}
  // Registers "xpanes:" + name + "_flat", "xpanes:" + name, the 15 numbered
  // aliases of the flat pane, and its recipe.
  void register_pane(const std::string& name, const PaneDef& def);
  // Gives the pane at p the shape and facing its neighbours ask for; other
  // nodes are left alone. Neighbours are read without loading anything.
  void update_pane(Pos p);
  // The pane at p and then its four horizontal neighbours, or only the neighbours.
  void update_around(Pos p, bool self);
  Api& api;
};

void load_xpanes(Api& api);

} // namespace vk
