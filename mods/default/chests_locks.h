#pragma once
// The key lock protocol of lockable nodes (the locked chest here, locked doors
// and trapdoors elsewhere): the node keeps its owner's name in metadata
// "owner" and the lock secret in "key_lock_secret"; a "default:key" carries
// the secret in its item metadata "secret". Nodes take part through two
// operations stored under these names in ItemDef::custom_ops.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;
struct ChestTable;
struct ItemDef;

inline constexpr const char* kOnKeyUse = "on_key_use";
inline constexpr const char* kOnSkeletonKeyUse = "on_skeleton_key_use";

// A key applied to the node at pos by a player.
using OnKeyUseFn = std::function<void(Pos, ObjectRef* player)>;

// What a lockable node answers a skeleton key: its lock secret (nullopt
// refuses the key), a noun phrase naming it ("a locked chest") and its owner.
struct SkeletonKeyAnswer {
  std::optional<std::string> secret;
  std::string noun;
  std::string owner;
};
using OnSkeletonKeyUseFn = std::function<SkeletonKeyAnswer(Pos, ObjectRef* player, const std::string& new_secret)>;

// A fresh lock secret: 16 lowercase hexadecimal digits from the system's
// non-deterministic source, never from the seeded game generator, so that
// nobody can predict another player's lock.
std::string mint_lock_secret();

// Gives the locked chest's node definition its key and skeleton key operations.
void add_locked_chest_key_ops(ChestTable& chests, ItemDef& def);

// The skeleton key "default:skeleton_key", which a lockable node's owner
// turns into a "default:key" for that node.
void register_skeleton_key(Api& api);

} // namespace vk
