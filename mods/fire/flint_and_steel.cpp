// The base flint and steel: asks the pointed node to ignite, else lights a
// basic flame in front of a flammable node, and wears unless the user plays
// creative.
#include "engine/content/fire_hooks.h"
#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/players/chat.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/fire/fire_sound.h"
#include "mods/fire/fire_table.h"

namespace vk {

namespace {

// Wear runs to 65535: 65 uses make 65000, and the 66th passes the limit and breaks the tool.
constexpr int kWearPerUse = 1000;
constexpr const char* kBreakSound = "default_tool_breaks";

bool in_creative(Api& api, const std::string& name) {
  const CreativeTable* creative = api.modules().table<CreativeTable>("creative");
  // A missing creative table or an unset is_enabled_for counts as not creative, so the tool wears.
  return creative && creative->is_enabled_for && creative->is_enabled_for(name);
}

// Lights what the user points at; false when the use ends without wear.
bool strike(FireTable& fire, ObjectRef* user, const std::string& name, const PointedThing& pointed) {
  Api& api = fire.api;
  World& world = api.world();
  const Node node = world.get_node(pointed.under);
  const ItemDef* def = api.items().find(node.name);
  // A node without a definition and an "ignore" cell end the use without wear.
  if (!def || node.name == "ignore") return false;
  // The front cell is asked too: the flame may go there.
  if (world.is_protected(pointed.under, name) || world.is_protected(pointed.above, name)) {
    // The name is empty when the user is not a player: there is nobody to tell, but the strike is
    // still refused.
    if (!name.empty()) api.chat().send_player(name, Translator{"fire"}("This area is protected"));
    return false;
  }
  // The node's own operation takes precedence, so the coal block needs no flammable group and no
  // air at the pointed face to respond.
  if (const IgniteFn* ignite = def->op<IgniteFn>(kIgniteOp)) {
    (*ignite)(pointed.under, user);
  } else if (def->group("flammable") >= 1 && world.get_node(pointed.above).name == "air") {
    world.set_node(pointed.above, Node{kBasicFlame});
  }
  // Also reached when nothing was lit, so striking a bare, unprotected stone still wears the tool.
  return true;
}

// An empty result leaves the user's stack as it is, while a returned stack replaces it. The strike
// sound comes before the checks and is therefore heard on a refused use too.
std::optional<ItemStack> use(FireTable& fire, ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  Api& api = fire.api;
  const bool at_node = pointed.type == PointedThing::Type::node;
  const std::string name = user && user->is_player() ? user->player_name() : "";
  const Vec3d sound_at = at_node ? to_real(pointed.above) : user ? user->pos() : Vec3d{0, 0, 0};
  play_fire_sound(api, "fire_flint_and_steel", 0.5, sound_at, 8);
  // Pointing at something other than a node skips strike() but goes on to the wear below.
  if (at_node && !strike(fire, user, name, pointed)) return std::nullopt;
  if (in_creative(api, name)) return std::nullopt;
  // add_wear() answers true on the use that breaks the tool, so the break sound plays once, at the
  // same place as the strike.
  if (stack.add_wear(kWearPerUse)) play_fire_sound(api, kBreakSound, 0.5, sound_at, 32);
  return stack;
}

} // namespace

void register_base_flint_and_steel(FireTable& fire) {
  Api& api = fire.api;
  ItemDef def;
  def.name = "fire:flint_and_steel";
  def.description = Translator{"fire"}("Flint and Steel");
  def.inventory_image = "fire_flint_steel.png";
  def.custom["sound_breaks"] = kBreakSound;
  def.on_use = [&fire](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return use(fire, std::move(stack), user, pointed);
  };
  api.items().register_tool(std::move(def));
  api.crafts().add(CraftRecipe::shaped("fire:flint_and_steel", {{"default:flint", "default:steel_ingot"}}));
}

} // namespace vk
