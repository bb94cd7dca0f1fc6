// The chorus plant's nodes and items, its growth rule and the popped
// fruit's cooking recipe.
#include <array>
#include <string>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/vkt_end/vkt_end_files.h"
#include "mods/vkt_end/vkt_end_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// A power of two, so multiples such as 6/16 = 0.375 are exact in a double, and boxes that share a
// face meet without gap or overlap.
constexpr double kSixteenth = 1.0 / 16;
// Horizontal neighbours only: flower_may_stand looks below the cell separately. The order does not
// matter, because the stems are just counted.
constexpr std::array<Pos, 4> kSides{Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}};

// A 12/16 cube with a 2/16 plate on each face reaching the cell's boundary.
NodeBox flower_box() {
  // Coordinates run from the cell's centre: the cube ends at 0.375 and the cell at 0.5, which
  // leaves 0.125, or 2/16, for the thickness of a plate.
  const double c = 6 * kSixteenth, h = 0.5;
  NodeBox b;
  b.type = "fixed";
  // The cube comes first, then the plates in the order up, down, -x, +x, -z, +z.
  b.fixed = {{-c, -c, -c, c, c, c},  {-c, c, -c, c, h, c},  {-c, -h, -c, c, -c, c},
             {-h, -c, -c, -c, c, c}, {c, -c, -c, h, c, c},  {-c, -c, -h, c, c, -c},
             {-c, -c, c, c, c, h}};
  return b;
}

// An 8/16 core with a 6/16 arm toward each connected neighbour; the down arm is 8/16 deep in z.
NodeBox stem_box() {
  // Half-widths: 4/16 either way gives the 8/16 core, 3/16 the 6/16 arm. The arms start at the
  // core's surface and end at the cell's boundary, so the arms of two adjoining stems touch.
  const double core = 4 * kSixteenth, arm = 3 * kSixteenth, h = 0.5;
  NodeBox b;
  b.type = "connected";
  // The fixed part is there with or without neighbours. Each connect_ box below is added when the
  // node on that side is listed in the stem's connects_to, which register_nodes fills in.
  b.fixed = {{-core, -core, -core, core, core, core}};
  b.connected["connect_top"] = {{-arm, core, -arm, arm, h, arm}};
  b.connected["connect_bottom"] = {{-arm, -h, -core, arm, -core, core}};
  // Left and right are -x and +x, front and back are -z and +z.
  b.connected["connect_left"] = {{-h, -arm, -arm, -core, arm, arm}};
  b.connected["connect_right"] = {{core, -arm, -arm, h, arm, arm}};
  b.connected["connect_front"] = {{-arm, -arm, -h, arm, arm, -core}};
  b.connected["connect_back"] = {{-arm, -arm, core, arm, arm, h}};
  return b;
}

// Builds what the live flower, the dead flower and the stem have in common; register_nodes then
// adds the node box, the drop and the placing to the copy it gets back. `end` is captured by
// reference in the dig handler, so it must outlive the registered definition.
ItemDef chorus_node(VktEnd& end, const std::string& name, const std::string& description, const std::string& tile,
                    Groups groups) {
  ItemDef def;
  def.name = name;
  def.description = description;
  def.tiles = {tile};
  def.groups = std::move(groups);
  def.drawtype = DrawType::nodebox;
  // A node box leaves part of its cell open, so the cell has to carry light of its own; otherwise
  // the node would be drawn dark.
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.sound = VktSounds::make(VktSounds::Preset::wood);
  def.custom["_vkt_hardness"] = 0.4;
  def.custom["_vkt_blast_resistance"] = 2;
  // Runs once the node is gone, hence only the position is passed on. It can also fire in the
  // middle of a detach, as that digs with node_dig; detach_chorus_plant queues a position that
  // arrives while it is running instead of nesting the searches.
  def.after_dig_node = [&end](Pos pos, const Node&, const NodeMeta&, ObjectRef*) {
    end.check_detach_chorus_plant(pos);
  };
  return def;
}

