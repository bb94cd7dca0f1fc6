#pragma once
// The definition record of an item: a node, a craft item, a tool or the hand.
// Registration copies the caller's record and fills unset fields with
// defaults; the registry then owns it. Operations are stored in the record
// and called by the engine.
#include <any>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"
#include "engine/content/rating_times.h"
#include "engine/core/serialize.h"
#include "engine/core/vec.h"

namespace vk {

class ItemStack;
class ObjectRef;  // a player or an entity; operations receive nullptr for "nobody"
class NodeMeta;

enum class ItemType { none, node, craft, tool };

using Groups = std::map<std::string, int>;
int group_rating(const Groups& groups, const std::string& name); // 0 when absent

struct SimpleSound {
  std::string name; // empty: no sound
  double gain = 1.0;
  bool empty() const { return name.empty(); }
};

struct NodeSounds {
  SimpleSound footstep, dig, dug, place, place_failed;
};

struct ToolGroupCap {
  RatingTimes times; // dig time by the node's group rating
  int uses = 20;                // 0: never wears
  int maxlevel = 1;
};

struct ToolCapabilities {
  double full_punch_interval = 1.0;
  int max_drop_level = 0;
  std::map<std::string, ToolGroupCap> groupcaps;
  // Used instead of `groupcaps` for a node that rates none of the base dig
  // groups: game modules time such nodes by groups of their own. Kept apart
  // so that what lists a tool's mining groups sees only the base ones.
  std::map<std::string, ToolGroupCap> extended_groupcaps;
  std::map<std::string, int> damage_groups;
  // Set when a damage table was given even though it is empty; the help
  // pages tell a melee weapon from a tool by it.
  bool damage_groups_given = false;
  bool has_damage_groups() const { return damage_groups_given || !damage_groups.empty(); }
  double punch_attack_uses = 0;
};

// One entry of a drop list: tried in order, given with chance 1 in `rarity`,
// optionally only for the listed tools (names or "group:x").
struct DropEntry {
  std::vector<std::string> items; // item strings
  int rarity = 1;
  std::vector<std::string> tools;
};

struct DropSpec {
  enum class Kind { self, nothing, item, list };
  Kind kind = Kind::self;   // self: the node drops itself
  std::string item;         // Kind::item: an item string ("default:clay_lump 4")
  int max_items = 0;        // Kind::list: 0 means no maximum
  std::vector<DropEntry> entries;

  static DropSpec nothing() { DropSpec d; d.kind = Kind::nothing; return d; }
  static DropSpec of(std::string item) { DropSpec d; d.kind = Kind::item; d.item = std::move(item); return d; }
};

using Box = std::array<double, 6>; // min x, y, z, max x, y, z, in nodes around the node centre

// What the boxes of a node work out once from a connected shape's boxes
// (engine/content/node_boxes.cpp): kept with the shape on its first read,
// so that a copied or reassigned shape starts without them.
struct ConnectedParts;
class PreparedParts {
public:
  PreparedParts() = default;
  PreparedParts(const PreparedParts&) {}
  PreparedParts& operator=(const PreparedParts&);
  ~PreparedParts();
  const ConnectedParts* get() const { return parts_.load(std::memory_order_acquire); }
  // Keeps `parts` unless parts were kept first (by another thread); answers the kept ones.
  const ConnectedParts* keep(const ConnectedParts* parts) const;

private:
  mutable std::atomic<const ConnectedParts*> parts_{nullptr};
};

struct NodeBox {
  std::string type = "regular"; // regular, fixed, leveled, wallmounted, connected
  std::vector<Box> fixed;
  std::vector<Box> wall_top, wall_bottom, wall_side;
  std::map<std::string, std::vector<Box>> connected; // connect_top, disconnected_sides ...
  PreparedParts prepared;
};

// A node texture animated as frames stacked vertically in its image.
struct TileAnimation {
  int frame_width = 16, frame_height = 16; // pixels
  double length = 1.0;                     // seconds per cycle
};

enum class DrawType {
  normal, airlike, liquid, flowingliquid, glasslike, glasslike_framed, glasslike_framed_optional,
  allfaces, allfaces_optional, torchlike, signlike, plantlike, plantlike_rooted, firelike,
  fencelike, raillike, nodebox, mesh
};
enum class ParamType { none, light };
enum class ParamType2 {
  none, full, flowingliquid, wallmounted, facedir, leveled, degrotate, meshoptions,
  color, colorfacedir, colorwallmounted, glasslikeliquidlevel, colordegrotate, fourdir, colorfourdir
};
enum class LiquidType { none, source, flowing };

struct ItemDef {
  // ---- every item
  std::string name;       // "module:local"; the hand is ""
  // A node name read from the stored world that no module registers: it keeps
  // its name so the world saves it back unchanged, but is no real definition.
  bool placeholder = false;
  ItemType type = ItemType::none;
  std::string description;
  std::string short_description;
  Groups groups;
  std::string inventory_image, wield_image, palette, color;
  Vec3d wield_scale{1, 1, 1};
  int stack_max = 0;      // 0: the registry's default at registration time
  std::optional<double> range; // pointing range in nodes, when the definition gives one
  double pointing_range() const { return range.value_or(4.0); }
  bool liquids_pointable = false;
  std::optional<ToolCapabilities> tool_capabilities;
  std::string node_placement_prediction;
  NodeSounds sound;       // item sounds (breaks, eat) and node sounds
  std::vector<std::string> tiles, overlay_tiles, special_tiles;
  std::optional<TileAnimation> tile_animation; // nothing: the tiles are still

