// The Nether's blocks and craft items with their recipes; netherrack and
// magma keep a fire lit on their top burning, and magma hurts who stands on it.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/vkt_nether/vkt_nether_files.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;
// Written above the block on ignition and looked for there when the block goes; both steps must
// use the same name or the flame would not be found again.
constexpr const char* kEternalFire = "vkt_fire:eternal_fire";
constexpr Pos kUp{0, 1, 0};

// Chooses the special treatment in the switch of nether_block. A row holds just one value, which
// is why the magma case adds the eternal fire itself.
enum class Extra { none, eternal_fire, magma, soul_sand, pillar, glowstone };

struct Block {
  const char* local;
  const char* description;
  const char* longdesc; // nullptr: the shared building-block text
  std::vector<std::string> tiles;
  Groups groups;
  P sound;
  // Both are copied unchanged into the custom fields _vkt_hardness and _vkt_blast_resistance.
  double hardness, blast;
  bool ground_content = false;
  int light = 0;
  DropSpec drop; // itself unless given
  Extra extra = Extra::none;
};

// Four dust with chance 1 in 3, else three with chance 1 in 3, else two.
DropSpec glowstone_drops() {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  // One entry at most may hit, so the order of the entries carries the odds: four dust in 1/3 of
  // cases, three in 2/3 x 1/3 = 2/9, and two in the remaining 4/9.
  d.max_items = 1;
  const std::string dust = "vkt_nether:glowstone_dust";
  // The last entry has chance 1 and catches every miss before it, so a broken glowstone never
  // drops nothing.
  d.entries = {{{dust + " 4"}, 3, {}}, {{dust + " 3"}, 3, {}}, {{dust + " 2"}, 1, {}}};
  return d;
}

// Builds the rows afresh at each call; load_nether_blocks walks them once while registering. The
// fields are given by name, and those left out keep the defaults of Block, such as no light and no
// extra.
std::vector<Block> blocks() {
  const Groups stone{{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}};
  // Both start as copies of the stone groups and then gain one group each, so the shared set stays
  // unchanged for the plain stone rows.
  Groups netherrack = stone, quartz = stone;
  netherrack["enderman_takable"] = 1;
  quartz["quartz_block"] = 1;
  const std::string q = "vkt_nether_quartz_";
  return {
      {.local = "glowstone", .description = "Glowstone",
       .longdesc = "Glowstone is a naturally-glowing block which is home to the Nether.",
       .tiles = {"vkt_nether_glowstone.png"}, .groups = {{"handy", 1}, {"building_block", 1}, {"material_glass", 1}},
       .sound = P::glass, .hardness = 0.3, .blast = 1.5, .ground_content = true, .light = 14,
       .drop = glowstone_drops(), .extra = Extra::glowstone},
      {.local = "quartz_ore", .description = "Nether Quartz Ore",
       .longdesc = "Nether quartz ore is an ore containing nether quartz. It is commonly found around netherrack in "
                   "the Nether.",
       .tiles = {"vkt_nether_quartz_ore.png"}, .groups = stone, .sound = P::stone, .hardness = 3, .blast = 15,
       .ground_content = true, .drop = DropSpec::of("vkt_nether:quartz")},
      {.local = "netherrack", .description = "Netherrack",
       .longdesc = "Netherrack is a stone-like block home to the Nether. Starting a fire on this block will create "
                   "an eternal fire.",
       .tiles = {"vkt_nether_netherrack.png"}, .groups = netherrack, .sound = P::stone, .hardness = 0.4, .blast = 2,
       .ground_content = true, .extra = Extra::eternal_fire},
      {.local = "magma", .description = "Magma Block",
       .longdesc = "Magma blocks are hot solid blocks which hurt anyone standing on it, unless they have fire "
                   "resistance. Starting a fire on this block will create an eternal fire.",
       .tiles = {"vkt_nether_magma.png"}, .groups = stone, .sound = P::stone, .hardness = 0.5, .blast = 2.5,
       .ground_content = true, .light = 3, .extra = Extra::magma},
      {.local = "soul_sand", .description = "Soul Sand",
       .longdesc = "Soul sand is a block from the Nether. One can only slowly walk on soul sand. The slowing effect "
                   "is amplified when the soul sand is on top of ice, packed ice or a slime block.",
       .tiles = {"vkt_nether_soul_sand.png"},
       .groups = {{"handy", 1}, {"shovely", 1}, {"building_block", 1}, {"soil_nether_wart", 1}, {"material_sand", 1}},
       .sound = P::sand, .hardness = 0.5, .blast = 2.5, .ground_content = true, .extra = Extra::soul_sand},
      {.local = "nether_brick", .description = "Nether Brick Block", .longdesc = nullptr,
       .tiles = {"vkt_nether_nether_brick.png"}, .groups = stone, .sound = P::stone, .hardness = 2, .blast = 30},
      {.local = "red_nether_brick", .description = "Red Nether Brick Block", .longdesc = nullptr,
       .tiles = {"vkt_nether_red_nether_brick.png"}, .groups = stone, .sound = P::stone, .hardness = 2, .blast = 30},
      {.local = "nether_wart_block", .description = "Nether Wart Block",
       .longdesc = "A nether wart block is a purely decorative block made from nether wart.",
       .tiles = {"vkt_nether_nether_wart_block.png"}, .groups = {{"handy", 1}, {"building_block", 1}},
       .sound = P::leaves, .hardness = 1, .blast = 5},
      {.local = "quartz_block", .description = "Block of Quartz", .longdesc = nullptr,
       .tiles = {q + "block_top.png", q + "block_bottom.png", q + "block_side.png"}, .groups = quartz,
       .sound = P::stone, .hardness = 0.8, .blast = 4},
      {.local = "quartz_chiseled", .description = "Chiseled Quartz Block", .longdesc = nullptr,
       .tiles = {q + "chiseled_top.png", q + "chiseled_top.png", q + "chiseled_side.png"}, .groups = quartz,
       .sound = P::stone, .hardness = 0.8, .blast = 4},
      {.local = "quartz_pillar", .description = "Pillar Quartz Block", .longdesc = nullptr,
       .tiles = {q + "pillar_top.png", q + "pillar_top.png", q + "pillar_side.png"}, .groups = quartz,
       .sound = P::stone, .hardness = 0.8, .blast = 4, .extra = Extra::pillar},
      {.local = "quartz_smooth", .description = "Smooth Quartz", .longdesc = nullptr,
       .tiles = {q + "block_bottom.png"}, .groups = quartz, .sound = P::stone, .hardness = 0.8, .blast = 4},
  };
}

