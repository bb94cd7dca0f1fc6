// Single blocks: bone block, slime block, cobweb, dead bush, barrier, realm
// barrier and void.
#include "engine/content/registry.h"
#include "engine/forms/escape.h"
#include "engine/map/world.h"
#include "engine/players/chat.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_core/block_row.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_util/vkt_util_table.h"
#include "engine/modules/modules.h"

namespace vk {

namespace {

using P = VktSounds::Preset;

// Null stands both for a missing object and for one that is no player, so callers test a single
// pointer. The cast is valid only because is_player() is asked first.
const Player* as_player(const ObjectRef* o) { return o && o->is_player() ? static_cast<const Player*>(o) : nullptr; }

// Invisible world-layer nodes that no explosion takes.
void invisible_layer(ItemDef& def) {
  def.drawtype = DrawType::airlike;
  def.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.is_ground_content = false;
  def.drop = DropSpec::nothing();
  def.sound = {};
}

// A place operation that never places and tells the placer why.
decltype(ItemDef::on_place) refuse_placement(Api& api, std::string message) {
  // The message is captured by value because the parameter ends with this call, while api is held
  // by reference and has to outlive the definition. The stack comes back as it was, and a placer
  // that is no player is refused without a message.
  return [&api, message](ItemStack stack, ObjectRef* placer, const PointedThing&) {
    if (const Player* p = as_player(placer))
      api.chat().send_player(p->player_name(), colorize_form_text("#FF0000", message));
    return stack;
  };
}

// The pointed node gets the click first, then the privilege is checked, and only then is the
// barrier placed.
ItemStack place_barrier(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::node) return stack;
  const Node under = api.world().get_node(pt.under);
  const ItemDef* under_def = api.items().find(under.name);
  // Sneaking skips the right-click, so a barrier can be put against such a node. A player without
  // the privilege still reaches the handler, because this comes before the privilege check.
  if (placer && !placer_sneaks(placer) && under_def && under_def->on_rightclick)
    return under_def->on_rightclick(pt.under, under, placer, stack, pt);
  const Player* player = as_player(placer);
  if (!player || !player->has_privilege("maphack")) {
    if (player)
      api.chat().send_player(player->player_name(),
                             "Placement denied. You need the \u201cmaphack\u201d privilege to place barriers.");
    return stack;
  }
  // Looked up at each placement rather than kept from load time; without the table the stack
  // returns unchanged and nothing is placed.
  VktUtil* util = api.modules().table<VktUtil>("vkt_util");
  return util ? util->place_node(stack, placer, pt).stack : stack;
}

void add_misc_fields(VktCore& core, ItemDef& def) {
  Api& api = core.api();
  // The part after the colon: vkt_core:cobweb gives cobweb. Without a colon, find returns npos,
  // npos + 1 wraps to 0 and the whole name is kept.
  const std::string local = def.name.substr(def.name.find(':') + 1);
  if (local == "bone_block") {
    def.paramtype2 = ParamType2::facedir;
    def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      VktUtil* util = api.modules().table<VktUtil>("vkt_util");
      return util ? util->rotate_axis(std::move(stack), placer, pt) : stack;
    };
  } else if (local == "slimeblock") {
    def.drawtype = DrawType::nodebox;
    def.node_box.type = "fixed";
    // Two nested cubes: a core half a node wide inside a full-size shell. Blended alpha lets the
    // core show through the shell, and the regular selection box keeps the outline to one full
    // cube.
    def.node_box.fixed = {{-0.25, -0.25, -0.25, 0.25, 0.25, 0.25}, {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}};
    def.selection_box.type = "regular";
    def.use_texture_alpha = "blend";
    def.paramtype = ParamType::light;
    // Emptied first so that none of the preset's other sounds stay beside the three set below.
    def.sound = {};
    def.sound.dug = {"slimenodes_dug", 0.6};
    def.sound.place = {"slimenodes_place", 0.6};
    def.sound.footstep = {"slimenodes_step", 0.3};
  } else if (local == "cobweb") {
    def.drawtype = DrawType::plantlike;
    def.visual_scale = 1.1;
    def.paramtype = ParamType::light;
    def.paramtype2 = ParamType2::degrotate;
    def.inventory_image = "vkt_core_web.png";
    // Must stay off: a solid node would keep players out, and the viscosity below would never slow
    // them.
    def.walkable = false;
    // Moving through a cobweb is like wading through a thick liquid that never flows.
    def.liquidtype = LiquidType::source;
    // Source and flowing alternatives both name the cobweb itself, so no second node is needed,
    // and range 0 keeps it in its own cell.
    def.liquid_alternative_source = def.liquid_alternative_flowing = "vkt_core:cobweb";
    def.liquid_viscosity = 14;
    def.liquid_range = 0;
    def.liquid_renewable = false;
    def.custom["_vkt_shears_drop"] = true;
  } else if (local == "deadbush") {
    def.drawtype = DrawType::plantlike;
    def.waving = 1;
    def.visual_scale = 1.0;
    def.inventory_image = def.wield_image = "default_dry_shrub.png";
    def.selection_box.type = "fixed";
    // 10/16 of a node wide and 9/16 high: the top lies at -0.5 + 0.5625 = 0.0625, just above the
    // middle of the cell.
    def.selection_box.fixed = {{-5.0 / 16, -0.5, -5.0 / 16, 5.0 / 16, -0.5 + 9.0 / 16, 5.0 / 16}};
    def.paramtype = ParamType::light;
    def.sunlight_propagates = true;
    def.walkable = false;
    def.buildable_to = true;
    def.custom["_vkt_shears_drop"] = true;
  } else if (local == "barrier") {
    invisible_layer(def);
    def.tiles = {"blank.png"};
    def.inventory_image = def.wield_image = "vkt_core_barrier.png";
    def.custom["_doc_items_usagehelp"] =
        core.S("Barriers can be placed with the \u201cmaphack\u201d privilege; a placed barrier shows its placer "
               "a short-lived particle.");
    def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      return place_barrier(api, std::move(stack), placer, pt);
    };
    // The barrier itself is not drawn, so this particle is the sign of where it went. The name in
    // playername shows it to the placer alone, and a non-player placer gets none.
    def.after_place_node = [&api](Pos pos, ObjectRef* placer, ItemStack&, const PointedThing&) {
      if (const Player* p = as_player(placer)) {
        ParticleDef particle;
        particle.pos = to_real(pos);
        particle.expirationtime = 1;
        particle.size = 8;
        particle.texture = "vkt_core_barrier.png";
        particle.glow = 14;
        particle.playername = p->player_name();
        api.effects().add_particle(particle);
      }
      return false;
    };
  } else if (local == "realm_barrier") {
    invisible_layer(def);
    def.tiles = {"blank.png"};
    def.inventory_image = def.wield_image = "vkt_core_barrier.png^[colorize:#FF00FF:127^[transformFX";
    def.pointable = false;
    def.damage_per_second = 8;
    def.node_placement_prediction = "";
    def.on_place = refuse_placement(api, "You can't just place a realm barrier by hand!");
  } else if (local == "void") {
    invisible_layer(def);
    def.inventory_image = def.wield_image = "vkt_core_void.png";
    def.walkable = false;
    def.pointable = false;
    // Neither a liquid nor a placed node may take the cell, and with walkable off things fall
    // through it.
    def.floodable = false;
    def.buildable_to = false;
    def.node_placement_prediction = "";
    def.on_place = refuse_placement(api, "You can't just place the void by hand!");
  }
}

