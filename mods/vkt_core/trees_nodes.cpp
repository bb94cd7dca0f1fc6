// The six wood species: trunks with their bark and bark recipe, planks,
// saplings and leaves.
#include <string>

#include "engine/content/registry.h"
#include "engine/craft/craft_recipe.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_core/block_row.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;

// One row of data per wood species, read by the four register functions below. The names are local
// ones, which `named` turns into full ones where a drop or recipe needs them. The rows are filled
// by position, so a new field has to be added at the same place in all six.
struct Species {
  const char* trunk;  // local names
  const char* bark;
  const char* planks;
  const char* sapling;
  const char* leaves;
  const char* trunk_description;
  const char* bark_description;
  const char* planks_description;
  const char* sapling_description;
  const char* leaves_description;
  const char* trunk_help;
  const char* sapling_help;
  const char* leaves_help;
  // Textures: trunk ends, bark sides, planks, sapling, leaves.
  const char* end_texture;
  // Used for the sides of the trunk and as the single texture of the bark block.
  const char* bark_texture;
  const char* planks_texture;
  const char* sapling_texture;
  const char* leaves_texture;
  // Half of the box's width: 5/16 gives a box 10/16 of a node wide, centred in the cell.
  double sapling_half_width; // of the selection box, in nodes
  // The box starts at -0.5, the cell's floor, so 0.5 makes it a full node high and 4/16 makes it
  // 12/16 high.
  double sapling_top;        // of the selection box, from the node centre
  int sapling_rarity;        // leaves drop a sapling with chance 1 in this
  bool apples;               // leaves drop an apple when they drop no sapling
};

// Oak and dark oak are the two species whose leaves also drop apples.
const Species kOak{"tree", "tree_bark", "wood", "sapling", "leaves", "Oak Wood", "Oak Bark", "Oak Wood Planks",
                   "Oak Sapling", "Oak Leaves",
                   "The trunk of an oak tree.",
                   "When placed on soil (such as dirt) and exposed to light, an oak sapling will grow into an oak "
                   "after some time.",
                   "Oak leaves are grown from oak trees; they sometimes drop oak saplings or apples.",
                   "default_tree_top.png", "default_tree.png", "default_wood.png", "default_sapling.png",
                   "default_leaves.png", 5.0 / 16, 0.5, 20, true};
// The selection box ends at 7/16, so it is 15/16 of a node high, slightly lower than the oak's.
const Species kDarkOak{"darktree", "darktree_bark", "darkwood", "darksapling", "darkleaves", "Dark Oak Wood",
                       "Dark Oak Bark", "Dark Oak Wood Planks", "Dark Oak Sapling", "Dark Oak Leaves",
                       "The trunk of a dark oak tree.",
                       "Dark oak saplings grow into dark oaks, but only in groups: four dark oak saplings in a 2x2 "
                       "square on rich soil (such as a grass block) grow into one dark oak after some time.",
                       "Dark oak leaves are grown from dark oak trees; they sometimes drop dark oak saplings or "
                       "apples.",
                       "vkt_core_log_big_oak_top.png", "vkt_core_log_big_oak.png", "vkt_core_planks_big_oak.png",
                       "vkt_core_sapling_big_oak.png", "vkt_core_leaves_big_oak.png", 5.0 / 16, 7.0 / 16, 20, true};
// A rarity of 40 makes jungle saplings half as frequent as those of the other species: 2.5% of
// leaf drops instead of 5%.
const Species kJungle{"jungletree", "jungletree_bark", "junglewood", "junglesapling", "jungleleaves",
                      "Jungle Wood", "Jungle Bark", "Jungle Wood Planks", "Jungle Sapling", "Jungle Leaves",
                      "The trunk of a jungle tree.",
                      "When placed on soil and exposed to light, a jungle sapling will grow into a jungle tree "
                      "after some time; four of them in a 2x2 square grow into a huge jungle tree.",
                      "Jungle leaves are grown from jungle trees; they sometimes drop jungle saplings.",
                      "default_jungletree_top.png", "default_jungletree.png", "default_junglewood.png",
                      "default_junglesapling.png", "default_jungleleaves.png", 5.0 / 16, 0.5, 40, false};
// The lowest selection box of the six, ending 4/16 above the node centre.
const Species kAcacia{"acaciatree", "acaciatree_bark", "acaciawood", "acaciasapling", "acacialeaves",
                      "Acacia Wood", "Acacia Bark", "Acacia Wood Planks", "Acacia Sapling", "Acacia Leaves",
                      "The trunk of an acacia tree.",
                      "When placed on rich soil (such as a grass block) and exposed to light, an acacia sapling "
                      "will grow into an acacia after some time.",
                      "Acacia leaves are grown from acacia trees; they sometimes drop acacia saplings.",
                      "default_acacia_tree_top.png", "default_acacia_tree.png", "default_acacia_wood.png",
                      "default_acacia_sapling.png", "default_acacia_leaves.png", 5.0 / 16, 4.0 / 16, 20, false};
