#pragma once
// The global table "default": the base family's shared constant, form texts
// and helpers. Every file of the module adds to it while the module loads;
// other base-family modules read it afterwards.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/vec.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

class Api;
class ObjectRef;
class Player;
struct LeafDecayDef;
struct ChestTable;
struct ChestDef;

struct DefaultTable {
  // The light of the brightest base light sources.
  static constexpr int LIGHT_MAX = 14;

  explicit DefaultTable(Api& api) : api(api) {}

  // Eight 1x1 hotbar background images from (x, y) rightwards, to lie under
  // the hotbar row of the player's main list in a form.
  static std::string get_hotbar_bg(double x, double y);

  // The 8 wide survival inventory form: 3x3 craft grid, arrow, preview, main list.
  std::string gui_survival_form;

  // ---- shared helpers (functions.cpp)
  // Appends the non-empty stacks of a node inventory list, in slot order.
  void get_inventory_drops(Pos pos, const std::string& list, std::vector<ItemStack>& drops) const;
  // Whether a player may use the owned node at pos: its owner, a holder of
  // `protection_bypass`, or a player wielding a key cut for its lock.
  bool can_interact_with_node(ObjectRef* player, Pos pos) const;
  // With a digger, digs the node of the same name directly above pos through
  // the engine's dig. When that node's own after-dig calls this function
  // again, the call only records where to go on, so a column of any height
  // is dug in one loop rather than by recursion.
  void dig_up(Pos pos, const Node& node, ObjectRef* digger);

  // ---- growth and cooling actions of the world rules (world_rules.cpp). The
  // rules look them up at every run, so a module replacing one is obeyed.
  std::function<void(Pos, const Node&)> cool_lava;
  std::function<bool(Pos, const Node&)> grow_cactus, grow_papyrus; // true when a node was added
  // ---- chests (chests.cpp): the sub-table `chest`, and its registration
  // function under its older name here.
  std::shared_ptr<ChestTable> chest;
  void register_chest(const std::string& name, const ChestDef& def);

  // ---- leaf decay (leafdecay.cpp)
  void register_leafdecay(const LeafDecayDef& def);
  // The after-place operation of leaves: a player who is not sneaking marks
  // the leaf as placed (node parameter 1), so that it never decays. Keeps
  // nothing in the placer's hand.
  bool after_place_leaves(Pos pos, ObjectRef* placer, ItemStack& stack, const PointedThing& pointed) const;

  // ---- trees, saplings and bushes (trees.cpp). Other modules may replace
  // these; the sapling timers look them up at every firing.
  std::function<bool(Pos)> can_grow;     // soil below and light 13 or more
  std::function<void(Pos)> grow_sapling; // the growth step
  std::function<void(Pos, bool apples)> grow_tree;
  std::function<void(Pos)> grow_jungle_tree;
  std::function<void(Pos, bool snow)> grow_pine_tree;
  std::function<void(Pos)> grow_new_apple_tree, grow_new_jungle_tree, grow_new_emergent_jungle_tree,
      grow_new_pine_tree, grow_new_snowy_pine_tree, grow_new_acacia_tree, grow_new_aspen_tree, grow_bush,
      grow_blueberry_bush, grow_acacia_bush, grow_pine_bush, grow_large_cactus;
  // The place operation of saplings: places `sapling` unless the growth box
  // (offsets from the target, bounds included) touches protection.
  std::function<ItemStack(ItemStack stack, ObjectRef* placer, const PointedThing& pointed, const std::string& sapling,
                          Pos box_min, Pos box_max, int interval)>
      sapling_on_place;

  // ---- furnace form builders (furnace.cpp). The furnace looks them up at
  // every construction and timer run, so a module that replaces one (the
  // inventory screens replace the burning form) changes every furnace.
  std::function<std::string(int fuel_percent, int item_percent)> get_furnace_active_formspec;
  std::function<std::string()> get_furnace_inactive_formspec;
  // Nine-wide forms the inventory screens add for other modules; the base
  // chests and the idle furnace keep their own builders above.
  std::string furnace_inactive_formspec, chest_formspec;
  std::function<std::string(Pos)> get_locked_chest_formspec; // grows the chest first

  // ---- the player model's tables and functions, the very ones of `player_api`
  // when that module is present (null and empty otherwise)
  std::map<std::string, PlayerModel>* registered_player_models = nullptr;
  std::function<void(const std::string& name, PlayerModel def)> player_register_model;
  std::map<std::string, bool>* player_attached = nullptr;
  std::function<PlayerApi::AnimationState(const Player&)> player_get_animation;
  std::function<void(Player&, const std::string& model_name)> player_set_model;
  std::function<void(Player&, std::optional<std::vector<std::string>> textures)> player_set_textures;
  std::function<void(Player&, const std::string& animation, std::optional<double> speed)> player_set_animation;

  // ---- legacy names, kept for callers written against older versions (legacy.cpp)
  std::string gui_suvival_form;              // the survival form under its old misspelt name
  std::string gui_bg, gui_bg_img, gui_slots; // empty, so old form code that joins them still works
  static constexpr int WATER_ALPHA = 160;    // the transparency of the water source
  std::optional<int> WATER_VISC, LAVA_VISC;  // the viscosities of the liquid sources, when registered
  // Marks a registered node as falling; logs that the call is deprecated.
  void register_falling_node(const std::string& node_name, const std::string& texture) const;
  // Turns the node at pos into a falling block of `node_name`.
  void spawn_falling_node(Pos pos, const std::string& node_name) const;
  // The area protection query, under its old name; logs that it is deprecated.
  bool intersects_protection(Pos min, Pos max, const std::string& player, int interval) const;

  Api& api;

private:
  struct DigUpStep {
    Pos pos;
    std::string name;
    ObjectRef* digger;
  };
  bool digging_up_ = false;
  std::optional<DigUpStep> next_dig_up_; // asked for by a node the loop dug
};

} // namespace vk
