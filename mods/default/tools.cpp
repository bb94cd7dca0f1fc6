#include "mods/default/tools.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/chests_locks.h"
#include "mods/default/default_table.h"
#include "mods/vkt_autogroup/vkt_autogroup_table.h"

namespace vk {

namespace {

// Dig times by group rating 1, 2, 3; 0 means the rating is out of reach.
using Times = std::array<double, 3>;

struct Material {
  const char* id;          // "wood" -> "default:pick_wood"
  const char* adjective;   // "Wooden Pickaxe"
  const char* image;       // "default_tool_woodpick.png"
  int uses;
  int maxlevel;
  Times times;             // base dig times; each kind scales them
  int damage;              // the sword's; other tools hit for less
  bool flammable;
  const char* dig_material; // its material among the dig-time groups
};

struct Kind {
  const char* id;          // "pick"
  const char* noun;        // "Pickaxe"
  const char* group;       // the dig group it rates
  double time_factor;      // against the material's base times
  int damage_less;         // than the sword's damage
  double punch_interval;
  // The dig-time kinds it rates on extended nodes, by the groups "<kind>_dig"
  // and, when `by_material`, "_" and the material ("pickaxey_dig_wood").
  std::array<const char*, 2> dig_kinds;
  bool by_material;
};

// Harder materials dig higher ratings, faster, more often, and reach a higher `level`.
constexpr Material kMaterials[] = {
    {"wood", "Wooden", "wood", 10, 1, {0, 3.0, 1.6}, 2, true, "wood"},
    {"stone", "Stone", "stone", 20, 1, {0, 2.0, 1.0}, 4, false, "stone"},
    {"bronze", "Bronze", "bronze", 20, 2, {4.5, 1.8, 0.9}, 6, false, "iron"},
    {"steel", "Steel", "steel", 20, 2, {4.0, 1.6, 0.8}, 6, false, "iron"},
    {"mese", "Mese", "mese", 20, 3, {2.4, 1.2, 0.6}, 7, false, "diamond"},
    {"diamond", "Diamond", "diamond", 30, 3, {2.0, 1.0, 0.5}, 8, false, "diamond"},
};

constexpr Kind kKinds[] = {
    {"pick", "Pickaxe", "cracky", 1.0, 2, 1.2, {"pickaxey", nullptr}, true},
    {"shovel", "Shovel", "crumbly", 0.4, 3, 1.2, {"shovely", nullptr}, true},
    {"axe", "Axe", "choppy", 0.9, 1, 1.0, {"axey", nullptr}, true},
    {"sword", "Sword", "snappy", 0.25, 0, 0.8, {"swordy", "swordy_cobweb"}, false},
};

std::string tool_name(const Material& m, const Kind& k) { return std::string("default:") + k.id + "_" + m.id; }

// The hand: soft things only, and it never wears.
ToolCapabilities hand_capabilities() {
  ToolCapabilities caps;
  caps.full_punch_interval = 0.9;
  caps.groupcaps["crumbly"] = {{{2, 3.0}, {3, 0.7}}, 0, 1};
  caps.groupcaps["snappy"] = {{{3, 0.4}}, 0, 1};
  caps.groupcaps["oddly_breakable_by_hand"] = {{{1, 3.5}, {2, 2.0}, {3, 0.7}}, 0, 1};
  caps.damage_groups["fleshy"] = 1;
  return caps;
}

// A tool digs its own group as its material allows, and everything else as
// the hand does, so that holding a pick does not stop a player digging dirt.
ToolCapabilities capabilities(const Material& m, const Kind& k) {
  ToolCapabilities caps = hand_capabilities();
  caps.full_punch_interval = k.punch_interval;
  caps.max_drop_level = m.maxlevel - 1;
  ToolGroupCap cap;
  cap.uses = m.uses;
  cap.maxlevel = m.maxlevel;
  for (int rating = 1; rating <= 3; ++rating)
    if (double t = m.times[size_t(rating - 1)]; t > 0) cap.times.set(rating, t * k.time_factor);
  caps.groupcaps[k.group] = cap;
  caps.damage_groups["fleshy"] = std::max(1, m.damage - k.damage_less);
  return caps;
}

void register_hand(ItemRegistry& items) {
  ItemDef hand;
  hand.name = "";
  hand.wield_image = "wieldhand.png";
  hand.wield_scale = {1, 1, 2.5};
  hand.tool_capabilities = hand_capabilities();
  items.register_plain_item(std::move(hand));
}

void register_tool_set(ItemRegistry& items) {
  for (const Material& m : kMaterials) {
    for (const Kind& k : kKinds) {
      ItemDef def;
      def.name = tool_name(m, k);
      def.description = std::string(m.adjective) + " " + k.noun;
      def.inventory_image = std::string("default_tool_") + m.image + k.id + ".png";
      def.tool_capabilities = capabilities(m, k);
      def.groups[k.id == std::string("pick") ? "pickaxe" : k.id] = 1;
      if (m.flammable) def.groups["flammable"] = 2;
      items.register_tool(std::move(def));
    }
  }
}

// Extended nodes rate none of the base dig groups; once the dig-time pass has
// run, the hand digs them by `handy_dig` and each tool also by its own kind's
// groups, taking over the pass's times. A tool wears there as it does on a
// base node of level 0 in its own group; the hand and the hand's part of a
// tool never wear.
void take_over_dig_times(ItemRegistry& items, const VktAutogroup& table) {
  // Each group's times are made once; the tools digging by it share them.
  std::map<std::string, ToolGroupCap> made;
  auto capability = [&table, &made](const std::string& group, int uses) {
    auto it = made.find(group);
    if (it == made.end()) it = made.emplace(group, dig_time_capability(table.digtimes.at(group), 0)).first;
    ToolGroupCap cap = it->second;
    cap.uses = uses;
    return cap;
  };
  std::map<std::string, ToolGroupCap> hand{{"handy_dig", capability("handy_dig", 0)}};
  // The hand in force may be a creative module's, loaded later: that module
  // gives it its own times after this has run.
  if (ItemDef* def = items.find_mutable(""); def && def->tool_capabilities)
    def->tool_capabilities->extended_groupcaps = hand;
  for (const Material& m : kMaterials) {
    const int uses = int(m.uses * std::pow(3.0, m.maxlevel));
    for (const Kind& k : kKinds) {
      ItemDef* def = items.find_mutable(tool_name(m, k));
      if (!def || !def->tool_capabilities) continue;
      auto& caps = def->tool_capabilities->extended_groupcaps;
      caps = hand;
      for (const char* kind : k.dig_kinds) {
        if (!kind) continue;
        std::string group = std::string(kind) + "_dig";
        if (k.by_material) group += std::string("_") + m.dig_material;
        caps[group] = capability(group, uses);
      }
    }
  }
}

// Applied to a node (a right-click that the node itself does not take, as
// when sneaking), the key calls the node's key operation.
ItemStack apply_key(Api& api, ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  const ItemDef* def = api.items().find(api.world().get_node(pointed.under).name);
  if (const auto* on_key_use = def ? def->op<OnKeyUseFn>(kOnKeyUse) : nullptr) (*on_key_use)(pointed.under, user);
  return stack;
}

void register_key(Api& api) {
  ItemDef key;
  key.name = "default:key";
  key.description = "Key";
  key.inventory_image = "default_key.png";
  key.groups = {{"key", 1}, {"not_in_creative_inventory", 1}};
  key.stack_max = 1;
  key.on_place = [&api](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return apply_key(api, std::move(stack), user, pointed);
  };
  api.items().register_tool(std::move(key));
}

// The floor torch is the item; pointed at a ceiling or a wall it becomes the
// ceiling or the wall form, mounted on the pointed node.
ItemStack place_torch(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  Pos dir = pointed.under - pointed.above;
  const char* form = dir.y < 0 ? "default:torch" : dir.y > 0 ? "default:torch_ceiling" : "default:torch_wall";
  ItemStack as_form = stack;
  as_form.set_name(form);
  ItemStack left = api.actions().item_place_node(as_form, placer, pointed, dir_to_wallmounted(to_real(dir))).stack;
  left.set_name("default:torch"); // an emptied stack stays empty
  return left;
}

// The torch: one item, placed as one of three nodes by where it is put.
void register_torch(Api& api) {
  ItemRegistry& items = api.items();
  struct Form {
    const char* name;
    const char* description;
    const char* mesh;
    bool in_creative;
  };
  constexpr Form forms[] = {
      {"default:torch", "Torch", "torch_floor.obj", true},
      {"default:torch_wall", "Torch", "torch_wall.obj", false},
      {"default:torch_ceiling", "Torch", "torch_ceiling.obj", false},
  };
  for (const Form& f : forms) {
    ItemDef def;
    def.name = f.name;
    def.description = f.description;
    def.drawtype = DrawType::mesh;
    def.mesh = f.mesh;
    def.tiles = {"default_torch_on_floor_animated.png"};
    def.inventory_image = "default_torch_on_floor.png";
    def.wield_image = "default_torch_on_floor.png";
    def.paramtype = ParamType::light;
    def.paramtype2 = ParamType2::wallmounted;
    def.sunlight_propagates = true;
    def.walkable = false;
    def.floodable = true;
    def.light_source = DefaultTable::LIGHT_MAX - 2;
    def.groups = {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"torch", 1}};
    if (!f.in_creative) {
      def.groups["not_in_creative_inventory"] = 1;
      def.drop = DropSpec::of("default:torch");
    } else {
      def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
        return place_torch(api, std::move(stack), placer, pointed);
      };
    }
    items.register_node(std::move(def));
  }
}

} // namespace

void register_tools(Api& api) {
  ItemRegistry& items = api.items();
  register_hand(items);
  register_tool_set(items);
  register_key(api);
  register_torch(api);
  // The pass's times are complete once every module has loaded.
  api.modules().register_on_mods_loaded([&api] {
    if (const auto* table = api.modules().table<VktAutogroup>("vkt_autogroup"))
      take_over_dig_times(api.items(), *table);
  });
}

} // namespace vk
