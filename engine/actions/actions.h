#pragma once
// The actions of players on the world: dig, place, punch, use, secondary
// use, drop, eat, craft and inventory moves, with the global callbacks game
// code registers for them. Input that comes from a client (positions,
// pointed things, list names and indices) is checked here: a refused action
// answers why and changes nothing.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/inventory.h"
#include "engine/content/inventory_guards.h"
#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class World;
class ItemRegistry;
class PlayerManager;
class Player;
class ObjectManager;
class CraftRegistry;
class DetachedInventories;
class NodeDropHandlerSlot;
class Forms;
class Settings;
class SharedRandom;
class Log;
class NodeMeta;

struct ActionServices {
  World& world;
  ItemRegistry& items;
  PlayerManager& players;
  ObjectManager& objects;
  CraftRegistry& crafts;
  DetachedInventories& detached;
  NodeDropHandlerSlot& node_drops;
  Forms& forms;
  Settings& settings;
  SharedRandom& random;
  Log& log;
};

struct DigOutcome {
  bool dug = false;
  double time = 0;   // seconds the dig takes with the wielded item
  std::string error; // why the dig was refused ("" when it ran)
};

struct PlaceOutcome {
  bool placed = false;
  bool rightclicked = false;  // the pointed node took the click (or showed its form)
  std::optional<Pos> pos;     // where a node was placed
  ItemStack stack;            // the wielded stack after the action
  std::string error;
};

// The default node placement's answer: the stack left and the placed cell.
struct NodePlacement {
  ItemStack stack;
  std::optional<Pos> pos;
  std::string error; // why nothing was placed
};

struct InventoryLocation {
  enum class Kind { player, node, detached };
  Kind kind = Kind::player;
  Pos pos;           // node
  std::string name;  // detached inventory name
  std::string list;
};
// "LIST", "node:X,Y,Z:LIST" or "detached:NAME:LIST"; nullopt when malformed.
std::optional<InventoryLocation> parse_inventory_location(const std::string& text);

struct MoveRequest {
  std::string from, to; // inventory locations
  int from_index = 0;   // 0-based
  int to_index = 0;
  int count = 0;        // 0: the whole stack
};

struct MoveAnswer {
  int moved = 0;
  bool swapped = false;
  std::string error;
};

class Actions {
public:
  using DigNodeFn = std::function<void(Pos, const Node& oldnode, ObjectRef* digger)>;
  // true keeps the placed item in the placer's stack
  using PlaceNodeFn = std::function<bool(Pos, const Node& newnode, ObjectRef* placer, const Node& oldnode,
                                         const ItemStack& stack, const PointedThing&)>;
  using PunchNodeFn = std::function<void(Pos, const Node&, ObjectRef* puncher, const PointedThing&)>;
  struct InventoryAction {
    std::string from_list, to_list;
    int from_index = 0, to_index = 0, count = 0;
    ItemStack stack; // what moved
  };
  // action: "move" (inside the player's inventory), "put" (into it) or "take" (out of it)
  using InventoryActionFn = std::function<void(Player&, const std::string& action, const InventoryAction&)>;

  explicit Actions(ActionServices services);
  Actions(const Actions&) = delete;
  Actions& operator=(const Actions&) = delete;

  // ---- global callbacks, run in registration order
  void register_on_dignode(DigNodeFn fn) { on_dig_.push_back(std::move(fn)); }
  void register_on_placenode(PlaceNodeFn fn) { on_place_.push_back(std::move(fn)); }
  void register_on_punchnode(PunchNodeFn fn) { on_punch_.push_back(std::move(fn)); }
  // Craft callbacks live with the craft registry; this registers there.
  void register_on_craft(const std::function<std::optional<ItemStack>(const ItemStack& result, ObjectRef* player,
                                                                      const std::vector<ItemStack>& old_grid,
                                                                      InventoryList& craft_list)>& fn);
  void register_on_player_inventory_action(InventoryActionFn fn) { on_inventory_.push_back(std::move(fn)); }
  // Answers true when any callback kept the item.
  bool run_on_placenode(Pos pos, const Node& newnode, ObjectRef* placer, const Node& oldnode, const ItemStack& stack,
                        const PointedThing& pointed);
  void run_on_dignode(Pos pos, const Node& oldnode, ObjectRef* digger);

