#pragma once
// Small builders shared by the catalogue files: textures named after a
// node, drop lists, fixed boxes and the property words of the catalogue.
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk::base_catalogue {

using SoundPreset = NodeSounds (*)(NodeSounds);

// "default_" + local name + ".png".
std::string texture(const std::string& local);
// At most `max` of the entries, tried in order; rarity 1 always succeeds.
struct DropChoice {
  std::string item;
  int rarity = 1;
};
DropSpec drop_list(int max_items, const std::vector<DropChoice>& choices);
// One fixed box (the node's shape, selection or collision).
NodeBox fixed_box(const Box& box);
NodeBox fixed_boxes(std::vector<Box> boxes);
// A box centred in the cell, `half` to each side, from the bottom up to `top`
// (both in node units around the centre).
Box centred_box(double half, double top);

// Property words.
void light_passing(ItemDef& d);             // the cell carries its own light level
void light_and_sun(ItemDef& d);             // light-passing and sunlight-propagating
void facing_placed_zero(ItemDef& d);        // facing rotation, 0 whatever the placer's direction
// A plant-like cross: light and sun pass, not walkable, the texture as images.
void plant_cross(ItemDef& d, const std::string& tex);

} // namespace vk::base_catalogue
