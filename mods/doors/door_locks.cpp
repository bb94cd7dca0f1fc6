// The owner lock of locked doors and trapdoors: the older owner key, the
// interaction check, and what keys and skeleton keys do to them.
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/default/chests_locks.h"
#include "mods/default/default_table.h"
#include "mods/doors/doors_table.h"

namespace vk::door_parts {

void migrate_owner(Api& api, Pos pos) {
  const NodeMeta* found = api.world().find_meta(pos);
  if (!found || found->get_string("doors_owner").empty()) return;
  NodeMeta* meta = api.world().meta_for_write(pos);
  meta->set_string("owner", meta->get_string("doors_owner"));
  meta->set_string("doors_owner", "");
}

bool may_use(Api& api, Pos pos, ObjectRef* player) {
  migrate_owner(api, pos);
  const auto* base = api.modules().table<DefaultTable>("default");
  return base && base->can_interact_with_node(player, pos);
}

Json tile_records(const std::vector<DoorTile>& tiles) {
  Json out = Json::array();
  for (const auto& t : tiles) out.push_back({{"name", t.name}, {"backface_culling", t.backface_culling.value_or(true)}});
  return out;
}

void add_lock_ops(DoorsTable& doors, ItemDef& def, const std::string& refusal, const std::string& noun) {
  def.custom_ops[kOnKeyUse] = OnKeyUseFn([&doors](Pos pos, ObjectRef* player) {
    if (auto handle = doors.get(pos)) handle->toggle(player);
  });
  // Only the owner gets a key cut; the lock keeps the secret it was first given.
  def.custom_ops[kOnSkeletonKeyUse] =
      OnSkeletonKeyUseFn([&api = doors.api, refusal, noun](Pos pos, ObjectRef* user, const std::string& new_secret) {
        const std::string name = user && user->is_player() ? user->player_name() : std::string();
        if (name.empty()) return SkeletonKeyAnswer{};
        migrate_owner(api, pos);
        NodeMeta* meta = api.world().meta_for_write(pos);
        const std::string owner = meta ? meta->get_string("owner") : std::string();
        if (!meta || owner != name) {
          api.world().record_protection_violation(pos, name);
          api.chat().send_player(name, refusal);
          return SkeletonKeyAnswer{};
        }
        if (meta->get_string("key_lock_secret").empty()) meta->set_string("key_lock_secret", new_secret);
        return SkeletonKeyAnswer{meta->get_string("key_lock_secret"), noun, owner};
      });
  // The dig waits for the server's answer: the lock may refuse it.
  def.custom["node_dig_prediction"] = "";
  def.can_dig = [&api = doors.api](Pos pos, ObjectRef* digger) { return may_use(api, pos, digger); };
}

} // namespace vk::door_parts