// Spruce and birch share the narrowest selection box, 8/16 of a node wide.
const Species kSpruce{"sprucetree", "sprucetree_bark", "sprucewood", "sprucesapling", "spruceleaves",
                      "Spruce Wood", "Spruce Bark", "Spruce Wood Planks", "Spruce Sapling", "Spruce Leaves",
                      "The trunk of a spruce tree.",
                      "When placed on soil and exposed to light, a spruce sapling will grow into a spruce after "
                      "some time; four of them in a 2x2 square grow into a huge spruce.",
                      "Spruce leaves are grown from spruce trees; they sometimes drop spruce saplings.",
                      "vkt_core_log_spruce_top.png", "vkt_core_log_spruce.png", "vkt_core_planks_spruce.png",
                      "vkt_core_sapling_spruce.png", "vkt_core_leaves_spruce.png", 4.0 / 16, 0.5, 20, false};
const Species kBirch{"birchtree", "birchtree_bark", "birchwood", "birchsapling", "birchleaves", "Birch Wood",
                     "Birch Bark", "Birch Wood Planks", "Birch Sapling", "Birch Leaves",
                     "The trunk of a birch tree.",
                     "When placed on soil and exposed to light, a birch sapling will grow into a birch after "
                     "some time.",
                     "Birch leaves are grown from birch trees; they sometimes drop birch saplings.",
                     "vkt_core_log_birch_top.png", "vkt_core_log_birch.png", "vkt_core_planks_birch.png",
                     "vkt_core_sapling_birch.png", "vkt_core_leaves_birch.png", 4.0 / 16, 0.5, 20, false};

std::string named(const char* local) { return std::string("vkt_core:") + local; }

// Trunks and barks stand upright or lie along the axis of the clicked face.
void place_by_axis(Api& api, ItemDef& def) {
  def.paramtype2 = ParamType2::facedir;
  // The util table is looked up at each placement, not at registration. Without it the stack comes
  // back unchanged and nothing is placed. `api` is held by reference, so it has to outlive the
  // definition.
  def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    VktUtil* util = api.modules().table<VktUtil>("vkt_util");
    return util ? util->rotate_axis(std::move(stack), placer, pt) : stack;
  };
}

// Registers the trunk and the bark block of one species, then the recipe that makes the second
// from the first.
void register_tree_trunk(VktCore& core, const Species& s) {
  Api& api = core.api();
  const Groups wood{{"handy", 1}, {"axey", 1}, {"flammable", 2}, {"building_block", 1}, {"material_wood", 1}};
  // Both start from the same wood groups and differ in one: "tree" marks the trunk and "bark" the
  // bark block, so a group lookup can tell them apart.
  Groups trunk_groups = wood, bark_groups = wood;
  trunk_groups["tree"] = 1;
  bark_groups["bark"] = 1;

  // The end texture is listed twice, for top and bottom, and the bark texture after them serves
  // the sides.
  ItemDef trunk = make_block(core, {s.trunk, s.trunk_description, trunk_groups, 2, 10, {}, P::wood,
                                    {s.end_texture, s.end_texture, s.bark_texture}, s.trunk_help, Help::own, true});
  place_by_axis(api, trunk);
  api.items().register_node(std::move(trunk));

  ItemDef bark = make_block(core, {s.bark, s.bark_description, bark_groups, 2, 10, {}, P::wood, {s.bark_texture},
                                   "This is a decorative block surrounded by the bark of a tree trunk.", Help::own,
                                   false, false});
  place_by_axis(api, bark);
  api.items().register_node(std::move(bark));

  // Four trunks in a 2x2 square make three bark blocks; for oak the output string is
  // "vkt_core:tree_bark 3".
  const std::string t = named(s.trunk);
  api.crafts().add(CraftRecipe::shaped(named(s.bark) + " 3", {{t, t}, {t, t}}));
}

// Planks carry the group "wood", which the trunk and bark lack, and are rated 3 for "flammable"
// where those are rated 2.
void register_wooden_planks(VktCore& core, const Species& s) {
  core.api().items().register_node(make_block(
      core, {s.planks, s.planks_description,
             {{"handy", 1}, {"axey", 1}, {"flammable", 3}, {"wood", 1}, {"building_block", 1}, {"material_wood", 1}},
             2, 15, {}, P::wood, {s.planks_texture}, "", Help::build, true, false}));
}

// Saplings take root on grass blocks (of every kind), podzol and dirt.
bool sapling_soil(Api& api, const Pos& place_at) {
  // The soil is the cell under the one the sapling would fill. If the map cannot supply that cell,
  // the answer is no, so a sapling is not placed on unknown ground.
  const std::optional<Node> below = api.world().get_node_or_nothing(place_at - Pos{0, 1, 0});
  if (!below) return false;
  // Testing the group instead of names also admits snowed grass blocks, because
  // register_snowed_node leaves "grass_block" in the copied groups.
  if (api.items().group_rating(below->name, "grass_block") == 1) return true;
  // These three are matched by full name, so another kind of dirt or podzol has to be added here
  // before saplings can be placed on it.
  return below->name == "vkt_core:podzol" || below->name == "vkt_core:podzol_snow" || below->name == "vkt_core:dirt";
}

