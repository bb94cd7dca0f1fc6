/*
 * Registers the boat entity and the craftitem that launches it, together with its recipe and its
 * use as fuel. Placing the item runs place_boat, which adds an entity on pointed water and hands
 * back the remaining stack; from then on the entity's own callbacks take over.
 */
#include "mods/boats/boats.h"

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "mods/boats/boat_entity.h"
#include "mods/creative/creative_table.h"
#include "mods/default/functions.h"

namespace vk {

namespace {

// On a pointed water node the boat is set afloat half a node above its
// centre, facing where the placer looks.
ItemStack place_boat(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  // The pointed node's own right-click comes first, and when it answers, its stack is the result
  // and no boat is placed.
  if (auto clicked = pointed_node_rightclick(api, stack, placer, pointed)) return *clicked;
  if (pointed.type != PointedThing::Type::node) return stack;
  if (api.items().group_rating(api.world().get_node(pointed.under).name, "water") == 0) return stack;
  ObjectPtr boat = api.objects().add_entity(to_real(pointed.under) + Vec3d{0, 0.5, 0}, kBoatEntity);
  // The item is taken only after the entity exists, so a failed launch costs nothing.
  if (!boat) return stack;
  if (placer) boat->set_yaw(placer->yaw());
  if (!creative_enabled_for(api.modules(), placer ? placer->player_name() : "")) stack.take(1);
  return stack;
}

} // namespace

void load_boats(Api& api) {
  api.objects().register_entity(boat_entity(api));

  ItemDef item;
  item.name = kBoatItem;
  item.description = "Boat";
  item.inventory_image = "boats_inventory.png";
  item.wield_image = "boats_wield.png";
  item.wield_scale = {2, 2, 1};
  // Without this, pointing passes through liquids and place_boat would not be given the water node
  // it needs.
  item.liquids_pointable = true;
  item.groups = {{"flammable", 2}};
  item.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place_boat(api, std::move(stack), placer, pointed);
  };
  api.items().register_craftitem(std::move(item));

  api.crafts().add(CraftRecipe::shaped(kBoatItem, {{"", "", ""},
                                                   {"group:wood", "", "group:wood"},
                                                   {"group:wood", "group:wood", "group:wood"}}));
  api.crafts().add(CraftRecipe::fuel(kBoatItem, 20));
}

} // namespace vk