// A fire lit on the top face becomes eternal fire; the caller lights ordinary fire otherwise.
bool eternal_on_ignite(Api& api, ObjectRef* player, const PointedThing& pointed) {
  World& world = api.world();
  // The flame's cell is worked out from the clicked block and not from the clicked face: for a
  // block at y 10 it is y 11.
  const Pos flame = pointed.under + kUp;
  // An igniter that is missing or is not a player goes into the protection check under the empty
  // name.
  const std::string name = player && player->is_player() ? player->player_name() : "";
  // Protection is tested before the cell itself, so a violation is recorded even when the space
  // above is already taken.
  if (world.is_protected(flame, name)) {
    world.record_protection_violation(flame, name);
    return false;
  }
  // The second test accepts the top face only. For a block at (0, 10, 0) clicked on its side,
  // above is (1, 10, 0) while the flame's cell is (0, 11, 0), so the two differ and nothing is
  // placed here.
  if (world.get_node(flame).name != "air" || pointed.above != flame) return false;
  world.set_node(flame, Node{kEternalFire});
  return true;
}

// Sets both halves of the behaviour: lighting the flame, and taking it away with its block. The
// second half keeps a flame from outliving the block it burns on.
void add_eternal_fire(Api& api, ItemDef& def) {
  def.on_ignite = [&api](ObjectRef* player, const PointedThing& pointed) {
    return eternal_on_ignite(api, player, pointed);
  };
  def.after_destruct = [&api](Pos pos, const Node&) {
    // The name is checked first, so whatever else sits on top stays, ordinary fire included.
    if (api.world().get_node(pos + kUp).name == kEternalFire) api.world().remove_node(pos + kUp);
  };
}

// Turns one row into a complete definition without registering it. The fields common to all blocks
// are filled first, then the switch adds what the row's extra needs, so a case may override a
// common field.
ItemDef nether_block(Api& api, const Translator& S, const std::string& build_help, const Block& b) {
  ItemDef def;
  def.name = std::string("vkt_nether:") + b.local;
  def.description = S(b.description);
  // The shared text is used as handed in, while a row's own text goes through the translator.
  def.custom["_doc_items_longdesc"] = b.longdesc ? S(b.longdesc) : build_help;
  def.tiles = b.tiles;
  def.groups = b.groups;
  // Making one side a std::string compares the characters; two plain char pointers would compare
  // addresses. The wart block passes its own footstep and dug sounds to apply together with the
  // leaves preset, and the other blocks take their preset as it is.
  def.sound = b.local == std::string("nether_wart_block")
                  ? [] {
                      NodeSounds s;
                      s.footstep = {"default_dirt_footstep", 0.7};
                      s.dug = {"default_dirt_footstep", 1.5};
                      return VktSounds::apply(P::leaves, s);
                    }()
                  : VktSounds::make(b.sound);
  def.custom["_vkt_hardness"] = b.hardness;
  def.custom["_vkt_blast_resistance"] = b.blast;
  def.is_ground_content = b.ground_content;
  def.light_source = b.light;
  def.drop = b.drop;
  def.stack_max = 64;
  // A new value of Extra needs its own case here. Without one it would be passed over silently and
  // the block would stay plain.
  switch (b.extra) {
  case Extra::none:
    break;
  case Extra::glowstone:
    def.paramtype = ParamType::light; // its cell carries light; sunlight does not pass
    break;
  case Extra::magma:
    // 32 by 32 frames stacked vertically, one cycle in 1.5 s.
    def.tile_animation = TileAnimation{32, 32, 1.5};
    // Called with whatever walks over the block, so the object may be missing or may be something
    // other than a player.
    def.on_walk_over = [&api](Pos, const Node&, ObjectRef* player) {
      // The player test must come before the static_cast below, which checks nothing itself.
      // Players already at zero are skipped, so the dead are not hurt again.
      if (!player || !player->is_player() || player->hp() <= 0) return;
      // Takes one point per call, for example from 20 to 19, and passes the magma node along as
      // the cause.
      api.players().set_hp(static_cast<Player&>(*player), player->hp() - 1,
                           HpChangeReason{.type = "node_damage", .node = "vkt_nether:magma"});
    };
    add_eternal_fire(api, def);
    break;
  case Extra::eternal_fire:
    add_eternal_fire(api, def);
    break;
  case Extra::soul_sand:
    def.collision_box.type = "fixed";
    // Full width, but the top lies at 0.5 - 2/16 = 0.375, so whoever stands on soul sand is an
    // eighth of a node lower than on a full block.
    def.collision_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.5 - 2.0 / 16, 0.5}};
    break;
  case Extra::pillar:
    // This and the placement operation belong together: the second node parameter must be read as
    // a facing for the pillar to turn.
    def.paramtype2 = ParamType2::facedir;
    def.on_place = axis_place_operation(api);
    break;
  }
  return def;
}

