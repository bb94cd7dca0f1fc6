/*
 * Builds the shared rail table and registers the cart entity, the cart item and three kinds of
 * rail against it. The entity and the item's place callback keep references to that table, so it
 * has to exist before them and stay alive as long as they do. Rails enter their parameters in the
 * table by node name, where the cart's step finds them. Placing a cart asks the same table whether
 * a node is a rail.
 */
#include "mods/carts/carts.h"

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/carts/cart_entity.h"
#include "mods/carts/carts_table.h"
#include "mods/creative/creative_table.h"
#include "mods/default/functions.h"

namespace vk {

namespace {

// An absent acceleration leaves a rail to the cart's ordinary friction and braking.
struct RailRow {
  const char* name;
  const char* description;
  const char* suffix; // of the four tile names
  std::optional<double> acceleration;
  const char* middle; // the recipe's middle ingredient ("" for none)
};

// One row per rail: name, description, tiles, rail parameters and recipe.
const RailRow kRails[] = {
    {.name = "carts:rail", .description = "Rail", .suffix = "", .acceleration = std::nullopt, .middle = ""},
    {.name = "carts:powerrail", .description = "Powered Rail", .suffix = "_pwr", .acceleration = 5,
     .middle = "default:mese_crystal"},
    {.name = "carts:brakerail", .description = "Brake Rail", .suffix = "_brk", .acceleration = -3,
     .middle = "default:coal_lump"},
};

void register_rails(Api& api, CartsTable& carts) {
  for (const RailRow& r : kRails) {
    const std::string s = r.suffix;
    ItemDef def;
    def.description = r.description;
    // The suffix goes before the extension: "_pwr" gives "carts_rail_curved_pwr.png".
    def.tiles = {"carts_rail_straight" + s + ".png", "carts_rail_curved" + s + ".png",
                 "carts_rail_t_junction" + s + ".png", "carts_rail_crossing" + s + ".png"};
    // Taken before the definition is moved away below.
    def.inventory_image = def.wield_image = def.tiles[0];
    // The row sets no groups, so register_rail fills in the standard rail groups and also sets the
    // name.
    carts.register_rail(r.name, std::move(def), RailParams{.acceleration = r.acceleration});
    const std::string steel = "default:steel_ingot", wood = "group:wood";
    // One craft yields 18 rails. The three recipes differ just in the centre slot, which stays
    // empty for the plain rail.
    api.crafts().add(CraftRecipe::shaped(std::string(r.name) + " 18",
                                         {{steel, wood, steel}, {steel, r.middle, steel}, {steel, wood, steel}}));
  }
  api.items().register_alias("default:rail", "carts:rail");
}

// A cart goes onto the pointed rail, else onto a rail in front of the face.
ItemStack place_cart(Api& api, const CartsTable& carts, ItemStack stack, ObjectRef* placer,
                     const PointedThing& pointed) {
  // When the pointed node answers the click itself, its stack is the result and no cart is placed.
  if (auto clicked = pointed_node_rightclick(api, stack, placer, pointed)) return *clicked;
  if (pointed.type != PointedThing::Type::node) return stack;
  Pos at;
  if (carts.is_rail(pointed.under)) at = pointed.under;
  else if (carts.is_rail(pointed.above)) at = pointed.above;
  else return stack;
  // Nothing is taken or heard unless the cart is really there.
  if (!api.objects().add_entity(to_real(at), kCartEntity)) return stack;
  api.effects().sound_play({"default_place_node_metal", 0.5}, {.pos = to_real(pointed.above)});
  // Creative players keep the whole stack; others pay one cart. The placer may be null.
  if (!creative_enabled_for(api.modules(), placer ? placer->player_name() : "")) stack.take(1);
  return stack;
}

void register_cart_item(Api& api, CartsTable& carts) {
  ItemDef item;
  item.name = kCartItem;
  item.description = "Cart (Sneak+Click to pick up)";
  item.inventory_image = "[inventorycube{carts_cart_top.png{carts_cart_side.png{carts_cart_side.png";
  item.wield_image = "carts_cart_side.png";
  item.on_place = [&api, &carts](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place_cart(api, carts, std::move(stack), placer, pointed);
  };
  api.items().register_craftitem(std::move(item));
  const std::string steel = "default:steel_ingot";
  // Five ingots in a U shape, the top middle slot left empty.
  api.crafts().add(CraftRecipe::shaped(kCartItem, {{steel, "", steel}, {steel, steel, steel}}));
}

} // namespace

void load_carts(Api& api) {
  // The table comes first, because the registrations below all take a reference to it.
  CartsTable& carts = api.modules().set_table("carts", std::make_shared<CartsTable>(api));
  carts.modpath = api.modules().folder("carts");
  api.objects().register_entity(cart_entity(api, carts));
  register_cart_item(api, carts);
  register_rails(api, carts);
}

} // namespace vk
