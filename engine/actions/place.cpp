// Placing: a player's right-click at a node face and the default node placement.
#include <cstdlib>

#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/players/player.h"

namespace vk {

namespace {

// True only for cells sharing a face: a step along one axis sums to 1, a diagonal such as (1,1,0)
// to 2, and the same cell to 0.
bool adjacent(const Pos& a, const Pos& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) == 1;
}

bool wallmounted(const ItemDef& def) {
  return def.paramtype2 == ParamType2::wallmounted || def.paramtype2 == ParamType2::colorwallmounted;
}

bool facedir(const ItemDef& def) {
  return def.paramtype2 == ParamType2::facedir || def.paramtype2 == ParamType2::colorfacedir;
}

// The stack goes back as it came and the position stays empty, which is how place() tells a
// refusal from a placement.
NodePlacement refused(ItemStack stack, std::string why) { return {std::move(stack), std::nullopt, std::move(why)}; }

} // namespace

// Shared by place and use; an empty string means the pointed node may be acted on. Only the node
// under the pointer has to be loaded here, as the cell in front matters just to placing and is
// tested in item_place_node.
std::string Actions::check_pointed_node(const Player& player, const PointedThing& pointed) const {
  if (pointed.type != PointedThing::Type::node) return "not pointing at a node";
  if (!adjacent(pointed.under, pointed.above))
    return "the pointed face " + pos_to_string(pointed.above) + " is not adjacent to " + pos_to_string(pointed.under);
  if (!s_.world.get_node_or_nothing(pointed.under)) return "node " + pos_to_string(pointed.under) + " is not loaded";
  if (!within_reach(player.eye_pos(), pointed.under, reach(player.wielded_item())))
    return "node " + pos_to_string(pointed.under) + " is too far";
  return "";
}

// The pointed node has the first claim on the click: its on_rightclick, then its form, and only
// then the wielded item. Sneaking skips the first two, which lets a player build against such a
// node. The stack is filled in first, so a refusal also reports what is held.
PlaceOutcome Actions::place(Player& player, const PointedThing& pointed) {
  PlaceOutcome out;
  out.stack = player.wielded_item();
  out.error = player.action_refusal();
  if (out.error.empty()) out.error = check_pointed_node(player, pointed);
  if (!out.error.empty()) return out;
  const Node under = s_.world.get_node(pointed.under);
  if (!player.controls().sneak) {
    const ItemDef& def = s_.world.def_at(pointed.under);
    if (def.on_rightclick) {
      out.stack = def.on_rightclick(pointed.under, under, &player, out.stack, pointed);
      // Whatever the handler returns becomes the wielded item, so a handler that uses nothing up
      // has to return the stack it was given.
      player.set_wielded_item(out.stack);
      out.rightclicked = true;
      return out;
    }
    if (const NodeMeta* meta = s_.world.find_meta(pointed.under); meta && meta->contains("formspec")) {
      s_.forms.show_node_form(player.player_name(), pointed.under, meta->get_string("formspec"));
      out.rightclicked = true;
      return out;
    }
  }
  if (out.stack.empty()) {
    out.error = "nothing to place";
    return out;
  }
  const ItemDef* def = s_.items.find(out.stack.name());
  if (!def) {
    out.error = "unknown item " + out.stack.name();
    return out;
  }
  if (def->on_place) {
    // Most place operations end in the default placement, which tells where
    // it put the node; a creative placement leaves the stack as it was, so
    // the stack alone cannot say whether something was placed.
    ItemStack before = out.stack;
    // Cleared first, or a position left by an earlier placement would be reported as this one's.
    last_placed_.reset();
    out.stack = def->on_place(out.stack, &player, pointed);
    out.pos = last_placed_;
    // A handler that uses up an item without the default placement counts as placed, but pos stays
    // empty.
    out.placed = last_placed_.has_value() || !(out.stack == before);
  } else if (def->is_node()) {
    NodePlacement p = item_place_node(out.stack, &player, pointed);
    out.stack = p.stack;
    out.pos = p.pos;
    out.placed = p.pos.has_value();
    out.error = p.error;
  } else {
    out.error = "item " + def->name + " cannot be placed";
    return out;
  }
  player.set_wielded_item(out.stack);
  return out;
}

