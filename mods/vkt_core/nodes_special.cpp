/*
 * Gives certain catalogue blocks their behaviour by writing callbacks and extra fields into their
 * definitions. add_special_fields first looks up the block's local name in a fixed table and, when
 * that fails, goes by its frosted_ice or top_snow group, so name and groups must be set before the
 * call. The helper chosen then fills in the definition. Its callbacks run later, during play;
 * those that need the module hold VktCore by reference, so it has to outlive the definitions, and
 * they change the world directly or through methods of VktCore.
 */
#include "mods/vkt_core/nodes_special.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/vkt_core/top_snow.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

const Pos kUp{0, 1, 0};

NodeSounds with_footstep(VktSounds::Preset preset, const std::string& footstep, double gain) {
  NodeSounds s;
  s.footstep = {footstep, gain};
  return VktSounds::apply(preset, s);
}

void light_passing(ItemDef& def) { def.paramtype = ParamType::light; }

void translucent_glass(ItemDef& def) {
  def.drawtype = DrawType::glasslike;
  def.use_texture_alpha = "blend";
  light_passing(def);
}

// A new grass block is dry in the Nether and next to dry grass; then it takes
// snow like every snowable soil.
void grass_block_construct(VktCore& core, const Pos& pos) {
  World& world = core.api().world();
  bool dry = core.dimension_of(pos) == "nether" ||
             world.find_node_near(pos, 1, {"vkt_core:dirt_with_dry_grass", "vkt_core:dirt_with_dry_grass_snow"},
                                  false);
  if (dry) world.set_node(pos, Node{"vkt_core:dirt_with_dry_grass"});
  // Kept after the change to dry grass, so that the soil's final kind is in the world when snow is
  // handled.
  core.on_snowable_construct(pos);
}

// Stores the name of the snow-covered form and reports each construct to VktCore. The grass block
// sets the same field by hand, because its own on_construct first has to settle whether it is dry.
void snowable(VktCore& core, ItemDef& def, const std::string& snowed) {
  def.custom["_vkt_snowed"] = snowed;
  def.on_construct = [&core](Pos p) { core.on_snowable_construct(p); };
}

void grass_sounds(ItemDef& def) { def.sound = with_footstep(VktSounds::Preset::dirt, "default_grass_footstep", 0.4); }

void bedrock(VktCore& core, ItemDef& def) {
  def.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  // The fire on top goes with the bedrock that carries it; otherwise it would stay hanging there.
  def.after_destruct = [&core](Pos p, const Node&) {
    World& world = core.api().world();
    if (world.get_node(p + kUp).name == "vkt_fire:eternal_fire") world.remove_node(p + kUp);
  };
  def.on_ignite = [&core](ObjectRef* player, const PointedThing& pt) {
    if (pt.type != PointedThing::Type::node) return false;
    World& world = core.api().world();
    const Pos flame = pt.under + kUp;
    const std::string name = player && player->is_player() ? player->player_name() : "";
    // Protection is asked for the cell the flame would fill, one above the bedrock, not for the
    // bedrock itself.
    if (world.is_protected(flame, name)) {
      world.record_protection_violation(flame, name);
      return false;
    }
    // Only the top face counts. With bedrock at y 10, a click from above has pt.above at y 11,
    // equal to flame; a click on a side has y 10 and returns false.
    if (core.dimension_of(pt.under) == "end" && world.get_node(flame).name == "air" && pt.above == flame) {
      world.set_node(flame, Node{"vkt_fire:eternal_fire"});
      return true;
    }
    return false;
  };
}

void ice(VktCore& core, ItemDef& def) {
  translucent_glass(def);
  def.after_dig_node = [&core](Pos p, const Node&, const NodeMeta&, ObjectRef*) {
    World& world = core.api().world();
    const Pos below = p - kUp;
    const std::string under = world.get_node(below).name;
    // No water appears in the nether or over air, the void or ignore, which stands for a map part
    // that is not loaded.
    if (core.dimension_of(below) == "nether" || under == "air" || under == "ignore" || under == "vkt_core:void")
      return;
    world.set_node(p, Node{"vkt_core:water_source"});
  };
}

void frosted_ice(VktCore& core, ItemDef& def, int age) {
  translucent_glass(def);
  // Hidden from the creative browser, age 0 still carries the one help entry of all ages.
  if (age == 0) def.custom["_doc_items_create_entry"] = true;
  def.on_construct = [&core](Pos p) { core.api().world().start_timer(p, VktCore::kFrostedIceTick); };
  def.on_timer = [&core, age](Pos p, double) {
    World& world = core.api().world();
    std::vector<Pos> cube = world.find_nodes_in_area(p - Pos{1, 1, 1}, p + Pos{1, 1, 1}, {"group:frosted_ice"}).positions;
    std::optional<int> light = world.get_light(p);
    // The cube counts p itself, so fewer than 4 means at most two frosted neighbours. Older ice
    // needs less light: age 0 ages from light 12, age 3 from light 9. Unknown light fails this
    // test and leaves it to the random draw.
    bool ages = cube.size() < 4 && light && *light > 11 - age;
    if (!ages) ages = world.random().range(1, 3) == 1;
    if (ages) core.increase_age(p, cube, true);
    // Set again on each tick, aged or not: false asks for no repeat, so ice that did not age would
    // otherwise get no further tick.
    world.start_timer(p, VktCore::kFrostedIceTick);
    return false;
  };
}