  // ---- nodes
  DrawType drawtype = DrawType::normal;
  double visual_scale = 1.0;
  std::string mesh;
  ParamType paramtype = ParamType::none;
  ParamType2 paramtype2 = ParamType2::none;
  uint8_t place_param2 = 0;
  bool has_place_param2 = false;
  bool is_ground_content = true;
  bool sunlight_propagates = false;
  bool walkable = true;
  bool pointable = true;
  bool diggable = true;
  bool climbable = false;
  bool buildable_to = false;
  bool floodable = false;
  bool legacy_facedir_simple = false, legacy_wallmounted = false;
  int light_source = 0;   // 0..14
  int damage_per_second = 0;
  int drowning = 0;
  int waving = 0;
  int leveled = 0, leveled_max = 127;
  LiquidType liquidtype = LiquidType::none;
  std::string liquid_alternative_flowing, liquid_alternative_source;
  int liquid_viscosity = 0;
  bool liquid_renewable = true;
  int liquid_range = 8;
  std::string post_effect_color;
  std::string use_texture_alpha;
  NodeBox node_box, selection_box, collision_box;
  std::vector<std::string> connects_to;
  // The sides ("top", "bottom", "front", "left", "back", "right", as drawn
  // for facing 0) that connected shapes of neighbours join; empty: every side.
  std::vector<std::string> connect_sides;
  DropSpec drop;

  // ---- node operations (positions are node positions)
  std::function<void(Pos)> on_construct;
  std::function<void(Pos)> on_destruct;
  std::function<void(Pos, const Node& oldnode)> after_destruct;
  // true keeps the placed item in the placer's hand
  std::function<bool(Pos, ObjectRef* placer, ItemStack& stack, const PointedThing&)> after_place_node;
  std::function<void(Pos, const Node& oldnode, const NodeMeta& oldmeta, ObjectRef* digger)> after_dig_node;
  std::function<bool(Pos, ObjectRef* player)> can_dig;
  // Replaces the engine's dig; answers whether the node was dug.
  std::function<bool(Pos, const Node&, ObjectRef* digger)> on_dig;
  std::function<void(Pos, const Node&, ObjectRef* puncher, const PointedThing&)> on_punch;
  std::function<ItemStack(Pos, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&)> on_rightclick;
  // true re-arms the timer with the same timeout
  std::function<bool(Pos, double elapsed)> on_timer;
  // The node's drops when an explosion of `intensity` takes it.
  std::function<std::vector<ItemStack>(Pos, double intensity)> on_blast;
  // true keeps the node from being flooded
  std::function<bool(Pos, const Node& oldnode, const Node& newnode)> on_flood;
  // Asked by a rotating tool before it turns the node to `new_param2`; false
  // refuses the turn. Without it the tool's own rules decide.
  std::function<bool(Pos, const Node&, ObjectRef* user, uint8_t new_param2)> on_rotate;
  std::function<void(Pos, const std::string& formname, const std::map<std::string, std::string>& fields,
                     ObjectRef* sender)> on_receive_fields;
  std::function<int(Pos, const std::string& from_list, int from_index, const std::string& to_list, int to_index,
                    int count, ObjectRef* player)> allow_metadata_inventory_move;
  std::function<int(Pos, const std::string& list, int index, const ItemStack& stack, ObjectRef* player)>
      allow_metadata_inventory_put, allow_metadata_inventory_take;
  std::function<void(Pos, const std::string& from_list, int from_index, const std::string& to_list, int to_index,
                     int count, ObjectRef* player)> on_metadata_inventory_move;
  std::function<void(Pos, const std::string& list, int index, const ItemStack& stack, ObjectRef* player)>
      on_metadata_inventory_put, on_metadata_inventory_take;

  // ---- item operations; an empty optional result leaves the stack as it was
  std::function<std::optional<ItemStack>(ItemStack stack, ObjectRef* user, const PointedThing&)> on_use;
  std::function<ItemStack(ItemStack stack, ObjectRef* placer, const PointedThing&)> on_place;
  std::function<ItemStack(ItemStack stack, ObjectRef* user, const PointedThing&)> on_secondary_use;
  std::function<ItemStack(ItemStack stack, ObjectRef* dropper, Vec3d pos)> on_drop;

  // ---- the game's own fields, readable by any module
  // Data fields by name: "_vkt_hardness", "_vkt_saturation", "_doc_items_longdesc" ...
  Json custom = Json::object();
  // Cross-module hooks that the game calls itself.
  std::function<void(Pos, const Node&, ObjectRef* player)> on_walk_over;
  std::function<bool(ObjectRef* player, const PointedThing&)> on_ignite; // "_on_ignite"; true: handled
  // Other operations by field name ("on_key_use", "on_skeleton_key_use" ...), each a std::function.
  std::map<std::string, std::any> custom_ops;

  bool is_node() const { return type == ItemType::node; }
  int group(const std::string& g) const { return group_rating(groups, g); }
  // A custom data field, or `def` when absent or of another type.
  template <class T>
  T field(const std::string& key, T def) const {
    auto it = custom.find(key);
    if (it == custom.end() || it->is_null()) return def;
    try {
      return it->template get<T>();
    } catch (const Json::exception&) {
      return def;
    }
  }
  template <class Fn>
  const Fn* op(const std::string& key) const {
    auto it = custom_ops.find(key);
    return it == custom_ops.end() ? nullptr : std::any_cast<Fn>(&it->second);
  }
};

} // namespace vk
