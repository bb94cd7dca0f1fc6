// Concrete powder mixed from sand, gravel and a dye, which falls like sand
// and hardens into the concrete of its colour in water: at once when placed
// into water, and by a rule when water comes beside it.
#include <string>
#include <unordered_map>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_colorblocks/colorblocks_parts.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

const Translator S{"vkt_colorblocks"};
constexpr const char* kHardenTo = "_vkt_colorblocks_harden_to";

const char* const kPowderHelp =
    "Concrete powder falls like sand and sets into concrete of its colour as soon as it touches water.";
const char* const kConcreteHelp = "Concrete is set concrete powder: a smooth building block of a strong, even colour.";

// What a powder becomes in water, from its definition ("" for none).
std::string harden_to(const ItemDef* def) { return def ? def->field<std::string>(kHardenTo, "") : ""; }

// Placed against a cell of water, the powder goes in as its concrete.
ItemStack place_powder(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  if (auto clicked = forward_rightclick(api, stack, placer, pointed)) return *clicked;
  const std::string powder = stack.name();
  const ItemDef* front = api.items().find(api.world().get_node(pointed.above).name);
  if (front && front->group("water") != 0)
    if (const std::string concrete = harden_to(api.items().find(powder)); !concrete.empty()) stack.set_name(concrete);
  ItemStack left = api.actions().item_place_node(std::move(stack), placer, pointed).stack;
  // The last powder placed leaves the hand empty.
  if (!left.empty()) left.set_name(powder);
  return left;
}

} // namespace

void register_concrete(Api& api) {
  ItemRegistry& items = api.items();
  for (const BlockColour& colour : block_colours()) {
    const std::string suffix = colour.name;
    const std::string powder = "vkt_colorblocks:concrete_powder_" + suffix;
    const std::string concrete = "vkt_colorblocks:concrete_" + suffix;

    ItemDef def;
    def.name = powder;
    def.description = S("@1 Concrete Powder", S(colour.word));
    def.tiles = {"vkt_colorblocks_concrete_powder_" + suffix + ".png"};
    def.stack_max = 64;
    def.is_ground_content = false;
    def.groups = {{"handy", 1},         {"shovely", 1},      {"concrete_powder", 1},
                  {"building_block", 1}, {"falling_node", 1}, {"material_sand", 1}};
    def.sound = VktSounds::make(VktSounds::Preset::sand);
    def.custom["_vkt_hardness"] = 0.5;
    def.custom["_doc_items_longdesc"] = S(kPowderHelp);
    def.custom[kHardenTo] = concrete;
    def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
      return place_powder(api, std::move(stack), placer, pointed);
    };
    items.register_node(std::move(def));

    def = ItemDef{};
    def.name = concrete;
    def.description = S("@1 Concrete", S(colour.word));
    def.tiles = {"vkt_colorblocks_concrete_" + suffix + ".png"};
    def.stack_max = 64;
    def.is_ground_content = false;
    def.groups = {{"handy", 1}, {"pickaxey", 1}, {"concrete", 1}, {"building_block", 1}, {"material_stone", 1}};
    def.sound = VktSounds::make(VktSounds::Preset::stone);
    def.custom["_vkt_hardness"] = 1.8;
    def.custom["_doc_items_longdesc"] = S(kConcreteHelp);
    items.register_node(std::move(def));

    const std::string sand = "vkt_core:sand", gravel = "vkt_core:gravel";
    api.crafts().add(CraftRecipe::shapeless(
        powder + " 8", {sand, sand, sand, sand, gravel, gravel, gravel, gravel, std::string("vkt_dye:") + colour.dye}));
  }

  api.world().register_abm(PeriodicRule{
      .label = "Concrete powder hardening",
      .nodenames = {"group:concrete_powder"},
      .neighbors = {"group:water"},
      .interval = 1,
      .chance = 1,
      // Definitions are fixed once loading ends: each one's field is read
      // once, into the node it hardens to (only its parameters change per call).
      .action =
          [&api, cache = std::unordered_map<const ItemDef*, Node>()](const Pos& pos, const Node& node) mutable {
            const ItemDef* def = &api.world().def_at(pos);
            auto it = cache.find(def);
            if (it == cache.end()) it = cache.emplace(def, Node{harden_to(def), 0, 0}).first;
            Node& concrete = it->second;
            if (concrete.name.empty()) return;
            concrete.param1 = node.param1;
            concrete.param2 = node.param2;
            api.world().swap_node(pos, concrete);
          },
  });
}

} // namespace vk
