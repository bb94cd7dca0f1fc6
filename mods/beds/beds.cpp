/*
 * Defines two beds as a table of looks, shapes, recipes and fuel values, and connects the shared
 * bed state to the server. load_beds stores one Beds object among the module tables, registers
 * each row of kBeds through it, loads the saved respawn positions and then subscribes to respawns,
 * deaths, leaving players and submitted forms. The callbacks hand their events to that one object,
 * so they all work on the same state. find_beds looks the object up again by its table name.
 */
#include "mods/beds/beds.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/forms.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/beds/beds_table.h"

namespace vk {

namespace {

// The name is the base name of the whole bed; the fuel recipe adds "_bottom" to it to reach the
// foot half.
struct BedRow {
  const char* name;
  BedDef def;
  double burntime; // of the foot half as fuel
};

// Boxes are given as the lower corner followed by the upper corner, in nodes around the centre of
// a half. Both selection boxes run from z -0.5 to 1.5, two nodes long, so the box of the foot half
// covers the head half as well. No row sets sounds, which leaves the preset in force.
const BedRow kBeds[] = {
    {.name = "beds:bed",
     .def = {.description = "Simple Bed",
             .inventory_image = "beds_bed.png",
             .wield_image = "beds_bed.png",
             .tiles_bottom = {"beds_bed_top_bottom.png^[transformR90", "beds_bed_under.png",
                              "beds_bed_side_bottom_r.png", "beds_bed_side_bottom_r.png^[transformfx",
                              "beds_transparent.png", "beds_bed_side_bottom.png"},
             .tiles_top = {"beds_bed_top_top.png^[transformR90", "beds_bed_under.png", "beds_bed_side_top_r.png",
                           "beds_bed_side_top_r.png^[transformfx", "beds_bed_side_top.png", "beds_transparent.png"},
             .nodebox_bottom = {{-0.5, -0.5, -0.5, 0.5, 0.06, 0.5}},
             .nodebox_top = {{-0.5, -0.5, -0.5, 0.5, 0.06, 0.5}},
             .selectionbox = {-0.5, -0.5, -0.5, 0.5, 0.06, 1.5},
             .recipe = {{"wool:white", "wool:white", "wool:white"}, {"group:wood", "group:wood", "group:wood"}}},
     .burntime = 12},
    {.name = "beds:fancy_bed",
     .def = {.description = "Fancy Bed",
             .inventory_image = "beds_bed_fancy.png",
             .wield_image = "beds_bed_fancy.png",
             .tiles_bottom = {"beds_bed_top1.png", "beds_bed_under.png", "beds_bed_side1.png",
                              "beds_bed_side1.png^[transformFX", "beds_bed_foot.png", "beds_bed_foot.png"},
             .tiles_top = {"beds_bed_top2.png", "beds_bed_under.png", "beds_bed_side2.png",
                           "beds_bed_side2.png^[transformFX", "beds_bed_head.png", "beds_bed_head.png"},
             .nodebox_bottom = {{-0.5, -0.5, -0.5, -0.375, -0.065, -0.4375},
                                {0.375, -0.5, -0.5, 0.5, -0.065, -0.4375},
                                {-0.5, -0.375, -0.5, 0.5, -0.125, -0.4375},
                                {-0.5, -0.375, -0.5, -0.4375, -0.125, 0.5},
                                {0.4375, -0.375, -0.5, 0.5, -0.125, 0.5},
                                {-0.4375, -0.3125, -0.4375, 0.4375, -0.0625, 0.5}},
             .nodebox_top = {{-0.5, -0.5, 0.4375, -0.375, 0.1875, 0.5},
                             {0.375, -0.5, 0.4375, 0.5, 0.1875, 0.5},
                             {-0.5, 0, 0.4375, 0.5, 0.125, 0.5},
                             {-0.5, -0.375, 0.4375, 0.5, -0.125, 0.5},
                             {-0.5, -0.375, -0.5, -0.4375, -0.125, 0.5},
                             {0.4375, -0.375, -0.5, 0.5, -0.125, 0.5},
                             {-0.4375, -0.3125, -0.5, 0.4375, -0.0625, 0.4375}},
             .selectionbox = {-0.5, -0.5, -0.5, 0.5, 0.06, 1.5},
             .recipe = {{"", "", "group:stick"},
                        {"wool:white", "wool:white", "wool:white"},
                        {"group:wood", "group:wood", "group:wood"}}},
     .burntime = 13},
};

} // namespace

// Only the unchanging start of the form is built here. The Api is kept by reference and must
// outlive this object.
Beds::Beds(Api& api) : api_(api) {
  formspec = "size[8,11;true]no_prepend[]bgcolor[#080808BB;true]button_exit[2,10;4,0.75;leave;Leave Bed]";
}

// The name and the type must match those load_beds stores.
Beds* find_beds(Api& api) { return api.modules().table<Beds>("beds"); }

void load_beds(Api& api) {
  // The callbacks below capture this reference, so the table has to stay in place for as long as
  // they can be called.
  auto& beds = api.modules().set_table("beds", std::make_shared<Beds>(api));
  for (const BedRow& row : kBeds) {
    beds.register_bed(row.name, row.def);
    // Only the foot half gets a fuel recipe: "beds:bed_bottom" burns for 12 and
    // "beds:fancy_bed_bottom" for 13.
    api.crafts().add(CraftRecipe::fuel(std::string(row.name) + "_bottom", row.burntime));
  }
  api.items().register_alias("beds:bed_bottom_red", "beds:bed_bottom");
  api.items().register_alias("beds:bed_top_red", "beds:bed_top");

  // Loaded even when bed respawning is switched off: each save rewrites the whole file from
  // memory, so without this the next save would drop the positions of everybody not in it.
  beds.read_spawns();
  // The setting governs only the move to the bed; deaths and departures are handled either way,
  // since they also concern players lying in a bed.
  if (api.settings().get_bool("enable_bed_respawn", true))
    api.players().register_on_respawnplayer([&beds](Player& p) { return beds.on_respawn(p); });
  api.players().register_on_dieplayer([&beds](Player& p, const HpChangeReason&) { beds.on_die(p); });
  api.players().register_on_leaveplayer([&beds](Player& p, bool) { beds.on_leave(p); });
  api.forms().register_on_player_receive_fields([&beds](Player& p, const std::string& formname, const FormFields& fields) {
    // Returning false reports a form other than the bed form as not handled here.
    if (formname != kBedFormName) return false;
    beds.on_fields(p, fields);
    return true;
  });
}

} // namespace vk