void snow_cover(VktCore& core, ItemDef& def) {
  def.on_construct = [&core](Pos p) { core.on_snow_construct(p); };
  def.after_destruct = [&core](Pos p, const Node&) { core.after_snow_destruct(p); };
}

void top_snow(VktCore& core, ItemDef& def, int level) {
  snow_cover(core, def);
  light_passing(def);
  def.sunlight_propagates = true;
  def.buildable_to = true;
  def.floodable = true;
  def.node_placement_prediction = "";
  def.inventory_image = def.wield_image = "default_snow.png";
  def.wield_scale = {1, 1, double(level)};
  if (level < 8) {
    def.drawtype = DrawType::nodebox;
    def.node_box.type = "fixed";
    // Each level adds 2/16 of a node: level 1 tops out at -0.375, level 4 at 0 and level 7 at
    // 0.375. Level 8 would fill the cell, so it gets no box.
    def.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, -0.5 + 2.0 * level / 16, 0.5}};
  }
  def.walkable = level > 1;
  if (level == 1)
    def.custom["_doc_items_usagehelp"] =
        core.S("Place top snow on a solid block. Placing top snow on top snow makes the layer thicker, up to "
               "eight layers.");
  def.on_place = [&core](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    return place_top_snow(core, std::move(stack), placer, pt);
  };
  // Clears the soil below, then returns false, which lets the liquid replace the snow.
  def.on_flood = [&core](Pos p, const Node&, const Node&) {
    const Pos below = p - kUp;
    core.clear_snow_dirt(below, core.api().world().get_node(below));
    return false;
  };
}

void redstone_ore(VktCore& core, ItemDef& def, bool lit) {
  // Punching and walking share one action; each callback keeps its own copy, as touch ends with
  // this function.
  auto touch = [&core, lit](Pos p) {
    if (lit)
      core.redstone_ore_reactivate(p);
    else
      core.redstone_ore_activate(p);
  };
  def.on_punch = [touch](Pos p, const Node&, ObjectRef*, const PointedThing&) { touch(p); };
  def.on_walk_over = [touch](Pos p, const Node&, ObjectRef*) { touch(p); };
  if (!lit) return;
  light_passing(def);
  def.light_source = 9;
  def.on_timer = [&core](Pos p, double) {
    World& world = core.api().world();
    Node n = world.get_node(p);
    n.name = "vkt_core:stone_with_redstone";
    // Swapped rather than set, so no destruct or construct callback runs; n is the node just read
    // with only its name changed, so its parameters stay.
    world.swap_node(p, n);
    return false;
  };
}

} // namespace

void add_special_fields(VktCore& core, ItemDef& def) {
  // One table for every call: the edits take the module's table as an argument.
  using Edit = void (*)(VktCore&, ItemDef&);
  static const std::string prefix = "vkt_core:";
  static const std::map<std::string, Edit, std::less<>> edits = {
      {"stone_with_redstone", [](VktCore& c, ItemDef& d) { redstone_ore(c, d, false); }},
      {"stone_with_redstone_lit", [](VktCore& c, ItemDef& d) { redstone_ore(c, d, true); }},
      {"dirt_with_grass",
       [](VktCore& c, ItemDef& d) {
         grass_sounds(d);
         d.custom["_vkt_grass_palette_index"] = 0;
         d.custom["_vkt_snowed"] = "vkt_core:dirt_with_grass_snow";
         d.on_construct = [&c](Pos p) { grass_block_construct(c, p); };
       }},
      {"dirt_with_dry_grass",
       [](VktCore& c, ItemDef& d) {
         grass_sounds(d);
         d.custom["_vkt_grass_palette_index"] = 1;
         snowable(c, d, "vkt_core:dirt_with_dry_grass_snow");
       }},
      {"grass_path",
       [](VktCore&, ItemDef& d) {
         grass_sounds(d);
         d.stack_max = 0; // the default stack maximum
         d.drawtype = DrawType::nodebox;
         d.node_box.type = "fixed";
         d.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.4375, 0.5}};
         light_passing(d);
       }},
      {"mycelium",
       [](VktCore& c, ItemDef& d) {
         grass_sounds(d);
         snowable(c, d, "vkt_core:mycelium_snow");
       }},
      {"podzol", [](VktCore& c, ItemDef& d) { snowable(c, d, "vkt_core:podzol_snow"); }},
      {"gravel",
       [](VktCore&, ItemDef& d) { d.sound = with_footstep(VktSounds::Preset::dirt, "default_gravel_footstep", 0.45); }},
      {"bedrock", [](VktCore& c, ItemDef& d) { bedrock(c, d); }},
      {"ice", [](VktCore& c, ItemDef& d) { ice(c, d); }},
      {"snowblock", [](VktCore& c, ItemDef& d) { snow_cover(c, d); }},
  };
  if (def.name.rfind(prefix, 0) != 0) return;
  const std::string_view local = std::string_view(def.name).substr(prefix.size());
  if (auto it = edits.find(local); it != edits.end()) return it->second(core, def);
  // The age is the last character of the name, so a name ending in 3 gives age 3; only one digit
  // is read.
  if (def.group("frosted_ice") != 0) return frosted_ice(core, def, local.back() - '0');
  // The group rating is the layer count; 0 means no top snow and leaves the definition alone.
  if (int level = def.group("top_snow")) return top_snow(core, def, level);
}

} // namespace vk
