/*
 * Registers the three pod nodes from one table, along with the periodic rule that ripens them.
 * Each row of kPods supplies what differs between the stages, and the loop in load_vkt_cocoas
 * fills in the properties they share. The rule then calls grow on the shared VktCocoas, which
 * swaps a pod's node for that of the next stage, so the node name itself is the record of
 * ripeness. The rule holds a reference to that table, which must outlive it.
 */
#include "mods/vkt_cocoas/vkt_cocoas.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_cocoas/vkt_cocoas_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

struct PodRow {
  const char* name;
  const char* description;
  int stage;
  bool own_entry;
  const char* drop;
  Box pod, selection;
  const char* tiles[5]; // top, bottom, right, left, back and front
};

const char* const kGrowingText = "Cocoa pods grow on the side of jungle trees in 3 stages.";
const char* const kMatureText =
    "Mature cocoa pods are ready to be harvested for cocoa beans. They won't grow any further.";

// From row to row the pod widens (0.25, 0.375, 0.5 along x) and extends downwards and outwards,
// while its top at 0.25 and its back at 0.4375 stay put. That is why one stem fits all three.
const PodRow kPods[] = {
    {"vkt_cocoas:cocoa_1", "Premature Cocoa", 1, true, "vkt_dye:brown",
     {-0.125, -0.0625, 0.1875, 0.125, 0.25, 0.4375}, {-0.125, -0.0625, 0.1875, 0.125, 0.5, 0.5},
     {"[combine:16x16:6,1=vkt_cocoas_cocoa_stage_0.png", "[combine:16x16:6,11=vkt_cocoas_cocoa_stage_0.png",
      "vkt_cocoas_cocoa_stage_0.png", "vkt_cocoas_cocoa_stage_0.png^[transformFX",
      "[combine:16x16:-5,0=vkt_cocoas_cocoa_stage_0.png"}},
    {"vkt_cocoas:cocoa_2", "Medium Cocoa", 2, false, "vkt_dye:brown",
     {-0.1875, -0.1875, 0.0625, 0.1875, 0.25, 0.4375}, {-0.1875, -0.1875, 0.0625, 0.1875, 0.5, 0.5},
     {"[combine:16x16:5,1=vkt_cocoas_cocoa_stage_1.png", "[combine:16x16:5,9=vkt_cocoas_cocoa_stage_1.png",
      "vkt_cocoas_cocoa_stage_1.png", "vkt_cocoas_cocoa_stage_1.png^[transformFX",
      "[combine:16x16:-4,0=vkt_cocoas_cocoa_stage_1.png"}},
    {"vkt_cocoas:cocoa_3", "Mature Cocoa", 3, true, "vkt_dye:brown 3",
     {-0.25, -0.3125, -0.0625, 0.25, 0.25, 0.4375}, {-0.25, -0.3125, -0.0625, 0.25, 0.5, 0.5},
     {"vkt_cocoas_cocoa_top_stage_2.png", "vkt_cocoas_cocoa_top_stage_2.png^[transformFY",
      "vkt_cocoas_cocoa_stage_2.png", "vkt_cocoas_cocoa_stage_2.png^[transformFX",
      "[combine:16x16:-3,0=vkt_cocoas_cocoa_stage_2.png"}},
};
// Zero thickness in x makes the stem a flat sheet. It starts at the height of the pod's top and
// reaches the node's edge at z 0.5.
constexpr Box kStem{0, 0.25, 0.25, 0, 0.5, 0.5};

} // namespace

void load_vkt_cocoas(Api& api) {
  VktCocoas& cocoas = api.modules().set_table("vkt_cocoas", std::make_shared<VktCocoas>(api));
  for (const PodRow& row : kPods) {
    ItemDef def;
    def.name = row.name;
    def.description = cocoas.S(row.description);
    def.custom["_doc_items_create_entry"] = row.own_entry;
    def.custom["_doc_items_longdesc"] = cocoas.S(row.stage == 3 ? kMatureText : kGrowingText);
    def.drawtype = DrawType::nodebox;
    def.node_box.type = "fixed";
    def.node_box.fixed = {row.pod, kStem};
    def.selection_box.type = "fixed";
    def.selection_box.fixed = {row.selection};
    def.collision_box.type = "fixed";
    // The stem is left out here, so it's drawn and lies within the selection box but isn't part of
    // the collision shape.
    def.collision_box.fixed = {row.pod};
    def.tiles = {row.tiles[0], row.tiles[1], row.tiles[2], row.tiles[3], row.tiles[4], row.tiles[4]};
    def.paramtype = ParamType::light;
    def.sunlight_propagates = true;
    def.paramtype2 = ParamType2::facedir;
    def.groups = {{"handy", 1}, {"axey", 1}, {"cocoa", row.stage}, {"not_in_creative_inventory", 1},
                  {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1},
                  {"attached_node_facedir", 1}};
    def.sound = VktSounds::make(VktSounds::Preset::wood);
    def.custom["_vkt_hardness"] = 0.2;
    def.custom["_vkt_blast_resistance"] = 15;
    def.drop = DropSpec::of(row.drop);
    api.items().register_node(std::move(def));
  }
  // The mature pod isn't listed, as grow would refuse it. With a chance of one in 20 per run, a
  // stage lasts 20 runs on average, so 20 * 50 = 1000 in the interval's unit.
  api.world().register_abm(PeriodicRule{
      .label = "Cocoa growth",
      .nodenames = {"vkt_cocoas:cocoa_1", "vkt_cocoas:cocoa_2"},
      .interval = 50,
      .chance = 20,
      .action = [&cocoas](const Pos& pos, const Node&) { cocoas.grow(pos); },
  });
  // cocoa_2 is the row with own_entry false, so its help leads to the entry of the first stage.
  if (Doc* doc = find_doc(api)) doc->add_entry_alias("nodes", "vkt_cocoas:cocoa_1", "nodes", "vkt_cocoas:cocoa_2");
}

} // namespace vk
