// Bone meal on a pointed node: the first of nine cases that matches the node
// decides; every draw comes from the shared generator. Nodes are written
// directly, with no sound and no particles.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/vkt_cocoas/vkt_cocoas_table.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_dye/vkt_dye_table.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace vk {

namespace {

const Pos kUp{0, 1, 0};

// Crops by a part of their node names, in the order they are tried.
struct Crop {
  const char* name_part;
  const char* plant;
};
const Crop kCrops[] = {
    {"vkt_farming:wheat_", "plant_wheat"},
    {"vkt_farming:potato_", "plant_potato"},
    {"vkt_farming:carrot_", "plant_carrot"},
    {"vkt_farming:pumpkin_", "plant_pumpkin_stem"},
    {"vkt_farming:melontige_", "plant_melon_stem"},
};

// Either half of a double flower, and the item one use drops.
struct DoubleFlower {
  const char* half;
  const char* item;
};
const DoubleFlower kDoubleFlowers[] = {
    {"vkt_flowers:rose_bush", "vkt_flowers:rose_bush"}, {"vkt_flowers:rose_bush_top", "vkt_flowers:rose_bush"},
    {"vkt_flowers:peony", "vkt_flowers:peony"},         {"vkt_flowers:peony_top", "vkt_flowers:peony"},
    {"vkt_flowers:lilac", "vkt_flowers:lilac"},         {"vkt_flowers:lilac_top", "vkt_flowers:lilac"},
    {"vkt_flowers:sunflower", "vkt_flowers:sunflower"}, {"vkt_flowers:sunflower_top", "vkt_flowers:sunflower"},
};

// The flowers that grow on grass; dry grass grows the first two only.
const char* const kGrassFlowers[] = {
    "vkt_flowers:dandelion",   "vkt_flowers:dandelion",  "vkt_flowers:poppy",
    "vkt_flowers:oxeye_daisy", "vkt_flowers:tulip_orange", "vkt_flowers:tulip_red",
    "vkt_flowers:tulip_white", "vkt_flowers:tulip_pink", "vkt_flowers:azure_bluet",
};
const char* const kDryGrassFlowers[] = {"vkt_flowers:dandelion", "vkt_flowers:poppy"};

bool refused_by_protection(World& world, const Pos& pos, const std::string& player) {
  if (!world.is_protected(pos, player)) return false;
  world.record_protection_violation(pos, player);
  return true;
}

} // namespace

bool VktDye::apply_bone_meal(const PointedThing& pointed, ObjectRef* user) {
  if (pointed.type != PointedThing::Type::node) return false;
  World& world = api_.world();
  const Pos pos = pointed.under;
  const std::optional<Node> seen = world.get_node_or_nothing(pos);
  if (!seen) return false;
  const Node node = *seen;
  const std::string player = user ? user->player_name() : "";
  if (refused_by_protection(world, pos, player)) return false;
  const ItemDef* def = api_.items().find(node.name);
  SharedRandom& random = api_.random();

  if (def && def->group("sapling") >= 1) {
    if (random.range(1, 100) > 45) return false;
    VktCore* core = api_.modules().table<VktCore>("vkt_core");
    return core && core->grow_sapling && core->grow_sapling(pos, node);
  }
  VktFarming* farming = find_vkt_farming(api_);
  for (const Crop& crop : kCrops)
    if (node.name.find(crop.name_part) != std::string::npos) {
      const int stages = random.range(2, 5);
      return farming && farming->grow_plant(crop.plant, pos, node, stages, true);
    }
  if (node.name.find("vkt_farming:beetroot_") != std::string::npos) {
    if (random.range(1, 100) > 75) return false;
    return farming && farming->grow_plant("plant_beetroot", pos, node, 1, true);
  }
  if (node.name == "vkt_cocoas:cocoa_1" || node.name == "vkt_cocoas:cocoa_2") {
    if (VktCocoas* cocoas = api_.modules().table<VktCocoas>("vkt_cocoas")) cocoas->grow(pos);
    return true;
  }
  if (def && def->group("grass_block") == 1) return fertilise_grass(pointed.above, player);
  for (const DoubleFlower& flower : kDoubleFlowers)
    if (node.name == flower.half) {
      world.drop_item(to_real(pos), ItemStack(flower.item));
      return true;
    }
  if (node.name == "vkt_flowers:tallgrass") return double_plant(pos, node, "vkt_flowers:double_grass", player);
  if (node.name == "vkt_flowers:fern") return double_plant(pos, node, "vkt_flowers:double_fern", player);
  return false;
}

// Tall grass and flowers on the 5 by 5 cells around `centre`, at its height:
// each air cell above an unsnowed grass block grows nothing 10 %, tall grass
// of the block's colour 81 % or a flower 9 % of the time.
bool VktDye::fertilise_grass(const Pos& centre, const std::string& player) {
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  SharedRandom& random = api_.random();
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) {
      const Pos cell{centre.x + dx, centre.y, centre.z + dz};
      const std::optional<Node> here = world.get_node_or_nothing(cell);
      if (!here || here->name != "air") continue;
      const std::optional<Node> below = world.get_node_or_nothing(cell - kUp);
      const ItemDef* floor = below ? items.find(below->name) : nullptr;
      if (!floor || floor->group("grass_block_no_snow") != 1 || world.is_protected(cell, player)) continue;
      if (random.range(1, 100) > 90) continue;
      if (random.range(1, 100) <= 90) {
        const int palette_index = floor->field<int>("_vkt_grass_palette_index", 0);
        world.set_node(cell, Node{"vkt_flowers:tallgrass", 0, uint8_t(palette_index)});
      } else if (floor->name == "vkt_core:dirt_with_dry_grass") {
        world.set_node(cell, Node{kDryGrassFlowers[random.range(0, 1)], 0, 0});
      } else {
        world.set_node(cell, Node{kGrassFlowers[random.range(0, 8)], 0, 0});
      }
    }
  return true;
}

// A small grass plant grows into its two-node form when the cell above can
// be built into; both halves keep the plant's node parameter.
bool VktDye::double_plant(const Pos& pos, const Node& node, const std::string& bottom, const std::string& player) {
  World& world = api_.world();
  const Pos above = pos + kUp;
  const std::optional<Node> up = world.get_node_or_nothing(above);
  const ItemDef* up_def = up ? api_.items().find(up->name) : nullptr;
  if (!up_def || !up_def->is_node() || !up_def->buildable_to) return false;
  if (refused_by_protection(world, above, player)) return false;
  world.set_node(pos, Node{bottom, 0, node.param2});
  world.set_node(above, Node{bottom + "_top", 0, node.param2});
  return true;
}

} // namespace vk
