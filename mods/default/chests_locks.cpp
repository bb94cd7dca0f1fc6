// The key lock of the locked chest and the skeleton key that cuts keys.
#include "mods/default/chests_locks.h"

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/players/forms.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/default/chests.h"
#include "mods/default/functions.h"

namespace vk {

namespace {

constexpr size_t kSecretBytes = 8; // 16 hexadecimal digits

// The locked chest shows its form to the holder of a matching key, without
// moving the lid or making an open-chest record.
void chest_key_use(ChestTable& chests, Pos pos, ObjectRef* user) {
  auto* player = dynamic_cast<Player*>(user);
  if (!player) return;
  const NodeMeta* meta = chests.api.world().find_meta(pos);
  if (!meta || !key_opens_lock(player->wielded_item(), meta->get_string("key_lock_secret"))) return;
  chests.api.forms().show_formspec(player->player_name(), "default:chest_locked", chests.get_chest_formspec(pos));
}

// Only the owner gets a key cut; the lock keeps the secret it was first given.
SkeletonKeyAnswer chest_skeleton_key_use(Api& api, Pos pos, ObjectRef* user, const std::string& new_secret) {
  const std::string name = user && user->is_player() ? user->player_name() : std::string();
  NodeMeta* meta = api.world().meta_for_write(pos);
  const std::string owner = meta ? meta->get_string("owner") : std::string();
  if (name.empty()) return {};
  if (!meta || owner != name) {
    api.world().record_protection_violation(pos, name);
    api.chat().send_player(name, "You do not own this chest.");
    return {};
  }
  if (meta->get_string("key_lock_secret").empty()) meta->set_string("key_lock_secret", new_secret);
  return {meta->get_string("key_lock_secret"), "a locked chest", owner};
}

// The skeleton key used on a lockable node: its owner gets a key for it.
std::optional<ItemStack> use_skeleton_key(Api& api, ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  const Pos pos = pointed.under;
  const ItemDef* def = api.items().find(api.world().get_node(pos).name);
  const auto* hook = def ? def->op<OnSkeletonKeyUseFn>(kOnSkeletonKeyUse) : nullptr;
  auto* player = dynamic_cast<Player*>(user);
  if (!hook || !player) return std::nullopt;

  const SkeletonKeyAnswer answer = (*hook)(pos, user, mint_lock_secret());
  if (!answer.secret) return std::nullopt;

  stack.take(1);
  ItemStack key("default:key");
  key.set_meta("secret", *answer.secret);
  key.set_meta("description", "Key to " + player->player_name() + "'s " + def->description);
  if (stack.empty()) return key;
  InventoryList* main = player->inventory().list("main");
  ItemStack left = main ? add_item(*main, key, api.items()) : key;
  if (!left.empty()) add_item(api.objects(), player->pos(), left);
  return stack;
}

} // namespace

std::string mint_lock_secret() { return secure_random_hex(kSecretBytes); }

void add_locked_chest_key_ops(ChestTable& chests, ItemDef& def) {
  def.custom_ops[kOnKeyUse] = OnKeyUseFn([&chests](Pos pos, ObjectRef* user) { chest_key_use(chests, pos, user); });
  def.custom_ops[kOnSkeletonKeyUse] =
      OnSkeletonKeyUseFn([&api = chests.api](Pos pos, ObjectRef* user, const std::string& new_secret) {
        return chest_skeleton_key_use(api, pos, user, new_secret);
      });
}

void register_skeleton_key(Api& api) {
  ItemDef d;
  d.name = "default:skeleton_key";
  d.description = "Skeleton Key";
  d.inventory_image = "default_key_skeleton.png";
  d.groups = {{"key", 1}};
  d.on_use = [&api](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return use_skeleton_key(api, std::move(stack), user, pointed);
  };
  api.items().register_craftitem(std::move(d));
}

} // namespace vk
