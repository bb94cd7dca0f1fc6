/*
 * Registers the screwdriver tool and fills the table that lends its upright rotation to other
 * nodes. Using the tool works out the next facing, then either hands it to the node's own rotate
 * operation or, for a facedir node, checks protection and swaps the node itself. A node that takes
 * `rotate_simple` as its operation comes back here through the first of these paths, with the new
 * facing already computed.
 */
#include "mods/screwdriver/screwdriver.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/core/rotation.h"
#include "engine/objects/object_ref.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/screwdriver/screwdriver_table.h"

namespace vk {

namespace {

// The facing rotation turned a quarter about the same axis.
uint8_t turned_quarter(uint8_t param2) { return turn_facedir_about_y(param2, 1); }

// Does nothing for pointed objects or for a position where no node can be read. The caller gets no
// result, so a refusal is silent apart from the recorded protection violation.
void rotate(Api& api, const PointedThing& pointed, ObjectRef* user) {
  if (pointed.type != PointedThing::Type::node) return;
  World& world = api.world();
  auto node = world.get_node_or_nothing(pointed.under);
  if (!node) return;
  const ItemDef& def = world.def_at(pointed.under);
  const uint8_t turned = turned_quarter(node->param2);
  // A node with its own rotate operation turns itself (true) or refuses (false).
  if (def.on_rotate) {
    // Protection has not been tested at this point, so a node's own operation must do it, as
    // rotate_simple does. Its result is not used.
    def.on_rotate(pointed.under, *node, user, turned);
    return;
  }
  // With another paramtype2 the value is not a facing, and turning it would change something else
  // about the node.
  if (def.paramtype2 != ParamType2::facedir) return;
  const std::string name = user ? user->player_name() : "";
  if (world.is_protected(pointed.under, name)) {
    world.record_protection_violation(pointed.under, name);
    return;
  }
  // Name and param1 are carried over, so that only the facing changes.
  world.swap_node(pointed.under, Node{node->name, node->param1, turned});
}

bool rotate_simple(Api& api, const Pos& pos, const Node& node, ObjectRef* user, uint8_t new_param2) {
  // Tested before protection, so a tipping turn is refused without recording a violation. A facing
  // of 3 passes, 4 does not.
  if (new_param2 > 3) return false;
  World& world = api.world();
  const std::string name = user ? user->player_name() : "";
  if (world.is_protected(pos, name)) {
    world.record_protection_violation(pos, name);
    return false;
  }
  return world.swap_node(pos, Node{node.name, node.param1, new_param2});
}

} // namespace

void load_screwdriver(Api& api) {
  auto& table = api.modules().set_table("screwdriver", std::make_shared<Screwdriver>());
  // The table is filled through the returned reference after it has been set. The operation keeps
  // a reference to `api`, which must outlive it.
  table.rotate_simple = [&api](Pos pos, const Node& node, ObjectRef* user, uint8_t new_param2) {
    return rotate_simple(api, pos, node, user, new_param2);
  };
  ItemDef def;
  def.name = "screwdriver:screwdriver";
  def.type = ItemType::tool;
  def.description = "Screwdriver";
  def.inventory_image = "screwdriver.png";
  def.on_use = [&api](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    rotate(api, pointed, user);
    // The stack goes back as it came: use costs no wear.
    return std::optional<ItemStack>(stack);
  };
  api.items().register_tool(std::move(def));
}

} // namespace vk
