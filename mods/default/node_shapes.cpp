/*
 * Fills in the item definition fields that the node catalogue needs again and again. The builders
 * return new values, while the property functions write into the definition they are given, so a
 * field they set can be changed only after the call.
 */
#include "mods/default/node_shapes.h"

namespace vk::base_catalogue {

std::string texture(const std::string& local) { return "default_" + local + ".png"; }

DropSpec drop_list(int max_items, const std::vector<DropChoice>& choices) {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  d.max_items = max_items;
  // Order is kept: an entry that always succeeds belongs last, or it uses up the limit before the
  // rarer ones.
  for (const auto& c : choices) d.entries.push_back(DropEntry{{c.item}, c.rarity, {}});
  return d;
}

NodeBox fixed_box(const Box& box) { return fixed_boxes({box}); }

NodeBox fixed_boxes(std::vector<Box> boxes) {
  NodeBox b;
  b.type = "fixed";
  b.fixed = std::move(boxes);
  return b;
}

// Minimum corner first, then maximum: half 0.25 and top 0.4375 give {-0.25, -0.5, -0.25, 0.25,
// 0.4375, 0.25}.
Box centred_box(double half, double top) { return {-half, -0.5, -half, half, top, half}; }

void light_passing(ItemDef& d) { d.paramtype = ParamType::light; }

void light_and_sun(ItemDef& d) {
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
}

void facing_placed_zero(ItemDef& d) {
  d.paramtype2 = ParamType2::facedir;
  d.place_param2 = 0;
  // The flag tells a chosen 0 apart from no choice.
  d.has_place_param2 = true;
}

void plant_cross(ItemDef& d, const std::string& tex) {
  d.drawtype = DrawType::plantlike;
  d.tiles = {tex};
  d.inventory_image = tex;
  d.wield_image = tex;
  light_and_sun(d);
  d.walkable = false;
}

} // namespace vk::base_catalogue
