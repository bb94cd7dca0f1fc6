/*
 * Registers the vessels shelf, three vessel nodes, the glass fragments and their recipes, all in
 * one pass at load. The shelf keeps its contents in the node's metadata, and each move, put or
 * take is logged and then followed by a rebuild of the form, so the form matches the list. The
 * group "vessel" ties the parts together: the vessel nodes carry it, the shelf admits nothing
 * without it, and the shelf's recipe asks for it. The shelf's callbacks hold the `Api` by
 * reference, so it must outlive them.
 */
#include "mods/vessels/vessels.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"
#include "mods/default/functions.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr const char* kShelf = "vessels:shelf";
constexpr const char* kList = "vessels";
// 16 slots at a width of 8 make two rows.
constexpr int kShelfSlots = 16, kShelfWidth = 8;

// `texture` serves as both the node's tile and the wielded image. The inventory image is separate
// because the drinking glass has one of its own.
struct VesselRow {
  const char* name;
  const char* description;
  const char* texture;
  const char* inventory_image;
  bool glass; // glass sounds, else the generic ones
};

const VesselRow kVessels[] = {
    {.name = "vessels:glass_bottle", .description = "Empty Glass Bottle", .texture = "vessels_glass_bottle.png",
     .inventory_image = "vessels_glass_bottle.png", .glass = true},
    {.name = "vessels:drinking_glass", .description = "Empty Drinking Glass",
     .texture = "vessels_drinking_glass.png", .inventory_image = "vessels_drinking_glass_inv.png", .glass = true},
    {.name = "vessels:steel_bottle", .description = "Empty Heavy Steel Bottle", .texture = "vessels_steel_bottle.png",
     .inventory_image = "vessels_steel_bottle.png", .glass = false},
};

// The form follows the list: an overlay marks every empty slot.
void update_form(Api& api, Pos pos) {
  // Must run after the list has changed, as the form is built from what the list holds at this
  // moment. A position without metadata is left alone.
  NodeMeta* meta = api.world().meta_for_write(pos);
  if (!meta) return;
  meta->set_string("formspec", storage_shelf_form(kList, meta->inventory().list(kList), "vessels_shelf_slot.png",
                                                  DefaultTable::get_hotbar_bg(0, 2.85)));
}

void register_shelf(Api& api) {
  ItemDef d;
  d.name = kShelf;
  d.description = "Vessels Shelf";
  const std::string wood = "default_wood.png", front = "vessels_shelf.png";
  // Top, bottom, +x, -x, then +z and -z.
  d.tiles = {wood, wood, wood, wood, front, front};
  d.paramtype2 = ParamType2::facedir;
  d.is_ground_content = false;
  d.groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  d.sound = base_sounds::node_sound_wood_defaults();
  // The form is built with a null list because the inventory gets its size only afterwards; later
  // changes go through `update_form`, which passes the real list.
  d.on_construct = [&api](Pos pos) {
    NodeMeta* meta = api.world().meta_for_write(pos);
    if (!meta) return;
    meta->set_string("formspec", storage_shelf_form(kList, nullptr, "vessels_shelf_slot.png",
                                                    DefaultTable::get_hotbar_bg(0, 2.85)));
    meta->inventory().set_size(kList, kShelfSlots).set_width(kShelfWidth);
  };
  // Missing metadata or a missing list counts as empty, so such a shelf can still be dug. One with
  // contents can't, which keeps them from being lost.
  d.can_dig = [&api](Pos pos, ObjectRef*) {
    const NodeMeta* meta = api.world().find_meta(pos);
    const InventoryList* list = meta ? meta->inventory().list(kList) : nullptr;
    return !list || list->is_empty();
  };
  // Answers how many items may go in, the whole stack or none: 5 glass bottles give 5, 5 cobble
  // give 0.
  d.allow_metadata_inventory_put = [&api](Pos, const std::string&, int, const ItemStack& stack, ObjectRef*) {
    return api.items().group_rating(stack.name(), "vessel") != 0 ? stack.count() : 0;
  };
  // Shared by the three callbacks below, each with its own copy. Without a player the log line
  // starts with an empty name.
  auto report = [&api](Pos pos, ObjectRef* player, const std::string& what) {
    api.log().action((player ? player->player_name() : std::string()) + what + pos_to_string(pos));
    update_form(api, pos);
  };
  d.on_metadata_inventory_move = [report](Pos pos, const std::string&, int, const std::string&, int, int,
                                          ObjectRef* player) { report(pos, player, " moves stuff in vessels shelf at "); };
  d.on_metadata_inventory_put = [report](Pos pos, const std::string&, int, const ItemStack&, ObjectRef* player) {
    report(pos, player, " moves stuff to vessels shelf at ");
  };
  d.on_metadata_inventory_take = [report](Pos pos, const std::string&, int, const ItemStack&, ObjectRef* player) {
    report(pos, player, " takes stuff from vessels shelf at ");
  };
  // The contents are collected before the node is removed, because they live in its metadata. The
  // shelf itself is added to the drops even when the table "default" is absent.
  d.on_blast = [&api](Pos pos, double) {
    std::vector<ItemStack> drops;
    if (const DefaultTable* table = api.modules().table<DefaultTable>("default"))
      table->get_inventory_drops(pos, kList, drops);
    drops.emplace_back(kShelf);
    api.world().remove_node(pos);
    return drops;
  };
  api.items().register_node(std::move(d));
}

