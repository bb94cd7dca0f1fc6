// Digging a node: the checks of a player's dig and the engine's default dig.
#include "engine/actions/actions.h"
#include "engine/content/digging.h"
#include "engine/content/drops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/players/player.h"

namespace vk {

namespace {
std::string name_of(const ObjectRef* o) { return o && o->is_player() ? o->player_name() : ""; }
} // namespace

// Tests what depends on the player first (allowed to act, node loaded, reach, tool), then the
// tests shared with node_dig in dig_refusal, and only then digs. An empty error from either
// refusal helper means go on.
DigOutcome Actions::dig(Player& player, Pos pos) {
  DigOutcome out;
  out.error = player.action_refusal();
  if (!out.error.empty()) return out;
  auto node = s_.world.get_node_or_nothing(pos);
  if (!node) {
    out.error = "node " + pos_to_string(pos) + " is not loaded";
    return out;
  }
  const ItemStack wielded = player.wielded_item();
  if (!within_reach(player.eye_pos(), pos, reach(wielded))) {
    out.error = "node " + pos_to_string(pos) + " is too far";
    return out;
  }
  const DigParams params = dig_node_params(s_.items, node->name, wielded.name());
  if (!params.diggable) {
    out.error = "node " + node->name + " is not diggable";
    return out;
  }
  // Set before dig_refusal, so a dig refused by protection or by a guard still reports its time.
  out.time = params.time;
  out.error = dig_refusal(pos, *node, &player);
  if (!out.error.empty()) return out;
  const ItemDef& def = s_.world.def_at(pos);
  if (def.on_dig) {
    // on_dig takes the place of default_dig altogether: drops, wear and removal happen only if the
    // handler does them itself or calls node_dig.
    out.dug = def.on_dig(pos, *node, &player);
    if (!out.dug) out.error = "the node refused to be dug";
  } else {
    default_dig(pos, *node, &player);
    out.dug = true;
  }
  return out;
}

// Neither reach nor the tool is looked at here, only the tests of dig_refusal.
bool Actions::node_dig(Pos pos, const Node& node, ObjectRef* digger) {
  if (!dig_refusal(pos, node, digger).empty()) return false;
  default_dig(pos, node, digger);
  return true;
}

std::string Actions::dig_refusal(Pos pos, const Node& node, ObjectRef* digger) {
  const ItemDef& def = s_.world.def_at(pos);
  if (!def.diggable) return "node " + node.name + " is not diggable";
  const std::string name = name_of(digger);
  // A null or non-player digger has an empty name and skips protection. For a protected position
  // the violation is recorded and can_dig is not asked.
  if (!name.empty() && s_.world.is_protected(pos, name)) {
    s_.log.action(name + " tried to dig " + node.name + " at protected position " + pos_to_string(pos));
    s_.world.record_protection_violation(pos, name);
    return "position " + pos_to_string(pos) + " is protected";
  }
  if (def.can_dig && !def.can_dig(pos, digger)) {
    if (!name.empty())
      s_.log.info(name + " tried to dig " + node.name + " which is not diggable " + pos_to_string(pos));
    return "refused by its dig guard";
  }
  return "";
}

void Actions::default_dig(Pos pos, const Node& node, ObjectRef* digger) {
  const std::string name = name_of(digger);
  if (!name.empty()) s_.log.action(name + " digs " + node.name + " at " + pos_to_string(pos));
  auto* player = dynamic_cast<Player*>(digger);
  ItemStack wielded = player ? player->wielded_item() : ItemStack{};
  // Taken before add_wear, so the drops are worked out for the tool that dug, whatever the wear
  // does to the stack.
  const std::string tool = wielded.name();
  // Only a tool of its own wears; the hand and items digging with the hand's
  // capabilities do not. Creative players keep their tools new.
  if (player && !wielded.empty() && !is_creative(player)) {
    const ItemDef* def = s_.items.find(wielded.name());
    if (def && def->tool_capabilities) {
      const DigParams params = dig_params(s_.world.def_at(pos).groups, *def->tool_capabilities);
      if (params.diggable && params.wear > 0) {
        wielded.add_wear(params.wear);
        // Written back before the drops and callbacks run, so this copy cannot overwrite what they
        // do to the wielded slot.
        player->set_wielded_item(wielded);
      }
    }
  }
  s_.node_drops.handle(pos, vk::node_drops(s_.items, node.name, tool, s_.random.generator()), digger);

  NodeMeta oldmeta;
  // A copy, since after_dig_node gets the metadata when the node is already gone.
  if (const NodeMeta* m = s_.world.find_meta(pos)) oldmeta = *m;
  const ItemDef& def = s_.world.def_at(pos); // the definition the node had
  // Fetched before remove_node, because def_at(pos) would afterwards answer for whatever stands
  // there then.
  auto after_dig = def.after_dig_node;
  s_.world.remove_node(pos);
  if (after_dig) after_dig(pos, node, oldmeta, digger);
  s_.world.check_for_falling(pos);
  run_on_dignode(pos, node, digger);
}

} // namespace vk
