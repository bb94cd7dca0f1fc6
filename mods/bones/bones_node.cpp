// The bones node: its form, ownership, guards, punch-to-collect and the
// timer that shares old bones with everybody.
#include <vector>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/bones/bones_rules.h"
#include "mods/default/default_table.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

// Gives an empty name for null and for anything that is not a player.
std::string name_of(const ObjectRef* who) { return who && who->is_player() ? who->player_name() : std::string(); }

// Null when the node has no metadata or no "main" list, so callers must check.
InventoryList* bones_list(Api& api, Pos pos) {
  NodeMeta* meta = api.world().meta_for_write(pos);
  return meta ? meta->inventory().list("main") : nullptr;
}

// A missing list counts as empty, which lets bones without any contents be dug.
bool list_empty(Api& api, Pos pos) {
  const NodeMeta* meta = api.world().find_meta(pos);
  const InventoryList* main = meta ? meta->inventory().list("main") : nullptr;
  return !main || main->is_empty();
}

// Moves the stacks into the puncher's main list in slot order, up to the
// first that does not fit; the emptied block turns into one bones item.
void collect_by_punch(Api& api, Pos pos, ObjectRef* puncher) {
  auto* player = dynamic_cast<Player*>(puncher);
  InventoryList* main = player ? player->inventory().list("main") : nullptr;
  InventoryList* bones = bones_list(api, pos);
  if (!main || !bones) return;
  for (int i = 0; i < bones->size(); ++i) {
    ItemStack stack = bones->get(i);
    if (stack.empty()) continue;
    // Leaving here keeps this stack and the later ones in the block, which stays standing. Stacks
    // already moved had their slots cleared, so a further punch carries on without duplicating
    // them.
    if (!room_for_item(*main, stack, api.items())) return;
    add_item(*main, stack, api.items());
    bones->set(i, ItemStack());
  }
  give_bones_item(api, puncher, pos);
  api.world().remove_node(pos);
}

// Ages the bones by the elapsed time; at the sharing age they become
// everybody's and the timer stops.
bool age_bones(Api& api, const BonesSharing& sharing, Pos pos, double elapsed) {
  NodeMeta* meta = api.world().meta_for_write(pos);
  if (!meta) return false;
  // The stored time is the age reached so far, not the time left. With a sharing age of 1200 and
  // an early time of 300, bones that start at 900 are shared after 300 more seconds.
  double age = double(meta->get_int("time")) + elapsed;
  if (age >= sharing.share_time) {
    // The text is built before the owner is cleared, because it reads the owner's name.
    meta->set_string("infotext", meta->get_string("owner") + "'s old bones");
    meta->set_string("owner", "");
    return false;
  }
  // The fraction is cut off: 910.5 is stored as 910.
  meta->set_int("time", int64_t(age));
  return true;
}

} // namespace

// The position is written into the string, for example "nodemeta:3,-5,7", so the form fits only
// the cell it was built for. It shows 32 bones slots, then the player's first 8 slots, then 24
// more starting at index 8.
std::string bones_formspec(Pos pos) {
  const std::string here = "nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," +
                           std::to_string(pos.z);
  return "size[8,9]list[" + here + ";main;0,0.3;8,4;]list[current_player;main;0,4.85;8,1;]"
         "list[current_player;main;0,6.08;8,3;8]listring[" + here + ";main]listring[current_player;main]" +
         DefaultTable::get_hotbar_bg(0, 4.85);
}

// Bones without an owner belong to everybody, even to a null player. Otherwise the name must match
// or the player must hold the bypass privilege; a non-player has an empty name and cannot match.
bool owns_bones(Api& api, Pos pos, const ObjectRef* player) {
  const NodeMeta* meta = api.world().find_meta(pos);
  const std::string owner = meta ? meta->get_string("owner") : std::string();
  const std::string name = name_of(player);
  if (owner.empty() || owner == name) return true;
  const auto* p = dynamic_cast<const Player*>(player);
  return p && p->has_privilege("protection_bypass");
}

// Returns true only once the item entity exists. The death code clears a slot on that answer, so a
// stack that could not be dropped in unloaded space stays with the player.
bool drop_scattered(Api& api, Vec3d pos, const ItemStack& stack) {
  if (!api.world().get_node_or_nothing(round_to_node(pos))) return false;
  ObjectPtr dropped = add_item(api.objects(), pos, stack);
  if (!dropped) return false;
  SharedRandom& r = api.random();
  // Dividing by 9.0 keeps the fraction, so draws from -10 to 10 give a sideways speed of about
  // -1.11 to 1.11, next to the fixed 5 upward.
  double x = r.range(-10, 10) / 9.0;
  double z = r.range(-10, 10) / 9.0;
  dropped->set_velocity({x, 5, z});
  return true;
}

// Falls back to dropping the item at the node when the receiver is not a player or has no room.
void give_bones_item(Api& api, ObjectRef* player, Pos pos) {
  auto* p = dynamic_cast<Player*>(player);
  InventoryList* main = p ? p->inventory().list("main") : nullptr;
  const ItemStack bones(kBonesNode);
  if (main && room_for_item(*main, bones, api.items())) {
    add_item(*main, bones, api.items());
    return;
  }
  add_item(api.objects(), to_real(pos), bones);
}

void register_bones_node(Api& api, const BonesSharing& sharing) {
  ItemDef d;
  d.name = kBonesNode;
  d.type = ItemType::node;
  d.description = "Bones";
  d.tiles = {"bones_top.png^[transform2", "bones_bottom.png", "bones_side.png",
             "bones_side.png",            "bones_rear.png",   "bones_front.png"};
  d.paramtype2 = ParamType2::facedir;
  d.groups = {{"dig_immediate", 2}};
  d.sound = base_sounds::node_sound_gravel_defaults();

  // Even the owner cannot dig bones that still hold something; they have to be emptied first.
  d.can_dig = [&api](Pos pos, ObjectRef* player) { return owns_bones(api, pos, player) && list_empty(api, pos); };
  d.allow_metadata_inventory_move = [&api](Pos pos, const std::string&, int, const std::string&, int, int count,
                                           ObjectRef* player) { return owns_bones(api, pos, player) ? count : 0; };
  // Refuses every put, the owner's too, so the block cannot serve as a chest.
  d.allow_metadata_inventory_put = [](Pos, const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  d.allow_metadata_inventory_take = [&api](Pos pos, const std::string&, int, const ItemStack& stack,
                                           ObjectRef* player) {
    return owns_bones(api, pos, player) ? stack.count() : 0;
  };
  d.on_metadata_inventory_take = [&api](Pos pos, const std::string&, int, const ItemStack&, ObjectRef* player) {
    // Runs after each take, but only the one that empties the list goes on. The block then ends as
    // it does after a full punch, as one bones item.
    if (!list_empty(api, pos)) return;
    give_bones_item(api, player, pos);
    api.world().remove_node(pos);
  };
  d.on_punch = [&api](Pos pos, const Node&, ObjectRef* puncher, const PointedThing&) {
    const NodeMeta* meta = api.world().find_meta(pos);
    // Bones placed by hand have no pointing text and keep nothing.
    if (!meta || meta->get_string("infotext").empty() || !owns_bones(api, pos, puncher)) return;
    collect_by_punch(api, pos, puncher);
  };
  // The sharing values are captured by copy because the caller's object is a local of load_bones,
  // gone by the time a timer fires.
  d.on_timer = [&api, sharing](Pos pos, double elapsed) { return age_bones(api, sharing, pos, elapsed); };
  // Bones survive explosions whole.
  d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  api.items().register_node(d);
}

} // namespace vk