// Each row's first field has to match a branch in add_misc_fields, or the block is registered
// without its extra fields. For the slime block, fall_damage_add_percent -100 cancels the whole
// fall damage: 100 - 100 leaves 0 percent.
std::vector<BlockRow> misc_rows() {
  const Groups layer{{"not_in_creative_inventory", 1}, {"not_solid", 1}};
  return {
      {"bone_block", "Bone Block", {{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}}, 2, 10, {},
       P::stone, {"vkt_core_bone_block_top.png", "vkt_core_bone_block_top.png", "vkt_core_bone_block_side.png"},
       "Bone blocks are decorative blocks and a compact storage of bone meal.", Help::own, false, false},
      {"slimeblock", "Slime Block", {{"dig_immediate", 3}, {"bouncy", 80}, {"fall_damage_add_percent", -100},
                                     {"deco_block", 1}},
       0, 0, {}, P::defaults, {"vkt_core_slime.png"},
       "Slime blocks are very bouncy and prevent fall damage.", Help::own, false, false},
      {"cobweb", "Cobweb",
       {{"swordy_cobweb", 1}, {"shearsy", 1}, {"fake_liquid", 1}, {"deco_block", 1}, {"dig_by_piston", 1},
        {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}},
       4, 20, DropSpec::of("vkt_mobitems:string"), P::leaves, {"vkt_core_web.png"},
       "Cobwebs can be walked through, but very slowly.", Help::own, false, true},
      {"deadbush", "Dead Bush",
       {{"handy", 1}, {"shearsy", 1}, {"flammable", 3}, {"attached_node", 1}, {"plant", 1},
        {"non_mycelium_plant", 1}, {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}, {"deco_block", 1}},
       0, 0, first_of({{"vkt_core:stick 2", 2}, {"vkt_core:stick 1", 2}}), P::leaves, {"default_dry_shrub.png"},
       "Dead bushes are unremarkable plants found in dry areas; they sometimes yield sticks.", Help::own, true},
      {"barrier", "Barrier", {{"creative_breakable", 1}, {"not_in_creative_inventory", 1}, {"not_solid", 1}}, -1,
       18000003, DropSpec::nothing(), P::defaults, {},
       "Barriers are invisible walkable blocks, used to stop players from going somewhere.", Help::own, false,
       false},
      {"realm_barrier", "Realm Barrier", layer, -1, 18000003, DropSpec::nothing(), P::defaults, {}, "", Help::none,
       false, false},
      {"void", "Void", {{"not_in_creative_inventory", 1}}, -1, -1, DropSpec::nothing(), P::defaults, {}, "",
       Help::none, false, false},
  };
}

} // namespace

void load_vkt_core_nodes_misc(VktCore& core) {
  // The list is made afresh for this call, so its rows can be moved from. The extra fields have to
  // be set before register_node, because the definition is moved into it.
  for (BlockRow& row : misc_rows()) {
    ItemDef def = make_block(core, std::move(row));
    add_misc_fields(core, def);
    core.api().items().register_node(std::move(def));
  }
}

} // namespace vk
