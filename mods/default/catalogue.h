#pragma once
// The base block and craft item catalogue of the module `default`. The
// module's loader calls these in this order: terrain, plants, signs and
// bookshelf, liquids (the nodes file), then craft items (the craft items
// file). Tree, sapling and leaf behaviour lives with the tree code, which
// hands its operations over through CatalogueHooks; a hook left empty leaves
// the operation unset.
#include <functional>
#include <string>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"

namespace vk {
class Api;
}

namespace vk::base_catalogue {

// A box of cells relative to a node, corners included.
struct RelBox {
  Pos min, max;
};

struct CatalogueHooks {
  // Sapling timer: grows the sapling (or the large cactus seedling's species).
  std::function<bool(Pos, double elapsed)> grow_sapling;
  // Sapling placement with a volume test: the stack, the placer, the pointed
  // thing, the sapling's item name, the test box and the sampling interval.
  std::function<ItemStack(ItemStack, ObjectRef* placer, const PointedThing&, const std::string& sapling,
                          const RelBox& box, int interval)>
      sapling_on_place;
  // Leaves placed by a player who does not sneak are marked as placed.
  std::function<bool(Pos, ObjectRef* placer, ItemStack&, const PointedThing&)> after_place_leaves;
  // Digs the node above when it has the same name, as the same digger.
  std::function<void(Pos, const Node&, ObjectRef* digger)> dig_up;
  // The platform's default node placement of a stack (grass heights).
  std::function<ItemStack(ItemStack, ObjectRef* placer, const PointedThing&)> place_node;
  // Rotate-and-place: the facing rotation from the clicked face (trunks, cactus).
  std::function<ItemStack(ItemStack, ObjectRef* placer, const PointedThing&)> rotate_and_place;
  // Builds a large cactus at the seedling's position.
  std::function<void(Pos)> grow_large_cactus;
  // Whether the named player is in creative mode (placing keeps the item);
  // absent: nobody is.
  std::function<bool(const std::string& player)> is_creative;
  // Form text of the hotbar background under a main list's first row at (x, y).
  std::function<std::string(double x, double y)> get_hotbar_bg;
};

// Stone family, soils and loose materials, the five tree species with the
// apple and its marker, ores and metal blocks.
void register_terrain_nodes(Api& api, const CatalogueHooks& hooks = {});
// Cactus, papyrus, shrubs, grasses, ladders, fences and rails, glass, brick,
// the mese lights and the cloud.
void register_plant_nodes(Api& api, const CatalogueHooks& hooks = {});
// The two wall signs and the bookshelf.
void register_sign_and_shelf_nodes(Api& api, const CatalogueHooks& hooks = {});
// Water, river water and lava with their flowing forms, kelp and corals.
void register_liquid_nodes(Api& api, const CatalogueHooks& hooks = {});
// Plain craft items and the two books, with the book copy recipe.
void register_craftitems(Api& api);

} // namespace vk::base_catalogue
