/*
 * Turns a partly filled node definition, a texture and a material into a registered fence or rail
 * with its recipe. The two public functions qualify the name and supply what differs: recipe,
 * shape, overlay and the groups to join. One shared routine then checks the record, adds the
 * recipe, fills in defaults and registers the node. It uses up the record's texture and material,
 * so registering from the same record again needs both set anew.
 */
#include "mods/default/fences.h"

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"

namespace vk::base_catalogue {

namespace {

// With the height of 2/16 the upper bar spans 3/16 to 5/16 and the lower one -5/16 to -3/16.
constexpr double kBarTop[2] = {3.0 / 16, -5.0 / 16}; // lower edges of the two bars
constexpr double kBarHeight = 2.0 / 16;
constexpr double kBarHalfWidth = 1.0 / 16;

// The two bars toward each side, reaching from `from` (distance from the
// centre) to the cell's face.
std::map<std::string, std::vector<Box>> bars_from(double from) {
  std::map<std::string, std::vector<Box>> sides;
  const double w = kBarHalfWidth;
  for (double y0 : kBarTop) {
    const double y1 = y0 + kBarHeight;
    // Front is the negative z side: for a fence, where from is 1/8, the bar runs from z -0.5 to
    // -0.125 and meets the post.
    sides["connect_front"].push_back({-w, y0, -0.5, w, y1, -from});
    sides["connect_back"].push_back({-w, y0, from, w, y1, 0.5});
    sides["connect_left"].push_back({-0.5, y0, -w, -from, y1, w});
    sides["connect_right"].push_back({from, y0, -w, 0.5, y1, w});
  }
  return sides;
}

NodeBox fence_shape() {
  NodeBox b;
  b.type = "connected";
  b.fixed = {{-1.0 / 8, -0.5, -1.0 / 8, 1.0 / 8, 0.5, 1.0 / 8}};
  b.connected = bars_from(1.0 / 8);
  return b;
}

NodeBox rail_shape() {
  NodeBox b;
  b.type = "connected";
  const double w = kBarHalfWidth;
  for (double y0 : kBarTop) b.fixed.push_back({-w, y0, -w, w, y0 + kBarHeight, w});
  // A rail has no post, only a small cube at each bar height, so its arms begin at the cube's half
  // width, 1/16, to leave no gap.
  b.connected = bars_from(1.0 / 16);
  return b;
}

struct FenceKind {
  const char* what; // for the load error
  const char* overlay;
  NodeBox shape;
  std::vector<std::string> connects_to;
};

void fill_and_register(Api& api, const std::string& name, FenceRecord& record, const FenceKind& kind,
                       CraftRecipe recipe) {
  // The recipe passed in was built with an empty material if none was given; stopping here keeps
  // it out of the registry.
  if (!record.texture || !record.material)
    api.modules().fatal(std::string("a ") + kind.what + " needs a texture and a material: " + name);
  api.crafts().add(std::move(recipe));

  ItemDef& d = record.def;
  const std::string& tex = *record.texture;
  if (d.paramtype == ParamType::none) d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.is_ground_content = false;
  if (d.drawtype == DrawType::normal) d.drawtype = DrawType::nodebox;
  // The node box is settled first because the next two lines copy it: a caller's own shape also
  // becomes the selection and collision box unless those are set.
  if (d.node_box.type == "regular") d.node_box = kind.shape;
  if (d.selection_box.type == "regular") d.selection_box = d.node_box;
  if (d.collision_box.type == "regular") d.collision_box = d.node_box;
  if (d.connects_to.empty()) d.connects_to = kind.connects_to;
  if (d.tiles.empty()) d.tiles = {tex};
  const std::string image = std::string(kind.overlay) + "^" + tex + "^" + kind.overlay + "^[makealpha:255,126,126";
  if (d.inventory_image.empty()) d.inventory_image = image;
  if (d.wield_image.empty()) d.wield_image = image;
  d.groups["fence"] = 1;
  d.name = name;
  // The reference tex points into this field, so the reset must follow its last use.
  record.texture.reset();
  record.material.reset();
  api.items().register_node(d);
}

} // namespace

void register_fence(Api& api, const std::string& given_name, FenceRecord& record) {
  const std::string name = api.items().qualified_name(given_name);
  const std::string m = record.material.value_or("");
  fill_and_register(api, name, record,
                    {"fence", "default_fence_overlay.png", fence_shape(),
                     {"group:fence", "group:wood", "group:tree", "group:wall"}},
                    CraftRecipe::shaped(name + " 4", {{m, "group:stick", m}, {m, "group:stick", m}}));
}

void register_fence_rail(Api& api, const std::string& given_name, FenceRecord& record) {
  const std::string name = api.items().qualified_name(given_name);
  const std::string m = record.material.value_or("");
  fill_and_register(api, name, record,
                    {"fence rail", "default_fence_rail_overlay.png", rail_shape(), {"group:fence", "group:wall"}},
                    CraftRecipe::shaped(name + " 16", {{m, m}, {"", ""}, {m, m}}));
}

} // namespace vk::base_catalogue
