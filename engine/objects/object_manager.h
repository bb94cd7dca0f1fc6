#pragma once
// The entities of the world: entity types by name, adding and removing
// objects, hit points and punches, attachment, the per-step movement and
// step operations, and saving objects with their map block.
//
// Removal is idempotent; a removed object reads as absent and ignores every
// change. Removing a parent detaches its children and tells the parent's
// rider-detached operation. Objects are saved with the block they stand in:
// position, yaw, hit points and the text of the save operation; velocity and
// acceleration are not kept, and an entity whose save operation removed it
// is not stored.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/map/map_block.h"
#include "engine/objects/entity.h"
#include "engine/objects/node_query.h"
#include "engine/objects/object_table.h"

namespace vk {

class ItemRegistry;
class Settings;
class SharedRandom;
class Log;

class ObjectManager {
public:
  ObjectManager(ObjectTable& table, ItemRegistry& items, Settings& settings, SharedRandom& random, Log& log);
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // ---- entity types
  // Stores the type under its name (any name, inside or outside the caller's
  // module prefix), replacing an earlier one; live objects keep the type they
  // were made with.
  void register_entity(EntityDef def);
  const EntityDef* find_type(const std::string& name) const;
  std::vector<std::string> type_names() const;

  // ---- seams the rest of the engine fills in
  // The map's nodes; without one every cell is air.
  void set_node_query(const NodeQuery* nodes) { nodes_ = nodes; }
  const NodeQuery& nodes() const;
  // Adds a stack to a player's main list and answers the leftover; dropped
  // items are collected only while one is set.
  using ItemCollector = std::function<ItemStack(ObjectRef& player, const ItemStack& stack)>;
  void set_item_collector(ItemCollector fn) { collector_ = std::move(fn); }
  const ItemCollector& item_collector() const { return collector_; }
  // Punches of players: the players' own handler applies `damage` (the engine's
  // figure from the tool and the player's armour) and fires their events.
  // Without one the player's hit points simply drop by `damage`.
  using PlayerPunchFn = std::function<void(ObjectRef& player, ObjectRef* puncher, double time_from_last_punch,
                                           const ToolCapabilities* caps, std::optional<Vec3d> dir, int damage)>;
  void set_player_punch_handler(PlayerPunchFn fn) { player_punch_ = std::move(fn); }
  // Sets a node where a falling block lands (the map's set node, which runs
  // the construct operation) with the metadata it carried; false when the
  // cell cannot take it, and the block drops as an item instead.
  using NodePlacer = std::function<bool(const Pos& pos, const Node& node, const NodeMeta& meta)>;
  void set_node_placer(NodePlacer fn) { node_placer_ = std::move(fn); }
  const NodePlacer& node_placer() const { return node_placer_; }

  // An entity that moves into a map block that is not loaded is put away:
  // `store_in` loads that block and unloads it again, which stores the
  // objects standing in it, and answers false when the block was never
  // generated or lies outside the world limits; the entity leaves the world
  // either way. Without these seams entities move anywhere.
  using BlockFn = std::function<bool(const Pos& blockpos)>;
  void set_unloaded_block_seams(BlockFn is_loaded, BlockFn store_in) {
    block_loaded_ = std::move(is_loaded);
    store_in_block_ = std::move(store_in);
  }

  // ---- objects
  // Adds an entity of a registered type at `pos` and activates it with the
  // saved state. nullptr for an unknown type, a non-finite position, or when
  // the activation removed the object.
  ObjectPtr add_entity(const Vec3d& pos, const std::string& type, const std::string& staticdata = "");
  void remove(ObjectRef* object);
  void remove(const ObjectPtr& object) { remove(object.get()); }
  ObjectPtr get(uint64_t id) const { return table_.get(id); }
  // Ascending identity order; players are measured at their feet.
  std::vector<ObjectPtr> objects_in_radius(const Vec3d& center, double radius) const {
    return table_.in_radius(center, radius);
  }
  std::vector<ObjectPtr> players_in_radius(const Vec3d& center, double radius) const {
    return table_.players_in_radius(center, radius);
  }
  ObjectTable& table() { return table_; }

  // Teleports at once.
  void set_pos(ObjectRef& object, const Vec3d& pos) { object.set_pos(pos); }
  // The smooth move of a viewer: the server's position changes at once and
  // viewers glide to it, so both forms agree on where the object is.
  void move_to(ObjectRef& object, const Vec3d& pos, bool continuous = false) { object.set_pos(pos); }

