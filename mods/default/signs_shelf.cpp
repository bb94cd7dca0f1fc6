// The two wall signs and the bookshelf.
#include <string>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/catalogue.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

struct SignLook {
  NodeSounds sounds;
  Groups groups;
};

void register_sign(ItemRegistry& items, const std::string& material, const std::string& description_word,
                   const SignLook& look) {
  ItemDef d;
  d.name = "default:sign_wall_" + material;
  d.description = description_word + " Sign";
  d.drawtype = DrawType::nodebox;
  d.tiles = {"default_sign_wall_" + material + ".png"};
  d.inventory_image = "default_sign_" + material + ".png";
  d.wield_image = d.inventory_image;
  light_and_sun(d);
  d.paramtype2 = ParamType2::wallmounted;
  // Facing values of very old map data are read in the older mounting form.
  d.legacy_wallmounted = true;
  d.walkable = false;
  d.is_ground_content = false;
  d.node_box.type = "wallmounted";
  d.node_box.wall_top = {{-0.4375, 0.4375, -0.3125, 0.4375, 0.5, 0.3125}};
  d.node_box.wall_bottom = {{-0.4375, -0.5, -0.3125, 0.4375, -0.4375, 0.3125}};
  d.node_box.wall_side = {{-0.5, -0.3125, -0.4375, -0.4375, 0.3125, 0.4375}};
  d.groups = look.groups;
  d.sound = look.sounds;
  items.register_node(std::move(d));
}

void register_bookshelf(ItemRegistry& items) {
  ItemDef d;
  d.name = "default:bookshelf";
  d.description = "Bookshelf";
  const std::string wood = "default_wood.png", books = "default_bookshelf.png";
  // Top, bottom, the two sides, then front and back.
  d.tiles = {wood, wood, wood, wood, books, books};
  d.paramtype2 = ParamType2::facedir;
  d.is_ground_content = false;
  d.groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  d.sound = node_sound_wood_defaults();
  items.register_node(std::move(d));
}

} // namespace

void register_sign_and_shelf_nodes(Api& api) {
  register_sign(api.items(), "wood", "Wooden",
                {node_sound_wood_defaults(),
                 {{"choppy", 2}, {"attached_node", 1}, {"flammable", 2}, {"oddly_breakable_by_hand", 3}}});
  register_sign(api.items(), "steel", "Steel", {node_sound_metal_defaults(), {{"cracky", 2}, {"attached_node", 1}}});
  register_bookshelf(api.items());
}

} // namespace vk::base_catalogue