// Callable without a player: reach and the right to act are tested in place(), not here. Every
// refusal comes before the stack is reduced or a callback runs, so a refused stack is unchanged.
NodePlacement Actions::item_place_node(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                       std::optional<uint8_t> param2) {
  const ItemDef* def = s_.items.find(stack.name());
  if (!def || !def->is_node() || stack.empty()) return refused(stack, "not a node item");
  if (pointed.type != PointedThing::Type::node || !adjacent(pointed.under, pointed.above))
    return refused(stack, "not pointing at a node face");
  auto under = s_.world.get_node_or_nothing(pointed.under);
  if (!under) return refused(stack, "node " + pos_to_string(pointed.under) + " is not loaded");
  // A buildable-to node (grass, snow, water) is replaced; else the cell in front.
  Pos place_to = s_.world.def_at(pointed.under).buildable_to ? pointed.under : pointed.above;
  // Also kept for the on_placenode callbacks, which are told what was replaced.
  auto oldnode = s_.world.get_node_or_nothing(place_to);
  if (!oldnode) return refused(stack, "node " + pos_to_string(place_to) + " is not loaded");
  if (!s_.world.def_at(place_to).buildable_to)
    return refused(stack, "cell " + pos_to_string(place_to) + " is occupied by " + oldnode->name);
  const std::string name = placer && placer->is_player() ? placer->player_name() : "";
  if (!name.empty() && s_.world.is_protected(place_to, name)) {
    s_.log.action(name + " tried to place " + def->name + " at protected position " + pos_to_string(place_to));
    s_.world.record_protection_violation(place_to, name);
    return refused(stack, "position " + pos_to_string(place_to) + " is protected");
  }

  Node newnode{def->name, 0, def->has_place_param2 ? def->place_param2 : uint8_t(0)};
  // The order decides who sets param2: an explicit value wins, then the clicked face for
  // wallmounted nodes, even over place_param2. A facedir node follows the look only when it has no
  // place_param2.
  if (param2) {
    newnode.param2 = *param2;
  } else if (wallmounted(*def)) {
    // Points from the new node to the clicked one: on the top of a node, under - above is
    // (0,-1,0), which gives 1, and wallmounted_to_dir turns 1 back into down.
    newnode.param2 = dir_to_wallmounted(to_real(pointed.under - pointed.above));
  } else if (facedir(*def) && !def->has_place_param2) {
    auto* p = dynamic_cast<Player*>(placer);
    // Without a player there is no look direction and param2 stays 0.
    if (p) newnode.param2 = dir_to_facedir(p->look_dir());
  }
  if (def->group("attached_node") != 0) {
    // The mask keeps the three direction bits, so 9 reads as 1, down. Other attached nodes rest on
    // the cell below. The direction is applied to place_to, so a torch replacing grass needs
    // support beside the grass cell, not the grass itself.
    Pos dir = wallmounted(*def) ? wallmounted_to_dir(newnode.param2 & 7) : Pos{0, -1, 0};
    auto support = s_.world.get_node_or_nothing(place_to + dir);
    if (!support || !s_.items.node_def(s_.items.content_id(support->name)).walkable)
      return refused(stack, "node " + def->name + " has no support at " + pos_to_string(place_to));
  }
  // The last step that can refuse; the callbacks and the use of an item come after it.
  if (!s_.world.set_node(place_to, newnode)) return refused(stack, "cannot set a node at " + pos_to_string(place_to));
  if (!name.empty()) s_.log.action(name + " places node " + def->name + " at " + pos_to_string(place_to));
  // Lets place() learn the position when an on_place handler ended in this method.
  last_placed_ = place_to;

  // Either callback can keep the item by returning true, and the second runs even when the first
  // already did.
  bool keep = false;
  if (def->after_place_node && def->after_place_node(place_to, placer, stack, pointed)) keep = true;
  if (run_on_placenode(place_to, newnode, placer, *oldnode, stack, pointed)) keep = true;
  // Creative players place without using up their items.
  if (!keep && !is_creative(placer)) stack.take(1);
  // A falling node placed over air falls, as one left unsupported by a dig does.
  s_.world.check_for_falling(place_to);
  return {stack, place_to, ""};
}

// Picks param2 from the clicked face and leaves the other checks to item_place_node. Clicking a
// top gives 0, upright; clicking the +x side gives 12, lying along x. With invert the side click
// stands upright and the top click lies along the look.
NodePlacement Actions::rotate_and_place(ItemStack stack, ObjectRef* placer, const PointedThing& pointed, bool invert) {
  if (pointed.type != PointedThing::Type::node) return refused(stack, "not pointing at a node face");
  const Pos face = pointed.above - pointed.under;
  bool vertical = face.y != 0; // clicked the top or the bottom of a node
  if (invert) vertical = !vertical;
  uint8_t param2 = 0; // axis up
  if (!vertical) {
    // Lying along the clicked face's axis, or along the look when that face was horizontal.
    Vec3d along = to_real(face);
    if (face.y != 0) {
      auto* p = dynamic_cast<Player*>(placer);
      // A placer that is not a player lies the node along z, as (0,0,1) leads to 4 below.
      along = p ? p->look_dir() : Vec3d{0, 0, 1};
    }
    // Height is ignored and a tie goes to z, so looking straight down gives 4.
    param2 = std::abs(along.x) > std::abs(along.z) ? 12 : 4; // axis x : axis z
  }
  return item_place_node(std::move(stack), placer, pointed, param2);
}

} // namespace vk
