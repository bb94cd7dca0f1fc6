// What death does with the dead player's lists: keeps them, fills a bones
// block at the death place, or drops them around it. A stack leaves its
// slot only once it lies in the bones or as a dropped item, so nothing that
// could not be put anywhere is lost.
#include <optional>
#include <string>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/settings.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/bones/bones_rules.h"
#include "mods/bones/bones_table.h"
#include "mods/creative/creative_table.h"

namespace vk {

namespace {

enum class Mode { bones, drop, keep };

// Any value but "drop" and "keep" counts as "bones".
Mode read_mode(const Settings& settings) {
  const std::string mode = settings.get_string("bones_mode", "bones");
  if (mode == "drop") return Mode::drop;
  if (mode == "keep") return Mode::keep;
  return Mode::bones;
}

class Death {
public:
  Death(Api& api, const BonesTable& table, const BonesSharing& sharing, Player& player)
      : api_(api), world_(api.world()), table_(table), sharing_(sharing), player_(player),
        name_(player.player_name()), at_(round_to_node(player.pos())), at_text_(pos_to_string(at_)),
        tell_position_(api.settings().get_bool("bones_position_message", false)) {}

  void run() {
    Mode mode = read_mode(api_.settings());
    if (mode == Mode::keep || creative_enabled_for(api_.modules(), name_) || lists_empty()) {
      report(". No bones placed", ".");
      return;
    }
    std::optional<Pos> cell;
    if (mode == Mode::bones) cell = bones_cell();
    if (cell && place_bones(*cell)) return;
    drop_everything();
  }

private:
  void report(const std::string& log_tail, const std::string& chat_tail) {
    api_.log().action(name_ + " dies at " + at_text_ + log_tail);
    if (tell_position_) api_.chat().send_player(name_, name_ + " died at " + at_text_ + chat_tail);
  }

  // Calls fn with each stack of the dead player's lists; a true answer (the
  // stack went somewhere) clears its slot.
  template <class Fn>
  void move_each_stack(Fn&& fn) {
    for (const std::string& list_name : table_.player_inventory_lists) {
      InventoryList* list = player_.inventory().list(list_name);
      if (!list) continue;
      for (int i = 0; i < list->size(); ++i) {
        ItemStack stack = list->get(i);
        if (!stack.empty() && fn(stack)) list->set(i, ItemStack());
      }
    }
  }

  bool lists_empty() const {
    for (const std::string& list_name : table_.player_inventory_lists)
      if (const InventoryList* list = player_.inventory().list(list_name); list && !list->is_empty()) return false;
    return true;
  }

  // Whether the bones may replace the node at pos. Unloaded space cannot
  // take them: bones written there would be lost.
  bool may_replace(Pos pos) const {
    std::optional<Node> node = world_.get_node_or_nothing(pos);
    if (!node || node->name == "ignore") return false;
    const ItemDef* def = api_.items().find(node->name);
    if (!def || def->placeholder || !def->is_node()) return false;
    if (node->name == "air" || def->liquidtype != LiquidType::none) return true;
    if (def->can_dig && !def->can_dig(pos, &player_)) return false;
    return def->buildable_to && !world_.is_protected(pos, name_);
  }

  // The death cell, else the nearest air around it that is not protected.
  std::optional<Pos> bones_cell() const {
    if (may_replace(at_)) return at_;
    std::optional<Pos> air = world_.find_node_near(at_, 1, {"air"});
    if (!air || world_.is_protected(*air, name_)) return std::nullopt;
    return air;
  }

  void drop_everything() {
    const Vec3d spot = to_real(at_);
    move_each_stack([&](const ItemStack& stack) { return drop_scattered(api_, spot, stack); });
    drop_scattered(api_, spot, ItemStack(kBonesNode));
    report(". Inventory dropped", ", and dropped their inventory.");
  }

  bool place_bones(Pos cell) {
    const uint8_t facing = dir_to_facedir(player_.look_dir());
    if (!world_.set_node(cell, Node{kBonesNode, 0, facing})) return false;
    NodeMeta* meta = world_.meta_for_write(cell);
    if (!meta) return false;
    report(". Bones placed", ", and bones were placed.");

    InventoryList& bones = meta->inventory().set_size("main", kBonesSlots);
    const Vec3d spot = to_real(cell);
    move_each_stack([&](const ItemStack& stack) {
      if (room_for_item(bones, stack, api_.items())) {
        add_item(bones, stack, api_.items());
        return true;
      }
      return drop_scattered(api_, spot, stack);
    });

    meta->set_string("formspec", bones_formspec(cell));
    meta->set_string("owner", name_);
    if (sharing_.share_time == 0) {
      meta->set_string("infotext", name_ + "'s bones");
      return true;
    }
    meta->set_string("infotext", name_ + "'s fresh bones");
    const bool early = sharing_.share_time_early != 0 && world_.is_protected(cell, name_);
    meta->set_int("time", early ? int64_t(sharing_.share_time - sharing_.share_time_early) : 0);
    world_.start_timer(cell, kBonesTimerSeconds);
    return true;
  }

  Api& api_;
  World& world_;
  const BonesTable& table_;
  const BonesSharing& sharing_;
  Player& player_;
  const std::string name_;
  const Pos at_;
  const std::string at_text_;
  const bool tell_position_;
};

} // namespace

void register_bones_death(Api& api, const BonesTable& table, const BonesSharing& sharing) {
  api.players().register_on_dieplayer([&api, &table, sharing](Player& player, const HpChangeReason&) {
    Death(api, table, sharing, player).run();
  });
}

} // namespace vk
