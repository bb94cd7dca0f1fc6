#pragma once
// Panes of the base family: a flat sheet turned one way, and a connected
// pane with arms, chosen from the four horizontal neighbours whenever a node
// is placed or dug beside a pane and once per block of older worlds.
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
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

private:
  // What a reshape needs of a pane node, worked out once: its base name, its
  // connected form and, by content number, whether a neighbour joins it
  // (-1: not yet known). Forgotten when any definition changes.
  struct Kind {
    std::string base;
    const ItemDef* connected = nullptr;
    std::vector<int8_t> joins;
  };
  Kind& kind_of(const ItemDef& pane);
  bool joins(Kind& kind, const ItemDef& neighbour, uint16_t content);
  std::unordered_map<const ItemDef*, Kind> kinds_;
  uint64_t kinds_revision_ = 0;
};

void load_xpanes(Api& api);

} // namespace vk
