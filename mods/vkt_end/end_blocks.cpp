// The End's building blocks, the end rod and the dragon egg, with their
// recipes.
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/rotation.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/vkt_end/vkt_end_files.h"
#include "mods/vkt_end/vkt_end_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;
// Converts box coordinates counted in sixteenths from the cell's centre: -8 to 8 becomes -0.5 to
// 0.5, the full cell.
constexpr double kSixteenth = 1.0 / 16;

// Selects in end_block how a block is put down. The axis and end_rod kinds store a rotation and
// get their own on_place; plain leaves both at their defaults.
enum class Placing { plain, axis, end_rod };

// One row of the table in blocks(), turned into an ItemDef by end_block. The rows use designated
// initialisers, which must follow the order of declaration here, so a field added or moved has to
// keep to the order the rows are written in.
struct Block {
  // The part of the node name after "vkt_end:".
  const char* local;
  const char* description;
  const char* longdesc; // nullptr: the shared building-block text
  std::vector<std::string> tiles;
  Groups groups;
  P sound;
  double hardness, blast;
  int stack_max = 64;
  int light = 0;
  // True lets cave generation carve through the node. End stone is the one row that sets it.
  bool ground_content = false;
  Placing placing = Placing::plain;
  std::vector<Box> shape; // empty: a full cube
  std::vector<Box> post;  // the selection and collision box, when it differs from the shape
};

// Nine stacked square layers: half-width and height range, in sixteenths.
std::vector<Box> dragon_egg_shape() {
  // Whole numbers keep the layers readable; the loop below turns them into node units.
  struct Layer {
    int half, bottom, top;
  };
  // Each layer starts at the height where the one before it ends, from -8 up to 8, so the egg has
  // no gaps and fills the cell's height. Keep that when changing a layer. The second layer, 8 to
  // either side, is the widest and touches the cell's sides.
  const Layer layers[] = {{6, -8, -7}, {8, -7, -3}, {7, -3, 0}, {6, 0, 2}, {5, 2, 4},
                          {4, 4, 5},   {3, 5, 6},   {2, 6, 7},  {1, 7, 8}};
  std::vector<Box> boxes;
  for (const Layer& l : layers) {
    // For the layer {8, -7, -3} this gives a box from -0.5 to 0.5 across and from -0.4375 to
    // -0.1875 in height.
    const double h = l.half * kSixteenth;
    boxes.push_back({-h, l.bottom * kSixteenth, -h, h, l.top * kSixteenth, h});
  }
  return boxes;
}

// Descriptions stay untranslated here; end_block passes them through the translator.
std::vector<Block> blocks() {
  const Groups stone{{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}};
  // A copy, so that the extra group reaches the two purpur rows but not end stone and its bricks.
  Groups purpur = stone;
  purpur["purpur_block"] = 1;
  // Shortens the end rod's boxes: a foot 4/16 wide and 1/16 high, and on it a rod 2/16 wide up to
  // the top of the cell. Its post is as wide as the foot over the full height, so selection and
  // collision do not follow the thin rod.
  const double s = kSixteenth;
  return {
      {.local = "end_stone", .description = "End Stone", .longdesc = nullptr, .tiles = {"vkt_end_end_stone.png"},
       .groups = stone, .sound = P::stone, .hardness = 3, .blast = 45, .ground_content = true},
      {.local = "end_bricks", .description = "End Stone Bricks", .longdesc = nullptr,
       .tiles = {"vkt_end_end_bricks.png"}, .groups = stone, .sound = P::stone, .hardness = 0.8, .blast = 4},
      {.local = "purpur_block", .description = "Purpur Block", .longdesc = nullptr,
       .tiles = {"vkt_end_purpur_block.png"}, .groups = purpur, .sound = P::stone, .hardness = 1.5, .blast = 30},
      {.local = "purpur_pillar", .description = "Purpur Pillar", .longdesc = nullptr,
       .tiles = {"vkt_end_purpur_pillar_top.png", "vkt_end_purpur_pillar_top.png", "vkt_end_purpur_pillar.png"},
       .groups = purpur, .sound = P::stone, .hardness = 1.5, .blast = 30, .placing = Placing::axis},
      {.local = "end_rod", .description = "End Rod", .longdesc = "End rods are decorative light sources.",
       .tiles = {"vkt_end_end_rod_top.png", "vkt_end_end_rod_bottom.png", "vkt_end_end_rod_side.png",
                 "vkt_end_end_rod_side.png", "vkt_end_end_rod_side.png", "vkt_end_end_rod_side.png"},
       .groups = {{"dig_immediate", 3}, {"deco_block", 1}, {"destroy_by_lava_flow", 1}}, .sound = P::glass,
       .hardness = 0, .blast = 0, .stack_max = 0, .light = 14, .placing = Placing::end_rod,
       .shape = {{-2 * s, -8 * s, -2 * s, 2 * s, -7 * s, 2 * s}, {-s, -7 * s, -s, s, 8 * s, s}},
       .post = {{-2 * s, -0.5, -2 * s, 2 * s, 0.5, 2 * s}}},
      {.local = "dragon_egg", .description = "Dragon Egg",
       .longdesc = "A dragon egg is a decorative item which can be placed.", .tiles = {"vkt_end_dragon_egg.png"},
       .groups = {{"handy", 1}, {"falling_node", 1}, {"deco_block", 1}, {"not_in_creative_inventory", 1},
                  {"dig_by_piston", 1}},
       .sound = P::stone, .hardness = 3, .blast = 45, .stack_max = 0, .light = 1, .shape = dragon_egg_shape()},
  };
}