  // ---- hit points and actions
  // Sets hit points (clamped to 0..65535). An entity at 0 runs its death
  // operation with `cause` as the killer and is then removed.
  void set_hp(ObjectRef& object, int hp, ObjectRef* cause = nullptr);
  // A punch by any object (or nobody). Entities: their punch operation runs
  // first and may handle it; otherwise they lose the engine's damage.
  void punch(ObjectRef& target, ObjectRef* puncher, double time_from_last_punch, const ToolCapabilities* caps,
             std::optional<Vec3d> dir = std::nullopt);
  void right_click(ObjectRef& target, ObjectRef* clicker);
  // The target's answer to an explosion; objects without a blast operation
  // take damage and knockback.
  BlastResult blast(ObjectRef& target, double damage);

  // ---- attachment
  // Offsets are in tenths of a node (model units), turned by the parent's yaw.
  // False (nothing changes) for removed objects, attaching to itself, or a loop.
  bool set_attach(ObjectRef& child, ObjectRef& parent, const std::string& bone = "", const Vec3d& offset = {},
                  const Vec3d& rotation = {});
  void set_detach(ObjectRef& child);
  // Detaches the object from its parent and its children from it, telling the
  // parents' rider-detached operations (a player leaving the game).
  void detach_all(ObjectRef& object);
  ObjectPtr attached_to(const ObjectRef& child) const;
  std::vector<ObjectPtr> children(const ObjectRef& parent) const;

  // ---- stepping and storage
  // Moves every entity that is not attached, places attached objects at
  // their parents, then runs each entity's step operation, in identity order.
  void step(double dtime);
  // The stored records of every entity standing in a map block, however
  // many (`max_objects_per_block` bounds creature spawning, not storage).
  // With SaveReason::unload the objects leave the world afterwards.
  std::vector<StoredObject> save_objects_in_block(const Pos& blockpos, SaveReason why);
  std::vector<StoredObject> save_objects_in_block(const Pos& blockpos, bool unload) {
    return save_objects_in_block(blockpos, unload ? SaveReason::unload : SaveReason::crash_copy);
  }
  // Why the save operation now running is asked (crash_copy outside a save).
  SaveReason save_reason() const { return save_reason_; }
  // The map blocks that entities stand in (for saving every block at shutdown).
  std::vector<Pos> blocks_with_entities() const;
  // Activates stored records with the seconds they spent stored. Records of
  // unknown types, and those whose activation kept them stored, come back
  // unchanged so the block keeps them.
  std::vector<StoredObject> restore_objects(const std::vector<StoredObject>& records, double dtime_inactive);
  // Asked by an activation that cannot read its saved state. While its stored
  // record is being restored, the object leaves the world and the record stays
  // in its block unchanged, to be saved with it again: true. For an object
  // added anew there is no record to keep: false, and nothing changes.
  bool keep_stored_record(Entity& entity);

  ItemRegistry& items() { return items_; }
  Settings& settings() { return settings_; }
  SharedRandom& random() { return random_; }
  Log& log() { return log_; }

private:
  // `kept` (for a stored record) tells whether the activation kept the record stored.
  ObjectPtr spawn(std::shared_ptr<const EntityDef> def, const Vec3d& pos, const std::string& staticdata,
                  double dtime_s, const StoredObject* stored, bool* kept = nullptr);
  void follow_parent(ObjectRef& child);
  void put_away(Entity& e, const Pos& blockpos);
  void unlink_child(ObjectRef& child, bool notify);

  ObjectTable& table_;
  ItemRegistry& items_;
  Settings& settings_;
  SharedRandom& random_;
  Log& log_;
  std::map<std::string, std::shared_ptr<const EntityDef>> types_;
  std::map<uint64_t, std::vector<uint64_t>> children_;
  const NodeQuery* nodes_ = nullptr;
  ItemCollector collector_;
  PlayerPunchFn player_punch_;
  NodePlacer node_placer_;
  BlockFn block_loaded_;
  BlockFn store_in_block_;
  SaveReason save_reason_ = SaveReason::crash_copy;
  // The entity whose stored record is being activated, and whether it asked
  // to keep that record.
  const Entity* restoring_ = nullptr;
  bool keep_record_ = false;
};

} // namespace vk
