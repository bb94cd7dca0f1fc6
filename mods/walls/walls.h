#pragma once
// Wall posts of the base family, whose arms reach toward neighbouring walls,
// stone-like nodes and fences, and the global table "walls".
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class Api;

struct WallsTable {
  explicit WallsTable(Api& api) : api(api) {}
  // Registers the wall under `name` as given and its recipe: two rows of
  // three of the material under an empty one give 6 walls.
  void register_(const std::string& name, const std::string& description, const std::vector<std::string>& textures,
                 const std::string& material, const NodeSounds& sounds);
  Api& api;
};

void load_walls(Api& api);

} // namespace vk
