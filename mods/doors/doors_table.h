#pragma once
// The global table "doors": the name sets of the registered doors and
// trapdoors, the handle that opens and closes them, the two toggles and the
// registration functions.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;

using RecipeRows = std::vector<std::vector<std::string>>;

// A texture and whether its back faces are culled (unset: as the node's kind decides).
struct DoorTile {
  std::string name;
  std::optional<bool> backface_culling;
};

using RightClickFn =
    std::function<ItemStack(Pos, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&)>;

struct DoorDef {
  std::string description, inventory_image;
  Groups groups;
  std::vector<DoorTile> tiles; // empty: register_door gives the fallback
  std::optional<RecipeRows> recipe;
  std::optional<NodeSounds> sounds; // unset: the base wood preset
  std::string sound_open = "doors_door_open", sound_close = "doors_door_close";
  bool protected_ = false;
  bool only_placer_can_open = false; // older form of `protected_`, read by register_door
  RightClickFn on_rightclick;        // kept in place of the toggle
  // Every other node field, given unchanged to both variants.
  ItemDef node;
};

struct TrapdoorDef {
  std::string description, inventory_image, wield_image, tile_front, tile_side;
  Groups groups;
  bool protected_ = false;
  std::optional<NodeSounds> sounds;
  std::string sound_open = "doors_door_open", sound_close = "doors_door_close";
  ItemDef node; // other fields, given to both forms
};

struct FenceGateDef {
  std::string description;
  DoorTile texture; // culling unset turns it on
  std::string material;
  Groups groups;
  std::optional<NodeSounds> sounds;
};

struct DoorsTable;

// A door or trapdoor at a position, opened and closed for a player.
struct DoorHandle {
  DoorsTable& doors;
  Pos pos;
  bool open(ObjectRef* player);
  bool close(ObjectRef* player);
  bool toggle(ObjectRef* player);
  bool state() const; // true when open
};

struct DoorsTable {
  explicit DoorsTable(Api& api) : api(api) {}

  std::set<std::string> registered_doors;     // both variants of every door
  std::set<std::string> registered_trapdoors; // closed and open names

  std::optional<DoorHandle> get(Pos pos);
  // Toggle the door or trapdoor at pos (node read when not given); a clicker
  // must pass the interaction check. Answers whether it toggled.
  bool door_toggle(Pos pos, std::optional<Node> node, ObjectRef* clicker);
  bool trapdoor_toggle(Pos pos, std::optional<Node> node, ObjectRef* clicker);

  // A name without ":" gets "doors:".
  void register_(const std::string& name, DoorDef def);
  // The older form: the name carries its module prefix.
  void register_door(const std::string& name, DoorDef def);
  void register_trapdoor(const std::string& name, TrapdoorDef def);
  // Registers name + "_closed" and name + "_open"; `def.groups` gains fence 1.
  void register_fencegate(const std::string& name, FenceGateDef& def);

  Api& api;

private:
  ItemStack place_door(const std::string& name, bool locked, const SimpleSound& place_sound, ItemStack stack,
                       ObjectRef* placer, const PointedThing& pointed);
  struct TrapdoorSounds {
    std::string open, close;
  };
  std::map<std::string, TrapdoorSounds> trapdoor_sounds_; // by closed name
};

// The door-wide helpers the registration files share.
namespace door_parts {
// Copies an older "doors_owner" into "owner" and empties it.
void migrate_owner(Api& api, Pos pos);
// The owner lock: migration, then the interaction check of `default`.
bool may_use(Api& api, Pos pos, ObjectRef* player);
// Texture records for the client, back faces culled unless a tile says otherwise.
Json tile_records(const std::vector<DoorTile>& tiles);
// Key and skeleton key operations of a locked door or trapdoor.
void add_lock_ops(DoorsTable& doors, ItemDef& def, const std::string& refusal, const std::string& noun);
} // namespace door_parts

} // namespace vk
