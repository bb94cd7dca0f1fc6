#include "mods/stairs/stairs_table.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/stairs/stairs_place.h"

namespace vk {

namespace {

// One shape: its name prefix, description prefix, group, boxes, recipes
// (as patterns over the material "M" and the shape "S") and fuel share.
struct Shape {
  const char* prefix;      // "stair_" -> "stairs:stair_<subname>"
  const char* description; // put before the caller's description
  const char* group;
  std::vector<Box> boxes;
  struct Recipe {
    std::vector<std::vector<std::string>> rows;
    bool makes_shape; // false: the shapes back to the material
    int count;
  };
  std::vector<Recipe> recipes;
  double fuel_share;
  bool slab;
};

using Rows = std::vector<std::vector<std::string>>;

const Box kLowerHalf{-0.5, -0.5, -0.5, 0.5, 0, 0.5};

// Texture records of a shape: stairs cull back faces unless the caller's
// record says otherwise, slabs leave culling as given; world alignment when asked.
Json tile_records(const std::vector<StairTile>& tiles, bool worldaligntex, bool slab) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(tiles.size());
  for (const auto& t : tiles) {
    // Filled key by key: a record built from a list of pairs copies each value once more.
    Json r = Json::object();
    r["name"] = t.name;
    if (t.backface_culling) r["backface_culling"] = *t.backface_culling;
    else if (!slab) r["backface_culling"] = true;
    if (t.align_style) r["align_style"] = *t.align_style;
    else if (worldaligntex) r["align_style"] = "world";
    out.push_back(std::move(r));
  }
  return out;
}

Rows substitute(const Rows& pattern, const std::string& material, const std::string& shape) {
  Rows rows = pattern;
  for (auto& row : rows)
    for (auto& cell : row) cell = cell == "M" ? material : cell == "S" ? shape : "";
  return rows;
}

// `description` is the material's description for this shape (a slab's differs).
void register_shape(Api& api, const Shape& shape, const StairMaterial& m, const std::string& description) {
  const std::string name = std::string("stairs:") + shape.prefix + m.subname;

  ItemDef def;
  def.name = name;
  def.type = ItemType::node;
  def.description = shape.description + description;
  def.drawtype = DrawType::nodebox;
  def.paramtype = ParamType::light;
  def.paramtype2 = ParamType2::facedir;
  def.is_ground_content = false;
  def.groups = m.groups;
  def.groups[shape.group] = 1;
  def.sound = m.sounds;
  def.tiles.reserve(m.tiles.size());
  for (const auto& t : m.tiles) def.tiles.push_back(t.name);
  def.custom["tile_records"] = tile_records(m.tiles, m.worldaligntex, shape.slab);
  def.node_box.type = "fixed";
  def.node_box.fixed = shape.boxes;
  if (shape.slab)
    def.on_place = [&api](ItemStack s, ObjectRef* p, const PointedThing& pt) { return place_slab(api, s, p, pt); };
  else
    def.on_place = [&api](ItemStack s, ObjectRef* p, const PointedThing& pt) {
      return place_stair_shape(api, s, p, pt);
    };
  api.items().register_node(std::move(def));

  if (m.recipeitem.empty()) return;
  CraftRegistry& crafts = api.crafts();
  for (const auto& r : shape.recipes) {
    std::string output = r.makes_shape ? name + " " + std::to_string(r.count)
                                       : m.recipeitem + " " + std::to_string(r.count);
    crafts.add(CraftRecipe::shaped(output, substitute(r.rows, m.recipeitem, name)));
  }
  // Only fuel entries registered before this call count, and a share that
  // rounds down to no time gives no entry.
  double material_time = crafts.fuel(ItemStack(m.recipeitem)).time;
  double time = std::floor(material_time * shape.fuel_share);
  if (time > 0) crafts.add(CraftRecipe::fuel(name, time));
}

const Shape& shape_stair() {
  static const Shape s{
      "stair_", "", "stair", {kLowerHalf, {-0.5, 0, 0, 0.5, 0.5, 0.5}},
      {{{{"", "", "M"}, {"", "M", "M"}, {"M", "M", "M"}}, true, 8}, {{{"S", "S"}, {"S", "S"}}, false, 3}},
      0.75, false};
  return s;
}

const Shape& shape_inner() {
  static const Shape s{
      "stair_inner_", "Inner ", "stair",
      {kLowerHalf, {-0.5, 0, 0, 0.5, 0.5, 0.5}, {-0.5, 0, -0.5, 0, 0.5, 0}},
      {{{{"", "M", ""}, {"M", "", "M"}, {"M", "M", "M"}}, true, 7}}, 0.875, false};
  return s;
}

const Shape& shape_outer() {
  static const Shape s{
      "stair_outer_", "Outer ", "stair", {kLowerHalf, {-0.5, 0, 0, 0, 0.5, 0.5}},
      {{{{"", "M", ""}, {"M", "M", "M"}}, true, 6}}, 0.625, false};
  return s;
}

const Shape& shape_slab() {
  static const Shape s{
      "slab_", "", "slab", {kLowerHalf},
      {{{{"M", "M", "M"}}, true, 6}, {{{"S"}, {"S"}}, false, 1}}, 0.5, true};
  return s;
}

// The upside-down placeholder of older worlds, turned into the normal
// shape by the replacement rule.
void register_placeholder(Api& api, const std::string& normal_name) {
  ItemDef def;
  def.name = normal_name + "upside_down";
  def.type = ItemType::node;
  def.groups["slabs_replace"] = 1;
  def.custom["replace_name"] = normal_name;
  api.items().register_node(std::move(def));
}

} // namespace

void StairsTable::register_stair(const StairMaterial& m) {
  register_shape(api_, shape_stair(), m, m.description);
  if (legacy_placeholders_) register_placeholder(api_, "stairs:stair_" + m.subname);
}

void StairsTable::register_slab(const StairMaterial& m) { register_slab_as(m, m.description); }

void StairsTable::register_slab_as(const StairMaterial& m, const std::string& description) {
  register_shape(api_, shape_slab(), m, description);
  if (legacy_placeholders_) register_placeholder(api_, "stairs:slab_" + m.subname);
}

void StairsTable::register_stair_inner(const StairMaterial& m) {
  register_shape(api_, shape_inner(), m, m.description);
}
void StairsTable::register_stair_outer(const StairMaterial& m) {
  register_shape(api_, shape_outer(), m, m.description);
}

void StairsTable::register_stair_and_slab(const StairMaterial& m, const std::string& slab_description) {
  register_stair(m);
  register_stair_inner(m);
  register_stair_outer(m);
  register_slab_as(m, slab_description);
}

} // namespace vk