void register_vessels(Api& api) {
  for (const VesselRow& v : kVessels) {
    ItemDef d;
    d.name = v.name;
    d.description = v.description;
    d.drawtype = DrawType::plantlike;
    d.tiles = {v.texture};
    d.inventory_image = v.inventory_image;
    d.wield_image = v.texture;
    d.paramtype = ParamType::light;
    d.sunlight_propagates = true;
    d.is_ground_content = false;
    d.walkable = false;
    // Half a node wide and 0.8 high, from the floor at -0.5 to 0.3. It affects pointing only, as
    // the vessels are not walkable.
    d.selection_box = base_catalogue::fixed_box({-0.25, -0.5, -0.25, 0.25, 0.3, 0.25});
    d.groups = {{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}};
    d.sound = v.glass ? base_sounds::node_sound_glass_defaults() : base_sounds::node_sound_defaults();
    api.items().register_node(std::move(d));
  }
  // A plain item outside the group "vessel", so the shelf refuses it.
  ItemDef fragments;
  fragments.name = "vessels:glass_fragments";
  fragments.description = "Glass Fragments";
  fragments.inventory_image = "vessels_glass_fragments.png";
  api.items().register_craftitem(std::move(fragments));
}

// Recycling gives back just what was spent. 5 glass make 10 bottles, these make 5 fragments, and
// cooking those returns 5 glass; 7 glass make 14 drinking glasses, then 7 fragments, then 7 glass.
// A steel bottle costs one ingot and melts back into one.
void register_recipes(Api& api) {
  CraftRegistry& c = api.crafts();
  const std::string wood = "group:wood", glass = "default:glass", steel = "default:steel_ingot";
  c.add(CraftRecipe::shaped(kShelf, {{wood, wood, wood},
                                     {"group:vessel", "group:vessel", "group:vessel"},
                                     {wood, wood, wood}}));
  c.add(CraftRecipe::shaped("vessels:glass_bottle 10", {{glass, "", glass}, {glass, "", glass}, {"", glass, ""}}));
  c.add(CraftRecipe::shaped("vessels:drinking_glass 14", {{glass, "", glass}, {glass, "", glass}, {glass, glass, glass}}));
  c.add(CraftRecipe::shaped("vessels:steel_bottle 5", {{steel, "", steel}, {steel, "", steel}, {"", steel, ""}}));
  c.add(CraftRecipe::shapeless("vessels:glass_fragments", {"vessels:glass_bottle", "vessels:glass_bottle"}));
  c.add(CraftRecipe::shapeless("vessels:glass_fragments", {"vessels:drinking_glass", "vessels:drinking_glass"}));
  c.add(CraftRecipe::cooking(glass, "vessels:glass_fragments"));
  c.add(CraftRecipe::cooking(steel, "vessels:steel_bottle"));
  c.add(CraftRecipe::fuel(kShelf, 30));
}

} // namespace

void load_vessels(Api& api) {
  register_shelf(api);
  register_vessels(api);
  register_recipes(api);
}

} // namespace vk