// On end stone or a stem, or in the air beside exactly one stem.
bool flower_may_stand(const World& world, const Pos& at) {
  // What lies below decides first. A stem or end stone is enough whatever stands beside the cell,
  // and anything else but air refuses the flower, even with one stem at the side.
  const std::string below = world.get_node(at - Pos{0, 1, 0}).name;
  if (below == kChorusStem || below == kEndStone) return true;
  if (below != "air") return false;
  // Counting ends at the second stem. One stem to the west gives 1 and the flower may stand; stems
  // to the west and north give 2 and it may not; with none the count stays 0 and it may not
  // either.
  int stems = 0;
  for (const Pos& d : kSides)
    if (world.get_node(at + d).name == kChorusStem && ++stems == 2) return false;
  return stems == 1;
}

// The flower's on_place: the pointed node's own right-click goes first, then the standing rule,
// then the ordinary placing. Where the rule refuses, the stack goes back unchanged.
ItemStack place_flower(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  const Node under = world.get_node(pointed.under);
  // Null for a node name that is not registered; both uses below test for it.
  const ItemDef* under_def = api.items().find(under.name);
  if (placer && !placer_sneaks(placer) && under_def && under_def->on_rightclick)
    return under_def->on_rightclick(pointed.under, under, placer, stack, pointed);
  // The standing rule has to be asked for the cell the flower will fill: the pointed cell itself
  // when its node gives way to building, otherwise the one in front of the pointed face.
  const Pos target = under_def && under_def->buildable_to ? pointed.under : pointed.above;
  if (!flower_may_stand(world, target)) return stack;
  const SimpleSound place = VktSounds::make(VktSounds::Preset::wood).place;
  api.effects().sound_play(SoundSpec{place.name, place.gain}, SoundParams{.pos = to_real(target)});
  return api.actions().item_place_node(stack, placer, pointed).stack;
}

void register_nodes(Api& api, VktEnd& end) {
  const Translator S{"vkt_end"};
  ItemRegistry& items = api.items();
  // The rating of chorus_plant must be exactly 1. The detach search compares with 1, so a node
  // rated otherwise would end the search there and be left standing, and a growing branch would
  // not replace it.
  const Groups flower_groups{{"handy", 1},        {"axey", 1},
                             {"deco_block", 1},   {"dig_by_piston", 1},
                             {"destroy_by_lava_flow", 1}, {"chorus_plant", 1}};

  ItemDef flower = chorus_node(end, kChorusFlower, S("Chorus Flower"), "vkt_end_chorus_flower.png", flower_groups);
  flower.custom["_doc_items_longdesc"] =
      S("A chorus flower is the living part of a chorus plant. It can grow into a tall chorus plant, step by step. "
        "When it grows, it may die on old age eventually. It also dies when it is unable to grow.");
  flower.custom["_doc_items_usagehelp"] =
      S("Place it and wait for it to grow. It can only be placed on top of end stone, on top of a chorus plant "
        "stem, or at the side of exactly one chorus plant stem.");
  flower.node_box = flower_box();
  // An empty prediction keeps the client from showing the flower before the server has answered,
  // since place_flower may refuse the spot.
  flower.node_placement_prediction = "";
  flower.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place_flower(api, std::move(stack), placer, pointed);
  };
  items.register_node(flower);

  ItemDef dead = chorus_node(end, kChorusFlowerDead, S("Dead Chorus Flower"), "vkt_end_chorus_flower_dead.png",
                             flower_groups);
  dead.custom["_doc_items_longdesc"] =
      S("This is a part of a chorus plant. It doesn't grow. Chorus flowers die of old age or when they are unable "
        "to grow. A dead chorus flower can be harvested to obtain a fresh chorus flower which is able to grow "
        "again.");
  dead.node_box = flower_box();
  // Digging a dead flower gives back a live one, so a plant that has stopped growing can be
  // started anew elsewhere.
  dead.drop = DropSpec::of(kChorusFlower);
  items.register_node(dead);

  // Differs from the flowers' groups in lacking deco_block and in being kept out of the creative
  // inventory.
  ItemDef stem = chorus_node(end, kChorusStem, S("Chorus Plant Stem"), "vkt_end_chorus_plant.png",
                             {{"handy", 1},
                              {"axey", 1},
                              {"not_in_creative_inventory", 1},
                              {"dig_by_piston", 1},
                              {"destroy_by_lava_flow", 1},
                              {"chorus_plant", 1}});
  stem.custom["_doc_items_longdesc"] =
      S("A chorus plant stem is the part of a chorus plant which holds the whole plant together. It needs end "
        "stone as its soil. Stems are grown from chorus flowers.");
  stem.node_box = stem_box();
  // The neighbours that make an arm appear. End stone is among them so that the lowest stem
  // reaches down to its soil.
  stem.connects_to = {kChorusStem, kChorusFlower, kChorusFlowerDead, kEndStone};
  stem.drop.kind = DropSpec::Kind::list;
  // Fruit is the sole entry, so a dug stem does not yield itself; new stems come from growing
  // flowers.
  stem.drop.entries = {{{kChorusFruit}, 2, {}}};
  items.register_node(stem);
}

