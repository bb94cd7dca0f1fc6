/*
 * Turns a material's subname, recipe item and look into registered stair and slab nodes with their
 * crafting recipes. The simple registration reads a look from a source node and hands it to the
 * combined one, which runs the stair and the slab registration in turn. Both of these first fill
 * gaps in the look from the recipe item, then build definitions, add shape and groups, and
 * register them before recipes or helpers use the names. Place handlers stored in the definitions
 * lead later placements to the functions in vkt_stairs_place.
 */
#include "mods/vkt_stairs/vkt_stairs_table.h"

#include <initializer_list>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_stairs/vkt_stairs_place.h"

namespace vk {

namespace {

constexpr const char* kStairHelp =
    "Stairs are useful to reach higher places by walking over them; jumping is not required. Placing stairs in a "
    "corner pattern will create corner stairs. Stairs placed on the ceiling or at the upper half of the side of a "
    "block will be placed upside down.";
constexpr const char* kSlabHelp =
    "Slabs are half as high as their full block counterparts and occupy either the lower or upper part of a block, "
    "depending on how it was placed. Slabs can be easily stepped on without needing to jump. When a slab is placed "
    "on another slab of the same type, a double slab is created.";
constexpr const char* kDoubleSlabHelp =
    "Double slabs are full blocks which are created by placing two slabs of the same kind on each other.";

// Corners are measured from the node's centre, lowest corner first, with y = 0 as the boundary
// between the halves. A stair is the lower half plus the upper back quarter.
const Box kLowerHalf{-0.5, -0.5, -0.5, 0.5, 0, 0.5};
const Box kUpperHalf{-0.5, 0, -0.5, 0.5, 0.5, 0.5};
const Box kUpperBack{-0.5, 0, 0, 0.5, 0.5, 0.5};

NodeBox fixed(std::vector<Box> boxes) {
  NodeBox b;
  b.type = "fixed";
  b.fixed = std::move(boxes);
  return b;
}

// A node of the family: the look's tiles, sounds and hardness, its own copy
// of the groups, never ground content. Callers hand over a look they no
// longer need, so its lists are moved rather than copied.
ItemDef shaped_node(const std::string& name, const std::string& description, StairLook look) {
  ItemDef def;
  def.name = name;
  def.type = ItemType::node;
  def.description = description;
  if (look.images) def.tiles = std::move(*look.images);
  if (look.groups) def.groups = std::move(*look.groups);
  if (look.sounds) def.sound = std::move(*look.sounds);
  // Written only when a hardness is known, because the look-ups below test for the key's presence;
  // a 0 would count as a given hardness.
  if (look.hardness) def.custom["_vkt_hardness"] = *look.hardness;
  def.is_ground_content = false;
  return def;
}

// Recipe rows drawn as text: `item` where the pattern has 'x', an empty cell
// where it has '.'. Each cell is written once, where lists of lists of texts
// copy every cell on the way into the recipe.
std::vector<std::vector<std::string>> drawn_rows(const std::string& item,
                                                std::initializer_list<std::string_view> pattern) {
  // Sized up front so that rows[y] exists for each line. With item "a", the pattern {"x..", "xx."}
  // gives {"a", "", ""} and {"a", "a", ""}.
  std::vector<std::vector<std::string>> rows(pattern.size());
  size_t y = 0;
  for (std::string_view line : pattern) {
    rows[y].reserve(line.size());
    for (char c : line) rows[y].push_back(c == 'x' ? item : std::string());
    ++y;
  }
  return rows;
}

} // namespace

StairLook VktStairs::completed(const std::string& subname, const std::string& recipeitem, StairLook look) const {
  // rfind with position 0 tests for a prefix. An empty name or a group has no definition to read,
  // so the look goes back with its gaps.
  if (recipeitem.empty() || recipeitem.rfind("group:", 0) == 0) return look;
  const ItemDef* source = api_.items().find(recipeitem);
  if (!source)
    api_.modules().fatal("vkt_stairs: the material " + subname + " needs " + recipeitem + ", which is not registered");
  // Loading has ended if the item was missing, so `source` is not null here. A given part replaces
  // the item's part whole: groups are not merged.
  if (!look.groups) look.groups = source->groups;
  if (!look.images) look.images = source->tiles;
  if (!look.sounds) look.sounds = source->sound;
  if (!look.hardness && source->custom.contains("_vkt_hardness"))
    look.hardness = source->field<double>("_vkt_hardness", 0);
  return look;
}

void VktStairs::register_stair(const std::string& subname, const std::string& recipeitem, StairLook look,
                               const std::string& description,
                               const std::optional<std::string>& corner_stair_texture_override) {
  // Must come before the shape's own groups are added: a look that already held groups would no
  // longer take the recipe item's.
  look = completed(subname, recipeitem, std::move(look));
  const std::string name = "vkt_stairs:stair_" + subname;
  ItemDef def = shaped_node(name, description, std::move(look));
  def.custom["_doc_items_longdesc"] = S(kStairHelp);
  def.drawtype = DrawType::mesh;
  def.mesh = "stairs_stair.obj";
  def.paramtype = ParamType::light;
  def.paramtype2 = ParamType2::facedir;
  def.selection_box = def.collision_box = fixed({kLowerHalf, kUpperBack});
  def.groups["stair"] = 1;
  def.groups["building_block"] = 1;
  // The handler captures the Api itself through this local reference, not `this`, and so does not
  // depend on the table object.
  Api& api = api_;
  def.on_place = [&api](ItemStack s, ObjectRef* p, const PointedThing& pt) {
    return place_vkt_stair(api, std::move(s), p, pt);
  };
  api_.items().register_node(std::move(def));

  if (!recipeitem.empty()) {
    const std::string& r = recipeitem;
    // The two patterns are mirror images, so the steps may rise to either side. Each takes six
    // items for four stairs.
    api_.crafts().add(CraftRecipe::shaped(name + " 4", drawn_rows(r, {"x..", "xx.", "xxx"})));
    api_.crafts().add(CraftRecipe::shaped(name + " 4", drawn_rows(r, {"..x", ".xx", "xxx"})));
  }
  // The helper derives the corner stairs from the stair's definition, so the stair has to be
  // registered by now.
  cornerstair.add(name, corner_stair_texture_override);
}

void VktStairs::register_slab(const std::string& subname, const std::string& recipeitem, StairLook look,
                              const std::string& description,
                              const std::optional<std::string>& double_description) {
  look = completed(subname, recipeitem, std::move(look));
  const std::string lower = "vkt_stairs:slab_" + subname;
  const SlabTrio trio{lower, lower + "_top", lower + "_double"};
  Api& api = api_;
  // `trio` is captured by copy because the handler outlives this call; both halves share the
  // handler.
  auto place = [&api, trio](ItemStack s, ObjectRef* p, const PointedThing& pt) {
    return place_vkt_slab(api, trio, std::move(s), p, pt);
  };

  // `look` is copied here because the double slab still needs it; the last use below moves it.
  ItemDef slab = shaped_node(lower, description, look);
  slab.custom["_doc_items_longdesc"] = S(kSlabHelp);
  slab.drawtype = DrawType::nodebox;
  slab.paramtype = ParamType::light;
  slab.node_box = fixed({kLowerHalf});
  slab.groups["slab"] = 1;
  slab.groups["building_block"] = 1;
  slab.custom["_vkt_other_slab_half"] = trio.upper;
  slab.on_place = place;

  // Copied once the lower slab is complete, so the upper one inherits its groups, light setting
  // and place handler. A field set on `slab` after this line would not reach it.
  ItemDef upper = slab;
  upper.name = trio.upper;
  upper.description = S("Upper @1", description);
  upper.custom.erase("_doc_items_longdesc");
  upper.custom["_doc_items_create_entry"] = false;
  // place_vkt_slab reads this group to find the free face: a lower slab is completed from above,
  // an upper one from below.
  upper.groups["slab_top"] = 1;
  upper.groups["not_in_creative_inventory"] = 1;
  upper.groups["not_in_craft_guide"] = 1;
  upper.node_box = upper.selection_box = fixed({kUpperHalf});
  upper.drop = DropSpec::of(lower);
  // The link runs both ways, so a slab in hand matches either half when a double slab is to be
  // made.
  upper.custom["_vkt_other_slab_half"] = lower;

  std::string double_desc;
  if (double_description) {
    double_desc = *double_description;
  } else {
    // "Oak Wood Slab" would become "Double Oak Wood Slab".
    double_desc = S("Double @1", description);
    api_.log().warning("[stairs] No explicit description for double slab '" + trio.double_ +
                       "' added. Using auto-generated description.");
  }
  ItemDef full = shaped_node(trio.double_, double_desc, std::move(look));
  full.custom["_doc_items_longdesc"] = S(kDoubleSlabHelp);
  full.groups["building_block"] = 1;
  full.groups["double_slab"] = 1;
  full.groups["not_in_creative_inventory"] = 1;
  full.groups["not_in_craft_guide"] = 1;
  // Two slabs went into it, so two lower slabs come back.
  full.drop = DropSpec::of(lower + " 2");

  ItemRegistry& items = api_.items();
  items.register_node(std::move(slab));
  items.register_node(std::move(upper));
  items.register_node(std::move(full));
  // Three items in a row make six slabs, half an item each. Only the lower slab gets a recipe.
  if (!recipeitem.empty()) api_.crafts().add(CraftRecipe::shaped(lower + " 6", drawn_rows(recipeitem, {"xxx"})));
  // The upper slab has no help entry of its own, so its name leads to the lower slab's. Without
  // the doc module this step is skipped.
  if (Doc* doc = find_doc(api_)) doc->add_entry_alias("nodes", lower, "nodes", trio.upper);
}

void VktStairs::register_stair_and_slab(const std::string& subname, const std::string& recipeitem,
                                        StairLook look, const std::string& desc_stair,
                                        const std::string& desc_slab,
                                        const std::optional<std::string>& double_description,
                                        const std::optional<std::string>& corner_stair_texture_override) {
  // The stair gets a copy and the slab the moved original; moving first would leave the slab an
  // emptied look.
  register_stair(subname, recipeitem, look, desc_stair, corner_stair_texture_override);
  register_slab(subname, recipeitem, std::move(look), desc_slab, double_description);
}

void VktStairs::register_stair_and_slab_simple(const std::string& subname, const std::string& sourcenode,
                                               const std::string& desc_stair, const std::string& desc_slab,
                                               const std::optional<std::string>& desc_double_slab,
                                               const std::optional<std::string>& corner_stair_texture_override) {
  static const char* const kCopiedGroups[] = {"dig_immediate", "handy",  "pickaxey",   "axey",      "shovely",
                                              "shearsy",       "shearsy_wool", "swordy", "swordy_wool"};
  const ItemDef* source = api_.items().find(sourcenode);
  if (!source)
    api_.modules().fatal("vkt_stairs: the material " + subname + " needs " + sourcenode + ", which is not registered");
  // Only listed groups are copied, with their ratings: {pickaxey 1, material_stone 1} gives
  // {pickaxey 1}. Even an empty result counts as given groups, so completed() does not bring the
  // source's full set back.
  Groups groups;
  for (const char* g : kCopiedGroups)
    if (auto it = source->groups.find(g); it != source->groups.end()) groups[g] = it->second;
  StairLook look{
      .groups = std::move(groups), .images = source->tiles, .sounds = source->sound, .hardness = std::nullopt};
  if (source->custom.contains("_vkt_hardness")) look.hardness = source->field<double>("_vkt_hardness", 0);
  register_stair_and_slab(subname, sourcenode, std::move(look), desc_stair, desc_slab, desc_double_slab,
                          corner_stair_texture_override);
}

} // namespace vk
