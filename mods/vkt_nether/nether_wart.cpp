// Nether wart: planted on soul sand, it grows through four stages.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_nether/vkt_nether_files.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

constexpr const char* kWartItem = "vkt_nether:nether_wart_item";
// The group that marks ground for warts. Planting and growth both test it, and the soul sand block
// carries it.
constexpr const char* kSoil = "soil_nether_wart";

struct Stage {
  const char* name;
  const char* description;
  const char* longdesc; // nullptr: the help entry of the first stage
  double height;        // of the selection box
  const char* texture;
};

// Kept in order of growth, because a plant grows by taking the name of the next row.
const Stage kStages[] = {
    {"vkt_nether:nether_wart_0", "Premature Nether Wart (Stage 1)",
     "A premature nether wart has just recently been planted on soul sand. Nether wart slowly grows on soul sand in "
     "4 stages (the second and third stages look identical). Although nether wart is home to the Nether, it grows "
     "in any dimension.",
     6.0 / 16, "vkt_nether_nether_wart_stage_0.png"},
    {"vkt_nether:nether_wart_1", "Premature Nether Wart (Stage 2)", nullptr, 0.65,
     "vkt_nether_nether_wart_stage_1.png"},
    {"vkt_nether:nether_wart_2", "Premature Nether Wart (Stage 3)", nullptr, 0.65,
     "vkt_nether_nether_wart_stage_1.png"},
    {"vkt_nether:nether_wart", "Mature Nether Wart",
     "The mature nether wart is a plant from the Nether and reached its full size and won't grow any further. It "
     "is ready to be harvested for its items.",
     0.95, "vkt_nether_nether_wart_stage_2.png"},
};
// Index of the last row above. It bounds the registration loop, ends growth and selects the richer
// drop, so a new stage means changing this and the node names in the growth rule.
constexpr int kMature = 3;

// Two warts, then two more with chance 1 in 3, else one more with chance 1 in 3.
DropSpec mature_drops() {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  // The first entry always hits and takes one of the two places, leaving one for chance: four
  // warts in 1/3 of cases, three in 2/3 x 1/3 = 2/9, and two in the other 4/9.
  d.max_items = 2;
  const std::string item = kWartItem;
  d.entries = {{{item + " 2"}, 1, {}}, {{item + " 2"}, 3, {}}, {{item}, 3, {}}};
  return d;
}

ItemDef stage_node(const Translator& S, const Stage& s, int index) {
  ItemDef def;
  def.name = s.name;
  def.description = S(s.description);
  // A stage without a text makes no help entry; load_nether_wart links it to the first stage's
  // entry instead.
  if (s.longdesc) def.custom["_doc_items_longdesc"] = S(s.longdesc);
  else def.custom["_doc_items_create_entry"] = false;
  def.drawtype = DrawType::plantlike;
  def.paramtype = ParamType::light;
  def.paramtype2 = ParamType2::meshoptions;
  // Must match the 3 that plant_wart writes, since planting sets the node directly with its own
  // value.
  def.place_param2 = 3;
  def.has_place_param2 = true;
  def.walkable = false;
  def.tiles = {s.texture};
  def.inventory_image = def.wield_image = s.texture;
  def.selection_box.type = "fixed";
  // The height counts up from the cell's floor at -0.5: the first stage's 6/16 = 0.375 puts the
  // top at -0.125.
  def.selection_box.fixed = {{-0.5, -0.5, -0.5, 0.5, -0.5 + s.height, 0.5}};
  def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"plant", 1}, {"attached_node", 1},
                {"dig_by_water", 1},  {"destroy_by_lava_flow", 1},     {"dig_by_piston", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::leaves);
  // An unripe plant only gives back the one wart that was planted.
  def.drop = index == kMature ? mature_drops() : DropSpec::of(kWartItem);
  return def;
}

// Returns the stack the placer is left with: unchanged if nothing was planted, one fewer after
// planting outside creative mode, or whatever the clicked node's own handler gives back.
ItemStack plant_wart(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  const Node under = world.get_node(pointed.under);
  const ItemDef* under_def = api.items().find(under.name);
  // A node with a right-click action of its own goes first, so holding a wart does not keep a
  // player from using it. Sneaking skips this and plants.
  if (placer && !placer_sneaks(placer) && under_def && under_def->on_rightclick)
    return under_def->on_rightclick(pointed.under, under, placer, stack, pointed);
  const Pos at = pointed.above;
  const ItemDef* there = api.items().find(world.get_node(at).name);
  // The soil is looked for below the target cell and not at the clicked node, so clicking a wall
  // beside soul sand plants too. The cell itself must hold something that may be built over.
  if (api.items().group_rating(world.get_node(at - Pos{0, 1, 0}).name, kSoil) == 0 || !there ||
      !there->buildable_to)
    return stack;
  const std::string name = placer && placer->is_player() ? placer->player_name() : "";
  // Checked after the soil, so a violation is recorded only where planting would otherwise have
  // worked.
  if (world.is_protected(at, name)) {
    world.record_protection_violation(at, name);
    return stack;
  }
  api.effects().sound_play(SoundSpec{"default_place_node", 1.0}, SoundParams{.pos = to_real(at)});
  world.set_node(at, Node{kStages[0].name, 0, 3});
  if (!api.settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

void register_wart_item(Api& api) {
  const Translator S{"vkt_nether"};
  ItemDef def;
  def.name = kWartItem;
  def.description = S("Nether Wart");
  def.custom["_doc_items_longdesc"] =
      S("Nether warts are plants home to the Nether. They can be planted on soul sand and grow in 4 stages.");
  def.custom["_doc_items_usagehelp"] = "Place this item on soul sand to plant it and watch it grow.";
  def.inventory_image = def.wield_image = "vkt_nether_nether_wart.png";
  def.groups = {{"craftitem", 1}};
  def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return plant_wart(api, std::move(stack), placer, pointed);
  };
  api.items().register_craftitem(def);
}

} // namespace

void load_nether_wart(Api& api) {
  const Translator S{"vkt_nether"};
  // The bound is inclusive, so the mature plant at index 3 is registered too.
  for (int i = 0; i <= kMature; ++i) api.items().register_node(stage_node(S, kStages[i], i));
  register_wart_item(api);
  World& world = api.world();
  // The mature plant is not listed and so stays as it is. With interval 35 and chance 1 in 11, one
  // step takes 35 x 11 = 385 on average in the interval's unit, and the three steps to maturity
  // 1155.
  api.world().register_abm(PeriodicRule{
      .label = "Nether wart growth",
      .nodenames = {kStages[0].name, kStages[1].name, kStages[2].name},
      .neighbors = {std::string("group:") + kSoil},
      .interval = 35,
      .chance = 11,
      .action =
          [&api, &world](const Pos& pos, const Node& node) {
            // Soil beside the plant is enough for the neighbour condition, but growth needs it
            // directly below.
            if (api.items().group_rating(world.get_node(pos - Pos{0, 1, 0}).name, kSoil) == 0) return;
            // Only the name moves on; both parameters are carried over, so the 3 set at planting
            // lasts to maturity.
            for (int i = 0; i < kMature; ++i)
              if (node.name == kStages[i].name) world.swap_node(pos, Node{kStages[i + 1].name, node.param1, node.param2});
          },
  });
  if (Doc* doc = find_doc(api))
    for (int i : {1, 2}) doc->add_entry_alias("nodes", kStages[0].name, "nodes", kStages[i].name);
}

} // namespace vk
