// Registration of a torch as its floor node (the item) and its wall node.
#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_torches/vkt_torches_table.h"

namespace vk {

namespace {

// One pixel of a 16-pixel node side.
constexpr double kSixteenth = 1.0 / 16;

// What both forms share: the look, light, mounting, drop and sounds.
ItemDef torch_form(const TorchDef& t, const std::string& name, const std::string& mesh, const std::string& floor) {
  ItemDef def;
  def.name = name;
  def.drawtype = DrawType::mesh;
  def.mesh = mesh;
  def.tiles = t.tiles;
  def.paramtype = ParamType::light;
  def.paramtype2 = ParamType2::wallmounted;
  def.sunlight_propagates = true;
  def.is_ground_content = false;
  def.walkable = false;
  def.light_source = t.light;
  // Both forms drop the floor name, so digging a wall torch gives back the ordinary item.
  def.drop = DropSpec::of(floor);
  def.sound = t.sounds;
  def.selection_box.type = "wallmounted";
  return def;
}

} // namespace

void VktTorches::register_torch(TorchDef t) {
  ItemRegistry& items = api_.items();
  // The wall name is derived from the full floor name, so the wall form stays in the same
  // namespace.
  const std::string floor = items.qualified_name(t.substring);
  const std::string wall = floor + "_wall";
  // Set before either form copies the groups, and over any value the caller gave for these five.
  for (const char* g : {"attached_node", "torch", "dig_by_water", "destroy_by_lava_flow", "dig_by_piston"})
    t.groups[g] = 1;

  ItemDef floor_def = torch_form(t, floor, t.mesh_floor, floor);
  floor_def.description = t.description;
  if (!t.longdesc.empty()) floor_def.custom["_doc_items_longdesc"] = t.longdesc;
  if (!t.usagehelp.empty()) floor_def.custom["_doc_items_usagehelp"] = t.usagehelp;
  floor_def.inventory_image = t.icon;
  floor_def.wield_image = t.icon;
  floor_def.liquids_pointable = false;
  floor_def.node_placement_prediction = "";
  floor_def.groups = t.groups;
  // Node coordinates run from -0.5 to 0.5, so the floor box below is 2/16 wide and 9/16 high, from
  // -0.5 up to 1/16.
  floor_def.selection_box.wall_top = {{-kSixteenth, -kSixteenth, -kSixteenth, kSixteenth, 0.5, kSixteenth}};
  floor_def.selection_box.wall_bottom = {{-kSixteenth, -0.5, -kSixteenth, kSixteenth, kSixteenth, kSixteenth}};
  // Captures this, so the torches table must outlive the registered node. The wall name is copied
  // for place_torch, which swaps it in for side faces.
  floor_def.on_place = [this, wall](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place_torch(wall, std::move(stack), placer, pointed);
  };

  ItemDef wall_def = torch_form(t, wall, t.mesh_wall, floor);
  wall_def.groups = t.groups;
  // The value 2 tells the wall form from the floor form, which has 1.
  wall_def.groups["torch"] = 2;
  wall_def.selection_box.wall_top = {{-0.1, -0.1, -0.1, 0.1, 0.5, 0.1}};
  wall_def.selection_box.wall_bottom = {{-0.1, -0.5, -0.1, 0.1, 0.1, 0.1}};
  wall_def.selection_box.wall_side = {{-0.5, -0.5, -0.1, -0.2, 0.1, 0.1}};

  // Runs last so that the hook can override any field, and before the definitions are moved into
  // the registry.
  if (t.further) {
    t.further(floor_def);
    t.further(wall_def);
  }
  items.register_node(std::move(floor_def));
  items.register_node(std::move(wall_def));
  // The wall form has no entry of its own; its help leads to the torch's.
  if (Doc* doc = find_doc(api_)) doc->add_entry_alias("nodes", floor, "nodes", wall);
}

} // namespace vk