  // ---- player actions (checked input)
  DigOutcome dig(Player& player, Pos pos);
  PlaceOutcome place(Player& player, const PointedThing& pointed);
  std::string punch(Player& player, Pos pos); // "" or why it was refused
  // The wielded item's use operation at the pointed thing; without one a
  // pointed node is punched. Answers why it was refused, or "".
  std::string use(Player& player, const PointedThing& pointed);
  // Both answer why they were refused, or "".
  std::string secondary_use(Player& player);
  std::string drop(Player& player);
  // Takes `count` crafts from the player's craft grid; answers how many were made.
  int craft(Player& player, int count, std::string* error = nullptr);
  MoveAnswer move(Player& player, const MoveRequest& request);
  // A punch with the time since the player's last one (nothing: the tool's
  // full interval, a punch at full strength).
  std::string punch_object(Player& player, uint64_t id, std::optional<double> time_from_last_punch = std::nullopt);
  std::string right_click_object(Player& player, uint64_t id);

  // ---- operations game code calls
  // The engine's dig of a node: protection (for a player digger), the dig
  // guard, then the default dig. `digger` may be nullptr. True when dug.
  bool node_dig(Pos pos, const Node& node, ObjectRef* digger);
  // The default node placement. `param2` overrides the facing.
  NodePlacement item_place_node(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                std::optional<uint8_t> param2 = std::nullopt);
  // Places with a facing taken from the clicked face (the node's axis
  // follows it), perpendicular to it when `invert` (sneaking).
  NodePlacement rotate_and_place(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                 bool invert = false);
  // The default drop: the stack as a dropped item in front of the eye.
  ItemStack item_drop(ItemStack stack, ObjectRef* dropper, Vec3d pos);
  // The default node drop handler: into the digger's main list, leftovers
  // dropped at the node; creative diggers get only what they lack.
  void default_drop_handler(Pos pos, std::vector<ItemStack> drops, ObjectRef* digger);
  // Whether a player plays creative (places without using up, digs without
  // wear, gets only the drops lacking): by default the setting "creative_mode"
  // or the privilege "creative"; a game module may put its own rule in place.
  bool is_creative(const ObjectRef* player) const;
  using CreativeRule = std::function<bool(const std::string& player_name)>;
  void set_creative_rule(CreativeRule rule) { creative_rule_ = std::move(rule); }
  // How far a player reaches with a stack: the item's range, the hand's for none.
  double reach(const ItemStack& wielded) const;
  // Refreshes the craft result preview of a player's craft grid.
  void update_craft_preview(Player& player);
  // Refreshes it when the grid changed since the last preview, whoever changed it.
  void follow_craft_grid(Player& player);

private:
  // Why a dig of this node by this digger is refused ("" when allowed).
  std::string dig_refusal(Pos pos, const Node& node, ObjectRef* digger);
  void default_dig(Pos pos, const Node& node, ObjectRef* digger);
  std::string check_pointed_node(const Player& player, const PointedThing& pointed) const;
  void give_or_drop(Player& player, const ItemStack& stack);
  // Taking from the craft result slot into a slot of the player's inventory: one craft.
  MoveAnswer take_craft_result(Player& player, GuardedInventory to, const std::string& list, int index);

  ActionServices s_;
  std::map<std::string, InventoryList> previewed_grids_; // by player name
  // The cell the default placement last set, read by the place action.
  std::optional<Pos> last_placed_;
  CreativeRule creative_rule_;
  std::vector<DigNodeFn> on_dig_;
  std::vector<PlaceNodeFn> on_place_;
  std::vector<PunchNodeFn> on_punch_;
  std::vector<InventoryActionFn> on_inventory_;
};

} // namespace vk
