// The five hoes: tilling with wear, their recipes, fuel and cooking.
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
// The wear that uses up a tool. It is divided by a hoe's uses: 65535 / 60 gives the wood hoe
// 1092.25 per tilled block.
constexpr double kFullWear = 65535;

struct HoeRow {
  const char* name;
  const char* description;
  const char* image;
  // Successful tillings until the hoe is worn out.
  int uses;
  double full_punch_interval;
  const char* material; // the head in the recipe, also the repair material
  const char* cooks_to; // "" when it does not cook
};

// The wood hoe has to stay in the first row, because the help flag and the fuel recipe both refer
// to index 0.
const HoeRow kHoes[] = {
    {"vkt_farming:hoe_wood", "Wood Hoe", "farming_tool_woodhoe.png", 60, 1, "group:wood", ""},
    {"vkt_farming:hoe_stone", "Stone Hoe", "farming_tool_stonehoe.png", 132, 0.5, "vkt_core:cobble", ""},
    {"vkt_farming:hoe_iron", "Iron Hoe", "farming_tool_steelhoe.png", 251, 0.33333333, "vkt_core:iron_ingot",
     "vkt_core:iron_nugget"},
    {"vkt_farming:hoe_gold", "Golden Hoe", "farming_tool_goldhoe.png", 33, 1, "vkt_core:gold_ingot",
     "vkt_core:gold_nugget"},
    {"vkt_farming:hoe_diamond", "Diamond Hoe", "farming_tool_diamondhoe.png", 1562, 0.25, "vkt_core:diamond", ""},
};
constexpr double kHoeFuelTime = 10, kHoeCookTime = 10;

const char* const kLongdesc =
    "Hoes are essential tools for growing crops. They are used to create farmland in order to plant seeds on it. "
    "Hoes can also be used as very weak weapons in a pinch.";
const char* const kUsage =
    "Use the hoe on a cultivatable block (by rightclicking it) to turn it into farmland. Dirt, grass blocks and "
    "grass paths are cultivatable blocks. Using a hoe on coarse dirt turns it into dirt.";

} // namespace

// Answers true only when the node was changed, which on_place uses to decide about wear. Rating 2
// becomes farmland and rating 1 becomes dirt; any other rating, or something other than air above,
// is refused. Protection is asked last, so blocks that cannot be tilled do not reach that check.
bool VktFarming::create_soil(const Pos& pos, const std::string& player) {
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  const Node node = world.get_node(pos);
  const int cultivatable = items.group_rating(node.name, "cultivatable");
  if ((cultivatable != 1 && cultivatable != 2) || world.get_node(pos + kUp).name != "air") return false;
  if (refused_by_protection(pos, player)) return false;
  if (cultivatable == 2) {
    // The old param2 is carried over to the farmland, whereas the dirt below starts with a default
    // one.
    world.set_node(pos, Node{"vkt_farming:soil", 0, node.param2});
    api_.effects().sound_play(SoundSpec{"default_dig_crumbly", 0.5}, SoundParams{.pos = to_real(pos)});
  } else {
    world.set_node(pos, Node{"vkt_core:dirt"});
    api_.effects().sound_play(SoundSpec{"default_dig_crumbly", 0.6}, SoundParams{.pos = to_real(pos)});
  }
  return true;
}

// Registers each row as a tool with its recipes. The tools share one on_place callback that
// differs only in the wear captured for the row.
void load_vkt_farming_hoes(VktFarming& farming) {
  Api& api = farming.api();
  for (const HoeRow& row : kHoes) {
    ItemDef def;
    def.name = row.name;
    def.description = farming.S(row.description);
    def.inventory_image = row.image;
    def.wield_image = row.image;
    def.groups = {{"tool", 1}, {"hoe", 1}};
    ToolCapabilities caps;
    caps.full_punch_interval = row.full_punch_interval;
    caps.damage_groups = {{"fleshy", 1}};
    def.tool_capabilities = caps;
    def.custom["_doc_items_longdesc"] = farming.S(kLongdesc);
    def.custom["_doc_items_usagehelp"] = farming.S(kUsage);
    def.custom["_repair_material"] = row.material;
    // Compares addresses, not contents, which works because the loop goes over the table by
    // reference.
    if (&row == &kHoes[0]) def.custom["_doc_items_hidden"] = false; // the wood hoe
    // The wear is worked out once at registration and captured by value. The farming table is
    // captured by reference and must outlive the tools.
    def.on_place = [&farming, wear = kFullWear / row.uses](ItemStack stack, ObjectRef* user,
                                                            const PointedThing& pointed) {
      if (pointed.type != PointedThing::Type::node) return stack;
      Api& api = farming.api();
      const Node node = api.world().get_node(pointed.under);
      const ItemDef* node_def = api.items().find(node.name);
      // A node with its own right-click action takes precedence and the hoe is not worn. Sneaking
      // skips this, so the ground can still be tilled, and so does a missing user.
      if (user && !placer_sneaks(user) && node_def && node_def->on_rightclick)
        return node_def->on_rightclick(pointed.under, node, user, stack, pointed);
      // A refused tilling returns the stack without wear.
      if (!farming.create_soil(pointed.under, user ? user->player_name() : "")) return stack;
      // Read at each use, so a changed setting applies without registering the hoes again.
      if (!api.settings().get_bool("creative_mode", false)) stack.add_wear(wear);
      return stack;
    };
    api.items().register_tool(std::move(def));

    const std::string m = row.material, stick = "vkt_core:stick";
    // The two recipes mirror each other, so the sticks may stand under either half of the head.
    api.crafts().add(CraftRecipe::shaped(row.name, {{m, m}, {"", stick}, {"", stick}}));
    api.crafts().add(CraftRecipe::shaped(row.name, {{m, m}, {stick, ""}, {stick, ""}}));
    // This applies to the iron and gold hoes, which cook into one nugget each whatever their wear
    // column says in the table.
    if (*row.cooks_to) api.crafts().add(CraftRecipe::cooking(row.cooks_to, row.name, kHoeCookTime));
  }
  // Among the hoes the wood one alone is given a fuel recipe here.
  api.crafts().add(CraftRecipe::fuel(kHoes[0].name, kHoeFuelTime));
}

} // namespace vk