// Away from the face it is put on; on a floor turned toward the placer.
ItemStack place_end_rod(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  // Points out of the clicked face. For adjoining cells just one component is not 0: the underside
  // of a ceiling gives {0, -1, 0}.
  const Pos side = pointed.above - pointed.under;
  // The starting value serves the floor case, where none of the tests below applies. With the
  // false argument the direction is taken as horizontal, giving 0 to 3, a turn about the upright
  // axis; without a placer it is 0.
  uint8_t facing = placer ? dir_to_facedir(to_real(pointed.above) - placer->pos(), false) : 0;
  // A facedir is four times the axis plus a turn of 0 to 3, and the axis says where the node's top
  // points: 4 is +z, 8 is -z, 12 is +x, 16 is -x and 20 is down. A rod under a ceiling thus gets
  // 20 and hangs with its top downward.
  if (side.y < 0) facing = 20;
  else if (side.x < 0) facing = 16;
  else if (side.x > 0) facing = 12;
  else if (side.z < 0) facing = 8;
  else if (side.z > 0) facing = 4;
  return api.actions().item_place_node(std::move(stack), placer, pointed, facing).stack;
}

// Makes the definition for one row. `build_help` is the finished shared text and is used as it is,
// when the row has no long description of its own. `api` and `end` are captured by reference in
// the handlers, so both must outlive the definition.
ItemDef end_block(Api& api, VktEnd& end, const Translator& S, const std::string& build_help, const Block& b) {
  ItemDef def;
  def.name = std::string("vkt_end:") + b.local;
  def.description = S(b.description);
  def.custom["_doc_items_longdesc"] = b.longdesc ? S(b.longdesc) : build_help;
  def.tiles = b.tiles;
  def.groups = b.groups;
  def.sound = VktSounds::make(b.sound);
  def.custom["_vkt_hardness"] = b.hardness;
  def.custom["_vkt_blast_resistance"] = b.blast;
  def.stack_max = b.stack_max;
  def.light_source = b.light;
  def.is_ground_content = b.ground_content;
  // The end rod and the dragon egg come through here; the other rows stay full cubes. Light is
  // stored in the cell because the shape leaves part of it open.
  if (!b.shape.empty()) {
    def.drawtype = DrawType::nodebox;
    def.paramtype = ParamType::light;
    def.node_box.type = "fixed";
    def.node_box.fixed = b.shape;
  }
  // Set for the end rod alone. The egg has a shape but no post, so it neither gets separate boxes
  // nor lets sunlight pass down through it.
  if (!b.post.empty()) {
    def.sunlight_propagates = true;
    def.selection_box.type = def.collision_box.type = "fixed";
    def.selection_box.fixed = def.collision_box.fixed = b.post;
  }
  switch (b.placing) {
  case Placing::plain:
    break;
  case Placing::axis:
    // Makes param2 count as a rotation. Without it the value stored on placing would not turn the
    // node.
    def.paramtype2 = ParamType2::facedir;
    def.on_place = axis_place_operation(api);
    break;
  case Placing::end_rod:
    def.paramtype2 = ParamType2::facedir;
    def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
      return place_end_rod(api, std::move(stack), placer, pointed);
    };
    break;
  }
  // End stone is the soil of chorus plants, so digging it can leave a plant without support, just
  // as digging a stem can. The hook depends on the built name being equal to kEndStone: the row's
  // local name and that constant must be changed together.
  if (def.name == kEndStone)
    def.after_dig_node = [&end](Pos pos, const Node&, const NodeMeta&, ObjectRef*) {
      end.check_detach_chorus_plant(pos);
    };
  return def;
}

// The number after a name is the amount made: four end stones give four bricks, while one blaze
// rod above one popped fruit gives four end rods. The popped fruit is registered in
// chorus_nodes.cpp and the eye of ender in ender_eye.cpp.
void register_recipes(CraftRegistry& crafts) {
  const std::string stone = kEndStone, popped = "vkt_end:chorus_fruit_popped";
  crafts.add(CraftRecipe::shaped("vkt_end:end_bricks 4", {{stone, stone}, {stone, stone}}));
  crafts.add(CraftRecipe::shaped("vkt_end:purpur_block 4", {{popped, popped}, {popped, popped}}));
  crafts.add(CraftRecipe::shaped("vkt_end:end_rod 4", {{"vkt_mobitems:blaze_rod"}, {popped}}));
  crafts.add(CraftRecipe::shapeless("vkt_end:ender_eye", {"vkt_mobitems:blaze_powder", "vkt_throwing:ender_pearl"}));
}

} // namespace

// The shared help text is looked up once, before the loop, and falls back to a fixed sentence when
// there is no doc_items table.
void load_end_blocks(Api& api, VktEnd& end) {
  const Translator S{"vkt_end"};
  const DocItems* doc_items = find_doc_items(api);
  const std::string build_help =
      doc_items ? doc_items->temp.build : "This block is a building block for creating various buildings.";
  // The loop keeps the returned vector alive until it ends, so the references to its rows stay
  // valid.
  for (const Block& b : blocks()) api.items().register_node(end_block(api, end, S, build_help, b));
  register_recipes(api.crafts());
}

} // namespace vk
