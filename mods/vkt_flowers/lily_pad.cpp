// The lily pad: a flat, walkable pad placed on the top or the underside of
// a water source, ice or frosted ice.
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/vkt_flowers/vkt_flowers_parts.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using base_catalogue::fixed_box;

// The same id is used to register the node and to write it into the world in place_lily_pad, so
// the two cannot drift apart.
constexpr const char* kLilyPad = "vkt_flowers:waterlily";

// Water needs both the source type and the water group, so flowing water and sources outside that
// group are refused. Ice is matched by its exact name, frosted ice by group, so any node with a
// non-zero rating there qualifies.
bool carries_lily(const ItemDef& def) {
  return (def.liquidtype == LiquidType::source && def.group("water") != 0) || def.name == "vkt_core:ice" ||
         def.group("frosted_ice") != 0;
}

// Each refusal hands the stack back as it came; an item is taken only after set_node has
// succeeded. The one other way out is the right-click handler of the pointed node, whose returned
// stack is passed on.
ItemStack place_lily_pad(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  const ItemRegistry& items = api.items();
  const Pos target = pt.above;
  const std::string player = placer ? placer->player_name() : "";
  const auto pointed = world.get_node_or_nothing(pt.under);
  const ItemDef* pointed_def = registered_node(items, pointed);
  // A definition is found only if the cell held a node, so the later uses of *pointed need no
  // check of their own.
  if (!pointed_def) return stack;
  // The pointed node's own right-click action goes before placing, unless the placer sneaks.
  // Without a placer it is not tried.
  if (placer && !placer_sneaks(placer) && pointed_def->on_rightclick)
    return pointed_def->on_rightclick(pt.under, *pointed, placer, stack, pt);
  // Only y may differ between the two cells. Pointing at (4,10,7) with the target (4,11,7) is the
  // top face, with (4,9,7) the underside; a side face changes x or z and is refused.
  const bool vertical_face = pt.under.x == target.x && pt.under.z == target.z && pt.under.y != target.y;
  const ItemDef* target_def = registered_node(items, world.get_node_or_nothing(target));
  // The target cell must be replaceable but not liquid, so a pad cannot be put inside deeper water
  // even where that liquid counts as buildable_to.
  if (!vertical_face || !carries_lily(*pointed_def) || !target_def || !target_def->buildable_to ||
      target_def->group("liquid") != 0)
    return stack;
  // Checked after the other conditions, so a violation is recorded only for a placement that would
  // otherwise have been tried.
  if (world.is_protected(target, player)) {
    world.record_protection_violation(target, player);
    return stack;
  }
  // The last value is param2, read as a facedir: 0 to 3 turns the pad at random to one of four
  // directions.
  if (!world.set_node(target, Node{kLilyPad, 0, uint8_t(api.random().range(0, 3))})) return stack;
  if (const ItemDef* item = items.find(stack.name()); item && !item->sound.place.empty())
    api.effects().sound_play(SoundSpec{item->sound.place.name, 1.0}, SoundParams{.pos = to_real(target)});
  if (!api.settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

} // namespace

void register_lily_pad(Api& api) {
  const Translator S{"vkt_flowers"};
  ItemDef d;
  d.name = kLilyPad;
  d.description = S("Lily Pad");
  d.drawtype = DrawType::nodebox;
  // From -31/64 to -30/64: a sheet 1/64 thick that hovers 1/64 above the bottom of its cell.
  d.node_box = fixed_box({-0.5, -31.0 / 64, -0.5, 0.5, -15.0 / 32, 0.5});
  // The selection box is 14/16 wide, narrower than the pad, and reaches down to the cell's bottom
  // with the same top.
  d.selection_box = fixed_box({-7 * kSixteenth, -0.5, -7 * kSixteenth, 7 * kSixteenth, -15.0 / 32, 7 * kSixteenth});
  d.tiles = {"flowers_waterlily.png", "flowers_waterlily.png^[transformFY"};
  d.inventory_image = d.wield_image = "flowers_waterlily.png";
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.paramtype2 = ParamType2::facedir;
  // Without this the pointing ray would pass through water, and place_lily_pad would not see the
  // source as the pointed node.
  d.liquids_pointable = true;
  d.walkable = true;
  d.groups = {{"dig_immediate", 3}, {"plant", 1},         {"dig_by_water", 1},
              {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}, {"deco_block", 1}};
  d.sound = VktSounds::make(VktSounds::Preset::leaves);
  d.node_placement_prediction = "";
  d.custom["_doc_items_longdesc"] =
      S("A lily pad is a flat plant block which can be walked on. It can be placed on water sources, as well as "
        "the ice and frosted ice.");
  // The handler keeps a reference to api, which therefore has to outlive the registered node.
  d.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    return place_lily_pad(api, std::move(stack), placer, pt);
  };
  api.items().register_node(std::move(d));
}

} // namespace vk
