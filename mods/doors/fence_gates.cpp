// Fence gates: one node that swings open, joined by fences and walls at its
// left and right sides. Anybody may open them: there is no lock.
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

constexpr double kGateGain = 0.3, kGateHearing = 8;
// Full width and height but half a node thick, from -0.25 to 0.25 in z.
const Box kGateBox{-0.5, -0.5, -0.25, 0.5, 0.5, 0.25};
const std::vector<Box> kOpenGateCollision = {{-0.5, -0.5, -0.25, -0.375, 0.5, 0.25},
                                             {-0.5, -0.375, -0.5, -0.375, 0.375, 0}};

} // namespace

// Takes `name` as it stands, without adding a module prefix, and changes the caller's `def`.
void DoorsTable::register_fencegate(const std::string& name, FenceGateDef& def) {
  def.groups["fence"] = 1;
  const std::string closed = name + "_closed", opened = name + "_open";
  const NodeSounds sounds = def.sounds ? *def.sounds : base_sounds::node_sound_wood_defaults();

  for (bool open : {false, true}) {
    ItemDef d;
    d.name = open ? opened : closed;
    d.type = ItemType::node;
    d.description = def.description;
    d.drawtype = DrawType::mesh;
    d.mesh = open ? "doors_fencegate_open.obj" : "doors_fencegate_closed.obj";
    d.tiles = {def.texture.name};
    d.custom["tile_records"] = door_parts::tile_records({def.texture});
    d.paramtype = ParamType::light;
    d.paramtype2 = ParamType2::facedir;
    d.sunlight_propagates = true;
    d.is_ground_content = false;
    d.drop = DropSpec::of(closed);
    d.connect_sides = {"left", "right"};
    d.selection_box.type = d.collision_box.type = "fixed";
    // The open gate keeps the full closed box for pointing, so it can be clicked shut across the
    // gap; only its collision shrinks.
    d.selection_box.fixed = {kGateBox};
    d.collision_box.fixed = open ? kOpenGateCollision : std::vector<Box>{kGateBox};
    d.groups = def.groups;
    if (open) d.groups["not_in_creative_inventory"] = 1;
    d.sound = sounds;
    // Each form stores the name of the other one and the sound of the change towards it. That lets
    // one handler serve both forms: it reads the two fields from the clicked node's definition.
    d.custom["gate"] = open ? closed : opened;
    d.custom["sound"] = open ? "doors_fencegate_close" : "doors_fencegate_open";
    d.on_rightclick = [this](Pos pos, const Node& node, ObjectRef*, ItemStack stack, const PointedThing&) {
      const ItemDef* self = api.items().find(node.name);
      if (!self) return stack;
      // param2 holds the facing and is carried over, so the gate does not turn when it swings.
      // Without a "gate" field the fallback is the node's own name.
      api.world().swap_node(pos, Node{self->field<std::string>("gate", node.name), node.param1, node.param2});
      api.effects().sound_play({self->field<std::string>("sound", ""), kGateGain},
                               {.pos = to_real(pos), .max_hear_distance = kGateHearing});
      return stack;
    };
    api.items().register_node(std::move(d));
  }
  // Added once, after the loop, for the closed form alone: two of the material and four sticks.
  api.crafts().add(CraftRecipe::shaped(closed, {{"group:stick", def.material, "group:stick"},
                                                {"group:stick", def.material, "group:stick"}}));
}

} // namespace vk