// The local name is used twice, after the module prefix as the item name and inside the texture's
// file name, so a rename needs a matching image.
struct CraftItem {
  const char* local;
  const char* description;
  const char* longdesc;
};

const CraftItem kCraftItems[] = {
    {"glowstone_dust", "Glowstone Dust",
     "Glowstone dust is the dust which comes out of broken glowstones. It is mainly used in crafting."},
    {"quartz", "Nether Quartz", "Nether quartz is a versatile crafting ingredient."},
    {"netherbrick", "Nether Brick",
     "Nether bricks are the main crafting ingredient for crafting nether brick blocks and nether fences."},
};

void register_recipes(CraftRegistry& crafts) {
  // Fills a 2 by 2 grid with one item, so four quartz make one block.
  auto square = [](const std::string& i) { return std::vector<std::vector<std::string>>{{i, i}, {i, i}}; };
  // The wart item is registered later, as the wart loader runs after this one; the recipes refer
  // to it by name alone.
  const std::string quartz = "vkt_nether:quartz", brick = "vkt_nether:netherbrick",
                    wart = "vkt_nether:nether_wart_item";
  crafts.add(CraftRecipe::cooking(quartz, "vkt_nether:quartz_ore", 10));
  crafts.add(CraftRecipe::shaped("vkt_nether:quartz_block", square(quartz)));
  // Two blocks in a column give two pillars, so shaping quartz costs nothing.
  crafts.add(CraftRecipe::shaped("vkt_nether:quartz_pillar 2", {{"vkt_nether:quartz_block"}, {"vkt_nether:quartz_block"}}));
  crafts.add(CraftRecipe::shaped("vkt_nether:glowstone", square("vkt_nether:glowstone_dust")));
  crafts.add(CraftRecipe::shaped("vkt_nether:magma", square("vkt_mobitems:magma_cream")));
  crafts.add(CraftRecipe::cooking(brick, "vkt_nether:netherrack", 10));
  crafts.add(CraftRecipe::shaped("vkt_nether:nether_brick", square(brick)));
  // The checkerboard is added in both mirror forms, so either diagonal of warts and bricks is
  // accepted.
  crafts.add(CraftRecipe::shaped("vkt_nether:red_nether_brick", {{wart, brick}, {brick, wart}}));
  crafts.add(CraftRecipe::shaped("vkt_nether:red_nether_brick", {{brick, wart}, {wart, brick}}));
  crafts.add(CraftRecipe::shaped("vkt_nether:nether_wart_block", {{wart, wart, wart}, {wart, wart, wart}, {wart, wart, wart}}));
}

} // namespace

void load_nether_blocks(Api& api) {
  const Translator S{"vkt_nether"};
  // The item help is optional; without it the sentence below stands in, so blocks with no text of
  // their own still get one.
  const DocItems* doc_items = find_doc_items(api);
  const std::string build_help =
      doc_items ? doc_items->temp.build : "This block is a building block for creating various buildings.";
  // The temporary list lives until the loop ends, and the callbacks capture only the Api, so none
  // of them refers back to a row.
  for (const Block& b : blocks()) api.items().register_node(nether_block(api, S, build_help, b));
  for (const CraftItem& c : kCraftItems) {
    ItemDef def;
    def.name = std::string("vkt_nether:") + c.local;
    def.description = S(c.description);
    def.custom["_doc_items_longdesc"] = S(c.longdesc);
    def.inventory_image = std::string("vkt_nether_") + c.local + ".png";
    def.groups = {{"craftitem", 1}};
    def.stack_max = 64;
    // A fresh definition is built in each round, so it can be moved out here.
    api.items().register_craftitem(std::move(def));
  }
  register_recipes(api.crafts());
}

} // namespace vk