void register_fruits(Api& api, VktEnd& end) {
  const Translator S{"vkt_end"};
  ItemRegistry& items = api.items();
  ItemDef fruit;
  fruit.name = kChorusFruit;
  fruit.description = S("Chorus Fruit");
  fruit.custom["_doc_items_longdesc"] =
      S("A chorus fruit is an edible fruit from the chorus plant which is home to the End. Eating it teleports you "
        "to the top of a random solid block nearby, provided you won't end up inside a liquid, solid or harmful "
        "blocks. Teleportation might fail if there are very few or no places to teleport to.");
  fruit.groups = {{"food", 2}, {"transport", 1}, {"eatable", 4}, {"can_eat_when_full", 1}};
  fruit.custom["_vkt_saturation"] = 2.4;
  fruit.stack_max = 64;
  fruit.inventory_image = "vkt_end_chorus_fruit.png";
  // One operation for both hooks: on_place runs when a node is pointed at, on_secondary_use when
  // none is. Setting on_place replaces the default handling, which is why eat_chorus_fruit itself
  // passes the click on to a node that has a right-click operation.
  auto eat = [&end](ItemStack stack, ObjectRef* player, const PointedThing& pointed) {
    return end.eat_chorus_fruit(std::move(stack), player, pointed);
  };
  fruit.on_place = eat;
  fruit.on_secondary_use = eat;
  items.register_craftitem(fruit);

  ItemDef popped;
  popped.name = "vkt_end:chorus_fruit_popped";
  popped.description = S("Popped Chorus Fruit");
  popped.groups = {{"craftitem", 1}};
  popped.stack_max = 64;
  popped.inventory_image = "vkt_end_chorus_fruit_popped.png";
  // May be null, in which case the plain English sentence below stands in for the shared craft
  // item text.
  const DocItems* doc_items = find_doc_items(api);
  popped.custom["_doc_items_longdesc"] =
      doc_items ? doc_items->temp.craftitem : "This item is primarily used for crafting other items.";
  items.register_craftitem(popped);

  // The result comes first, the cooked item second.
  api.crafts().add(CraftRecipe::cooking("vkt_end:chorus_fruit_popped", kChorusFruit, 10));
}

} // namespace

// Registers the nodes and fruits, then the rule that makes flowers grow. With an interval of 35 s
// and a chance of 1 in 4, a flower gets a step about every 140 s on average. The rule names the
// live flower alone: a completed step turns it into a stem or a dead flower, which takes it out of
// the rule, and new live tips are picked up by later runs. The returned tips are ignored here;
// grow_chorus_plant is what loops over them.
void load_chorus_plant(Api& api, VktEnd& end) {
  register_nodes(api, end);
  register_fruits(api, end);
  api.world().register_abm(PeriodicRule{
      .label = "Chorus plant growth",
      .nodenames = {kChorusFlower},
      .interval = 35,
      .chance = 4,
      .action = [&end](const Pos& pos, const Node& node) { end.grow_chorus_plant_step(pos, node); },
  });
}

} // namespace vk
