// The corner-stair helper. Every stair gets an inner and an outer corner
// stair with its look; a stair placed against a stair at right angles to it
// becomes a corner stair, its neighbours staying as they are.
#include <optional>

#include "engine/content/registry.h"
#include "engine/core/rotation.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/stairs/stairs_place.h"
#include "mods/vkt_stairs/vkt_stairs_table.h"

namespace vk {

namespace {

// Shapes at facing 0 (the stair's high side towards +z): the inner corner
// is also high on the -x quarter in front, the outer only on the back -x quarter.
const std::vector<Box> kInnerBoxes{{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5},
                                   {-0.5, 0, -0.5, 0, 0.5, 0}};
const std::vector<Box> kOuterBoxes{{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0, 0.5, 0.5}};

bool upright(uint8_t param2) { return param2 < 4; }
bool upside_down(uint8_t param2) { return param2 >= 20 && param2 < 24; }
// The horizontal facing 0..3 of an upright or upside-down stair.
uint8_t horizontal(uint8_t param2) { return dir_to_facedir(to_real(facedir_to_dir(param2))); }

ItemDef corner_def(const ItemDef& stair, const char* suffix, const char* description,
                   const std::vector<Box>& boxes, const std::optional<std::string>& texture_override) {
  const Translator S{"vkt_stairs"};
  ItemDef def = stair;
  def.name = stair.name + suffix;
  def.description = S(description, stair.description);
  def.drawtype = DrawType::nodebox;
  def.mesh.clear();
  def.node_box.type = def.selection_box.type = def.collision_box.type = "fixed";
  def.node_box.fixed = def.selection_box.fixed = def.collision_box.fixed = boxes;
  def.groups["not_in_creative_inventory"] = 1;
  def.drop = DropSpec::of(stair.name);
  def.custom.erase("_doc_items_longdesc");
  def.custom["_doc_items_create_entry"] = false;
  if (texture_override) def.custom["_vkt_corner_texture"] = *texture_override;
  return def;
}

} // namespace

void VktCornerStair::add(const std::string& stair, const std::optional<std::string>& texture_override) {
  ItemRegistry& items = api_.items();
  // Registered records stay where they are as more come, so the stair's own
  // record is read while its corners are registered, with no copy of it.
  const ItemDef* def = items.find(stair);
  if (!def) return;
  items.register_node(corner_def(*def, "_inner", "Inner @1", kInnerBoxes, texture_override));
  items.register_node(corner_def(*def, "_outer", "Outer @1", kOuterBoxes, texture_override));
  if (Doc* doc = find_doc(api_)) {
    doc->add_entry_alias("nodes", stair, "nodes", stair + "_inner");
    doc->add_entry_alias("nodes", stair, "nodes", stair + "_outer");
  }
  stairs_.insert(stair);
  items.override_item(stair, [this](ItemDef& d) {
    d.after_place_node = [this](Pos pos, ObjectRef*, ItemStack&, const PointedThing&) {
      shape_placed(pos);
      return false;
    };
  });
}

void VktCornerStair::shape_placed(const Pos& pos) {
  World& world = api_.world();
  const Node placed = world.get_node(pos);
  if (!stairs_.count(placed.name) || !(upright(placed.param2) || upside_down(placed.param2))) return;
  const uint8_t h = horizontal(placed.param2);
  const Pos back = facedir_to_dir(placed.param2);
  // A plain stair turned the same way up and at right angles to this one.
  auto crossing = [&](const Pos& p) -> std::optional<uint8_t> {
    const Node n = world.get_node(p);
    if (!stairs_.count(n.name) || upright(n.param2) != upright(placed.param2)) return std::nullopt;
    if (!upright(n.param2) && !upside_down(n.param2)) return std::nullopt;
    const uint8_t g = horizontal(n.param2);
    if ((g + 4 - h) % 2 == 0) return std::nullopt;
    return g;
  };
  const char* suffix = "_inner";
  std::optional<uint8_t> other = crossing(pos - back);
  if (!other) {
    suffix = "_outer";
    other = crossing(pos + back);
  }
  if (!other) return;
  // The corner is high towards both facings. At facing f the shapes are high
  // towards f and the facing to its left (f + 3); upside down the shape is
  // mirrored, so high towards f and f + 1.
  const bool other_on_right = *other == ((h + 1) & 3);
  uint8_t corner = upright(placed.param2) ? (other_on_right ? *other : h) : (other_on_right ? h : *other);
  if (!upright(placed.param2)) corner = upside_down_facedir(corner);
  world.swap_node(pos, Node{placed.name + suffix, placed.param1, corner});
}

} // namespace vk