// Registers a sapling as a plant that can be walked through, with a soil check on placement and a
// growth stage in its metadata.
void register_sapling(VktCore& core, const Species& s) {
  Api& api = core.api();
  ItemDef def = make_block(core, {s.sapling, s.sapling_description,
                                  {{"dig_immediate", 3},
                                   {"plant", 1},
                                   {"sapling", 1},
                                   {"non_mycelium_plant", 1},
                                   {"attached_node", 1},
                                   {"dig_by_water", 1},
                                   {"dig_by_piston", 1},
                                   {"destroy_by_lava_flow", 1},
                                   {"deco_block", 1}},
                                  0, 0, {}, P::leaves, {s.sapling_texture}, s.sapling_help, Help::own, true});
  def.drawtype = DrawType::plantlike;
  def.waving = 1;
  def.visual_scale = 1.0;
  def.inventory_image = def.wield_image = s.sapling_texture;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.walkable = false;
  const double w = s.sapling_half_width;
  def.selection_box.type = "fixed";
  // The box runs from the cell's floor up to `sapling_top`. For acacia that is -0.3125 to 0.3125
  // on x and z, and -0.5 to 0.25 on y.
  def.selection_box.fixed = {{-w, -0.5, -w, w, s.sapling_top, w}};
  def.node_placement_prediction = "";
  // A new sapling starts at stage 0. If no metadata can be had for the cell, the stage is simply
  // not written.
  def.on_construct = [&api](Pos pos) {
    if (NodeMeta* meta = api.world().meta_for_write(pos)) meta->set_int("stage", 0);
  };
  // Unlike the trunks, saplings need the util table at registration: if it is missing then,
  // `on_place` stays as make_block left it and the soil check is not installed. The check looks at
  // the ground alone, ignoring the node and stack it is given, and leaves the optional second
  // value empty.
  if (VktUtil* util = api.modules().table<VktUtil>("vkt_util"))
    def.on_place = util->generate_on_place_plant_function(
        [&api](const Pos& place_at, const Node&, const ItemStack&) -> std::pair<bool, std::optional<uint8_t>> {
          return {sapling_soil(api, place_at), std::nullopt};
        });
  api.items().register_node(std::move(def));
}

// Registers leaves that drop at most one thing per dig: a sapling, or for some species an apple.
void register_leaves(VktCore& core, const Species& s) {
  // The order of the list matters, as the sapling is tried before the apple. For oak, a sapling
  // comes in 1 of 20 cases and an apple in 1 of 200 of the other 19, which is about 0.5% overall.
  std::vector<std::pair<std::string, int>> drops{{named(s.sapling), s.sapling_rarity}};
  if (s.apples) drops.emplace_back("vkt_core:apple", 200);
  ItemDef def = make_block(core, {s.leaves, s.leaves_description,
                                  {{"handy", 1},
                                   {"shearsy", 1},
                                   {"swordy", 1},
                                   {"leafdecay", 4},
                                   {"flammable", 2},
                                   {"leaves", 1},
                                   {"deco_block", 1},
                                   {"dig_by_piston", 1}},
                                  0.2, 1, first_of(std::move(drops)), P::leaves, {s.leaves_texture}, s.leaves_help,
                                  Help::own, true});
  def.drawtype = DrawType::allfaces_optional;
  def.waving = 1;
  def.paramtype = ParamType::light;
  // Placed leaves carry 1, which keeps them from decaying; grown ones carry 0.
  def.place_param2 = 1;
  def.has_place_param2 = true;
  def.custom["_vkt_shears_drop"] = true;
  core.api().items().register_node(std::move(def));
}

} // namespace

// Registers the nodes kind by kind, not species by species, and the order of species differs
// between the passes. Each pass names all six, so a new species has to be added to all four lists;
// one left out would, for example, have leaves that drop an unregistered sapling.
void load_vkt_core_nodes_trees(VktCore& core) {
  for (const Species* s : {&kOak, &kDarkOak, &kAcacia, &kSpruce, &kBirch, &kJungle}) register_tree_trunk(core, *s);
  for (const Species* s : {&kOak, &kDarkOak, &kJungle, &kSpruce, &kAcacia, &kBirch}) register_wooden_planks(core, *s);
  for (const Species* s : {&kOak, &kDarkOak, &kJungle, &kAcacia, &kSpruce, &kBirch}) register_sapling(core, *s);
  for (const Species* s : {&kOak, &kDarkOak, &kJungle, &kAcacia, &kSpruce, &kBirch}) register_leaves(core, *s);
  // The base family registers both names itself, which wins over an alias.
  ItemRegistry& items = core.api().items();
  // Added after the passes above, so the acacia trunk and leaves these names point to are already
  // registered.
  items.register_alias("default:acacia_tree", "vkt_core:acaciatree");
  items.register_alias("default:acacia_leaves", "vkt_core:acacialeaves");
}

} // namespace vk
