/*
 * Registers the firefly as a visible and a hidden node that swap with the light, the net and
 * bottle that take and release it, and the decorations that put it into new terrain. The
 * decorations place only the hidden node, and its first timer run shows it if the light is low
 * enough. A firefly without a running timer would never change, so insect_place(),
 * release_firefly() and start_timers_at_notices() each start one. The decorations must be added
 * before start_timers_at_notices(), which looks them up by name.
 */
#include "mods/fireflies/fireflies.h"

#include <string>
#include <vector>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/mapgen_entries.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"
#include "mods/fireflies/insect_pair.h"

namespace vk {

namespace {

using base_catalogue::fixed_box;

constexpr int kHideAbove = 11; // a firefly hides above this light
constexpr int kNetWear = 256;  // of 65535: the net breaks on its 256th use
constexpr const char* kFirefly = "fireflies:firefly";
constexpr const char* kHidden = "fireflies:hidden_firefly";
constexpr const char* kBottle = "fireflies:firefly_bottle";
constexpr const char* kEmptyBottle = "vessels:glass_bottle";
const Pos kUp{0, 1, 0};

void register_firefly_pair(Api& api) {
  // The limit itself still shows: at light 11 the firefly is visible, at 12 it hides.
  const InsectPair pair{.visible = kFirefly, .hidden = kHidden, .shows = [](int light) { return light <= kHideAbove; }};
  ItemDef shown;
  shown.name = kFirefly;
  shown.description = "Firefly";
  shown.drawtype = DrawType::plantlike;
  shown.waving = 1;
  shown.tiles = {"fireflies_firefly_animated.png^[vertical_frames:16x16:1.5"};
  // Stays below kHideAbove, so the firefly's own glow does not make it hide.
  shown.light_source = 6;
  shown.selection_box = fixed_box({-0.1, -0.1, -0.1, 0.1, 0.1, 0.1});
  // The net tests for a rating of exactly 1; the hidden node lacks the group and cannot be caught.
  shown.groups = {{"catchable", 1}};

  ItemDef hidden;
  hidden.name = kHidden;
  hidden.description = "Hidden Firefly";
  hidden.drawtype = DrawType::airlike;
  // Players cannot point at a hidden firefly, but they can build over it because of buildable_to
  // below.
  hidden.pointable = false;
  hidden.diggable = false;
  hidden.drop = DropSpec::nothing();
  hidden.groups = {{"not_in_creative_inventory", 1}};

  // Both nodes need the timer operation, since whichever stands in the cell runs it. Without it on
  // the hidden node, a firefly that hid would never come back.
  for (ItemDef* d : {&shown, &hidden}) {
    d->inventory_image = d->wield_image = "fireflies_firefly.png";
    d->paramtype = ParamType::light;
    d->sunlight_propagates = true;
    d->walkable = false;
    d->buildable_to = true;
    d->floodable = true;
    d->on_place = insect_place(api, d->name);
    d->on_timer = insect_timer(api, pair);
    // The move comes last because the name and the other fields are still read above.
    api.items().register_node(std::move(*d));
  }
}

// Catches a catchable node into the main list (dropped at the cell when it
// does not fit); wears on every use at a node unless the player has creative.
std::optional<ItemStack> use_bug_net(Api& api, ItemStack stack, ObjectRef* user, const PointedThing& pt) {
  // A use on an object, on nothing, or without a user ends here and costs no wear.
  if (pt.type != PointedThing::Type::node || !user) return std::nullopt;
  World& world = api.world();
  const std::string player = user->player_name();
  if (world.is_protected(pt.under, player)) return std::nullopt;
  const Node node = world.get_node(pt.under);
  if (api.items().group_rating(node.name, "catchable") == 1) {
    world.remove_node(pt.under);
    ItemStack caught(node.name);
    Player* p = user->is_player() ? static_cast<Player*>(user) : nullptr;
    InventoryList* main = p ? p->inventory().list("main") : nullptr;
    // add_item() returns what did not fit. Without a player or a main list the whole catch stays
    // in the stack and is dropped below.
    if (main) caught = add_item(*main, caught, api.items());
    if (!caught.empty()) world.drop_item(to_real(pt.under), caught);
  }
  if (creative_enabled_for(api.modules(), player)) return std::nullopt;
  // 255 uses make 65280, still within 65535; the 256th makes 65536 and breaks the net.
  stack.add_wear(kNetWear);
  return stack;
}

// Lets the firefly out two cells up (one when the far cell is taken); the
// bottle stays full while no empty bottle node exists to leave behind.
void release_firefly(Api& api, Pos pos, ObjectRef* clicker) {
  World& world = api.world();
  if (!api.items().registered(kEmptyBottle)) return;
  const std::string player = clicker ? clicker->player_name() : "";
  const Pos near = pos + kUp, far = near + kUp;
  // The near cell must be air even if the firefly goes to the far one, so a covered bottle
  // releases nothing.
  if (world.is_protected(pos, player) || world.get_node(near).name != "air") return;
  Pos release;
  // For a bottle at y = 10 the firefly goes to 12, or to 11 when 12 is taken or protected. If
  // neither cell will do, the bottle stays full.
  if (!world.is_protected(far, player) && world.get_node(far).name == "air")
    release = far;
  else if (!world.is_protected(near, player))
    release = near;
  else
    return;
  // The bottle is emptied first, and a failure stops here, so a bottle that stays full does not
  // also yield a firefly.
  if (!world.set_node(pos, Node{kEmptyBottle, 0, 0})) return;
  world.set_node(release, Node{kFirefly, 0, 0});
  // Setting the node starts no timer by itself; this first run leads into the regular cycle.
  world.start_timer(release, 1);
}

void register_net_and_bottle(Api& api) {
  ItemDef net;
  net.name = "fireflies:bug_net";
  net.description = "Bug Net";
  net.inventory_image = "fireflies_bugnet.png";
  net.on_use = [&api](ItemStack stack, ObjectRef* user, const PointedThing& pt) {
    return use_bug_net(api, std::move(stack), user, pt);
  };
  api.items().register_tool(std::move(net));
  api.crafts().add(CraftRecipe::shaped("fireflies:bug_net", {{"farming:string", "farming:string"},
                                                             {"farming:string", "farming:string"},
                                                             {"group:stick", ""}}));

  ItemDef bottle;
  bottle.name = kBottle;
  bottle.description = "Firefly in a Bottle";
  bottle.inventory_image = bottle.wield_image = "fireflies_bottle.png";
  bottle.drawtype = DrawType::plantlike;
  bottle.tiles = {"fireflies_bottle_animated.png^[vertical_frames:16x16:1.5"};
  bottle.paramtype = ParamType::light;
  bottle.sunlight_propagates = true;
  bottle.light_source = 9;
  bottle.walkable = false;
  bottle.groups = {{"dig_immediate", 3}, {"attached_node", 1}};
  bottle.selection_box = fixed_box({-0.25, -0.5, -0.25, 0.25, 0.3, 0.25});
  bottle.sound = base_sounds::node_sound_glass_defaults();
  // The held stack is returned unchanged, so a right click on the bottle neither uses up nor
  // places the item in hand.
  bottle.on_rightclick = [&api](Pos pos, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
    release_firefly(api, pos, clicker);
    return stack;
  };
  api.items().register_node(std::move(bottle));
  api.crafts().add(CraftRecipe::shaped(kBottle, {{kFirefly}, {kEmptyBottle}}));
}

DecorationDef firefly_decoration(const std::string& name, int offset, bool v6) {
  DecorationDef d{.name = name, .kind = DecorationKind::simple, .sidelen = 80, .decoration = {kHidden}};
  d.place_offset_y = offset;
  d.y_max = 31000;
  if (v6) {
    d.place_on = {"default:dirt_with_grass"};
    // Over a square of 80 by 80 nodes this makes about 1.28 attempts, since 6400 * 0.0002 = 1.28.
    d.fill_ratio = 0.0002;
    d.y_min = 1;
  } else {
    d.place_on = {"default:dirt_with_grass", "default:dirt_with_coniferous_litter",
                  "default:dirt_with_rainforest_litter", "default:dirt"};
    // The v6 generator does not use registered biomes, so only this branch limits the decoration
    // by biome.
    d.biomes = {"deciduous_forest", "coniferous_forest", "rainforest", "rainforest_swamp"};
    // About 3.2 attempts for each 80 by 80 square, and fewer fireflies where the ground or biome
    // does not fit.
    d.fill_ratio = 0.0005;
    d.y_min = -1;
  }
  return d;
}

} // namespace

void load_fireflies(Api& api) {
  register_firefly_pair(api);
  register_net_and_bottle(api);
  const bool v6 = api.settings().get_string("mg_name", "") == "v6";
  add_decoration(api, firefly_decoration("fireflies:firefly_low", 2, v6));
  add_decoration(api, firefly_decoration("fireflies:firefly_high", 3, v6));
  // Each height is the decoration's offset plus 1, because the offset counts from the cell on top
  // of the ground and the notice gives the ground node. With ground at y = 10, the low decoration
  // stands at 13 and the high one at 14. A changed offset must be changed here too.
  start_timers_at_notices(api, {{"fireflies:firefly_low", 3}, {"fireflies:firefly_high", 4}}, {kFirefly, kHidden});
}

} // namespace vk
