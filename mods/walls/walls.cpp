/*
 * Defines wall nodes that grow arms toward their neighbours, along with the recipe for each. The
 * loader publishes a WallsTable first and then registers the built-in walls through that same
 * table, so walls added by other modules take the same path and get the same shape, groups and
 * yield.
 */
#include "mods/walls/walls.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr int kWallCount = 6;

// The post and one arm toward each side; the arms stop 1/8 below the top.
NodeBox wall_box() {
  NodeBox b;
  b.type = "connected";
  // Boxes are measured from the node's centre, from -0.5 to 0.5. The post is half a node wide and
  // full height; the arms are 3/8 wide and run from the post's face to the node's edge, with front
  // at -z and left at -x.
  b.fixed = {{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25}};
  b.connected["connect_front"] = {{-3.0 / 16, -0.5, -0.5, 3.0 / 16, 3.0 / 8, -0.25}};
  b.connected["connect_left"] = {{-0.5, -0.5, -3.0 / 16, -0.25, 3.0 / 8, 3.0 / 16}};
  b.connected["connect_back"] = {{-3.0 / 16, -0.5, 0.25, 3.0 / 16, 3.0 / 8, 0.5}};
  b.connected["connect_right"] = {{0.25, -0.5, -3.0 / 16, 0.5, 3.0 / 8, 3.0 / 16}};
  return b;
}

struct WallRow {
  const char* name;
  const char* description;
  const char* texture;
  const char* material;
};

const WallRow kWalls[] = {
    {"walls:cobble", "Cobblestone Wall", "default_cobble.png", "default:cobble"},
    {"walls:mossycobble", "Mossy Cobblestone Wall", "default_mossycobble.png", "default:mossycobble"},
    {"walls:desertcobble", "Desert Cobblestone Wall", "default_desert_cobble.png", "default:desert_cobble"},
};

} // namespace

void WallsTable::register_(const std::string& name, const std::string& description,
                           const std::vector<std::string>& textures, const std::string& material,
                           const NodeSounds& sounds) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.description = description;
  d.drawtype = DrawType::nodebox;
  d.node_box = wall_box();
  d.connects_to = {"group:wall", "group:stone", "group:fence"};
  d.paramtype = ParamType::light;
  d.is_ground_content = false;
  d.walkable = true;
  d.tiles = textures;
  // The "wall" and "stone" groups both appear in connects_to above, which is how walls join one
  // another.
  d.groups = {{"cracky", 3}, {"wall", 1}, {"stone", 2}};
  d.sound = sounds;
  api.items().register_node(std::move(d));
  // The output is written as name and count, such as "walls:cobble 6". Moving d away does not
  // affect this line, since name is a separate string.
  api.crafts().add(CraftRecipe::shaped(name + " " + std::to_string(kWallCount),
                                       {{"", "", ""}, {material, material, material}, {material, material, material}}));
}

void load_walls(Api& api) {
  auto& walls = api.modules().set_table("walls", std::make_shared<WallsTable>(api));
  for (const WallRow& w : kWalls)
    walls.register_(w.name, w.description, {w.texture}, w.material, base_sounds::node_sound_stone_defaults());
}

} // namespace vk
