// Terrain blocks: the stone family, soils and loose materials, the five tree
// species with the apple, ores and metal blocks.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/default/catalogue.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

// A full cube of the catalogue.
struct CubeRow {
  // The tables below fill this struct by position, so the order of the fields is part of every
  // row. A row may stop early and take the defaults for the rest, but to reach a later field it
  // must spell out those before it, for example {} for the drop ahead of ground_content.
  const char* name;
  const char* description;
  std::vector<std::string> tiles;
  Groups groups;
  NodeSounds sounds;
  DropSpec drop = {};
  bool ground_content = true;
  bool facing_zero = false; // facing rotation, 0 when placed
  int light_source = 0;     // a glowing cube is light-passing too
};

// Turns one row into a registered node. The row is copied, not consumed. Anything a row cannot
// express, such as a callback, has to be added after registration, as register_soils does for the
// snow block.
void register_cube(ItemRegistry& items, const CubeRow& row) {
  ItemDef d;
  d.name = row.name;
  d.description = row.description;
  d.tiles = row.tiles;
  d.groups = row.groups;
  d.sound = row.sounds;
  d.drop = row.drop;
  d.is_ground_content = row.ground_content;
  if (row.facing_zero) facing_placed_zero(d);
  // A row without light must leave paramtype alone, so that an ordinary cube keeps the default of
  // ItemDef.
  if (row.light_source > 0) {
    light_passing(d);
    d.light_source = row.light_source;
  }
  items.register_node(std::move(d));
}

std::vector<std::string> tex(const std::string& local) { return {texture(local)}; }

void register_stone_family(ItemRegistry& items) {
  const NodeSounds stone = node_sound_stone_defaults();
  // Names for the trailing bools of a row. Position decides what they mean, not the name: in
  // "stone, {}, built, facing" the first sets ground_content to false and the second sets
  // facing_zero to true.
  const bool ground = true, built = false, facing = true;
  // Stone and desert stone are the only rows with a drop of their own and turn into their cobble
  // when dug. Both cobbles have rating 2 in the stone group where the other members have 1, so
  // code that reads the rating can tell them apart. The three natural sandstones can also be dug
  // as crumbly, unlike their bricks and blocks.
  const CubeRow rows[] = {
      {"default:stone", "Stone", tex("stone"), {{"cracky", 3}, {"stone", 1}}, stone, DropSpec::of("default:cobble")},
      {"default:cobble", "Cobblestone", tex("cobble"), {{"cracky", 3}, {"stone", 2}}, stone, {}, built},
      {"default:stonebrick", "Stone Brick", tex("stone_brick"), {{"cracky", 2}, {"stone", 1}}, stone, {}, built,
       facing},
      {"default:stone_block", "Stone Block", tex("stone_block"), {{"cracky", 2}, {"stone", 1}}, stone, {}, built},
      {"default:mossycobble", "Mossy Cobblestone", tex("mossycobble"), {{"cracky", 3}, {"stone", 1}}, stone, {},
       built},
      {"default:desert_stone", "Desert Stone", tex("desert_stone"), {{"cracky", 3}, {"stone", 1}}, stone,
       DropSpec::of("default:desert_cobble")},
      {"default:desert_cobble", "Desert Cobblestone", tex("desert_cobble"), {{"cracky", 3}, {"stone", 2}}, stone, {},
       built},
      {"default:desert_stonebrick", "Desert Stone Brick", tex("desert_stone_brick"), {{"cracky", 2}, {"stone", 1}},
       stone, {}, built, facing},
      {"default:desert_stone_block", "Desert Stone Block", tex("desert_stone_block"), {{"cracky", 2}, {"stone", 1}},
       stone, {}, built},
      {"default:sandstone", "Sandstone", tex("sandstone"), {{"crumbly", 1}, {"cracky", 3}}, stone, {}, ground},
      {"default:sandstonebrick", "Sandstone Brick", tex("sandstone_brick"), {{"cracky", 2}}, stone, {}, built, facing},
      {"default:sandstone_block", "Sandstone Block", tex("sandstone_block"), {{"cracky", 2}}, stone, {}, built},
      {"default:desert_sandstone", "Desert Sandstone", tex("desert_sandstone"), {{"crumbly", 1}, {"cracky", 3}},
       stone},
      {"default:desert_sandstone_brick", "Desert Sandstone Brick", tex("desert_sandstone_brick"), {{"cracky", 2}},
       stone, {}, built, facing},
      {"default:desert_sandstone_block", "Desert Sandstone Block", tex("desert_sandstone_block"), {{"cracky", 2}},
       stone, {}, built},
      {"default:silver_sandstone", "Silver Sandstone", tex("silver_sandstone"), {{"crumbly", 1}, {"cracky", 3}},
       stone},
      {"default:silver_sandstone_brick", "Silver Sandstone Brick", tex("silver_sandstone_brick"), {{"cracky", 2}},
       stone, {}, built, facing},
      {"default:silver_sandstone_block", "Silver Sandstone Block", tex("silver_sandstone_block"), {{"cracky", 2}},
       stone, {}, built},
      {"default:obsidian", "Obsidian", tex("obsidian"), {{"cracky", 1}, {"level", 2}}, stone},
      {"default:obsidianbrick", "Obsidian Brick", tex("obsidian_brick"), {{"cracky", 1}, {"level", 2}}, stone, {},
       built, facing},
      {"default:obsidian_block", "Obsidian Block", tex("obsidian_block"), {{"cracky", 1}, {"level", 2}}, stone, {},
       built},
  };
  for (const auto& row : rows) register_cube(items, row);
}

// A soil covered on top: the cover on top, dirt below, the side overlay on dirt.
std::vector<std::string> covered(const std::string& cover) {
  // For "grass" this gives default_grass.png, default_dirt.png and
  // default_dirt.png^default_grass_side.png. The third tile serves all four sides, and its overlay
  // needs a file ending in _side for each cover.
  return {texture(cover), texture("dirt"), "default_dirt.png^" + texture(cover + "_side")};
}

NodeSounds dirt_with_footstep(const std::string& footstep, double gain) {
  // Only the footstep is set here; the other sounds are left to the dirt preset.
  NodeSounds s;
  s.footstep = {footstep, gain};
  return node_sound_dirt_defaults(s);
}

// Snow settling on grass turns the grass below to snow-covered dirt; other
// covers and bare dirt stay as they are.
std::function<void(Pos)> snow_on_grass(Api& api) {
  return [&api](Pos pos) {
    World& world = api.world();
    const Pos below = pos + Pos{0, -1, 0};
    // The name must match exactly, so grass with footsteps stays as it is too.
    if (world.get_node(below).name == "default:dirt_with_grass") world.set_node(below, Node{"default:dirt_with_snow"});
  };
}

void register_soils(Api& api) {
  ItemRegistry& items = api.items();
  const NodeSounds dirt = node_sound_dirt_defaults();
  const NodeSounds grass = dirt_with_footstep("default_grass_footstep", 0.25);
  const NodeSounds grass_04 = dirt_with_footstep("default_grass_footstep", 0.4);
  const DropSpec to_dirt = DropSpec::of("default:dirt");
  const Groups soil{{"crumbly", 3}, {"soil", 1}};
  const Groups spreading{{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}};
  const Groups sand{{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}};
  // Covered soils name dirt as their drop, so digging one loses the cover. Gravel drops a single
  // item: flint is tried first with a chance of 1 in 16, and otherwise the gravel entry, whose
  // default rarity of 1 always succeeds, gives the gravel back. Clay gives four lumps, the count
  // being part of the item string.
  const CubeRow rows[] = {
      {"default:dirt", "Dirt", tex("dirt"), soil, dirt},
      {"default:dirt_with_grass", "Dirt with Grass", covered("grass"), spreading, grass, to_dirt},
      {"default:dirt_with_grass_footsteps",
       "Dirt with Grass and Footsteps",
       {"default_grass.png^default_footprint.png", texture("dirt"), "default_dirt.png^default_grass_side.png"},
       {{"crumbly", 3}, {"soil", 1}, {"not_in_creative_inventory", 1}},
       grass,
       to_dirt},
      {"default:dirt_with_dry_grass", "Dirt with Dry Grass", covered("dry_grass"), spreading, grass_04, to_dirt},
      {"default:dirt_with_snow", "Dirt with Snow", covered("snow"),
       {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}, {"snowy", 1}},
       dirt_with_footstep("default_snow_footstep", 0.2), to_dirt},
      {"default:dirt_with_rainforest_litter", "Dirt with Rainforest Litter", covered("rainforest_litter"), spreading,
       grass_04, to_dirt},
      {"default:dirt_with_coniferous_litter", "Dirt with Coniferous Litter", covered("coniferous_litter"), spreading,
       grass_04, to_dirt},
      {"default:permafrost", "Permafrost", tex("permafrost"), {{"cracky", 3}}, dirt},
      {"default:permafrost_with_stones",
       "Permafrost with Stones",
       {"default_permafrost.png^default_stones.png", texture("permafrost"),
        "default_permafrost.png^default_stones_side.png"},
       {{"cracky", 3}},
       node_sound_gravel_defaults()},
      {"default:permafrost_with_moss",
       "Permafrost with Moss",
       {texture("moss"), texture("permafrost"), "default_permafrost.png^default_moss_side.png"},
       {{"cracky", 3}},
       grass},
      {"default:sand", "Sand", tex("sand"), sand, node_sound_sand_defaults()},
      {"default:desert_sand", "Desert Sand", tex("desert_sand"), sand, node_sound_sand_defaults()},
      {"default:silver_sand", "Silver Sand", tex("silver_sand"), sand, node_sound_sand_defaults()},
      {"default:gravel", "Gravel", tex("gravel"), {{"crumbly", 2}, {"falling_node", 1}}, node_sound_gravel_defaults(),
       drop_list(1, {{"default:flint", 16}, {"default:gravel"}})},
      {"default:clay", "Clay", tex("clay"), {{"crumbly", 3}}, dirt, DropSpec::of("default:clay_lump 4")},
      {"default:snowblock", "Snow Block", tex("snow"), {{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}},
       node_sound_snow_defaults()},
  };
  for (const auto& row : rows) register_cube(items, row);
  // A row has no place for callbacks, so the node is changed after the loop; the override needs it
  // registered first.
  items.override_item("default:snowblock", [&api](ItemDef& d) { d.on_construct = snow_on_grass(api); });

  // The snow layer: a quarter of a node high, colliding 1/16 high.
  ItemDef snow;
  snow.name = "default:snow";
  snow.description = "Snow";
  snow.tiles = tex("snow");
  snow.inventory_image = texture("snowball");
  snow.wield_image = texture("snowball");
  light_passing(snow);
  // A node placed onto the snow takes its cell instead of being put beside it.
  snow.buildable_to = true;
  snow.floodable = true;
  snow.drawtype = DrawType::nodebox;
  snow.node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.25, 0.5});
  snow.collision_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -7.0 / 16, 0.5});
  snow.groups = {{"crumbly", 3}, {"falling_node", 1}, {"snowy", 1}};
  snow.sound = node_sound_snow_defaults();
  snow.on_construct = snow_on_grass(api);
  items.register_node(std::move(snow));

  // The two ices share looks, sound and groups. Plain ice is not ground content, cave ice is. Cave
  // ice drops plain ice and is hidden from the creative inventory, so players end up with one kind
  // of item.
  for (bool cave : {false, true}) {
    ItemDef ice;
    ice.name = cave ? "default:cave_ice" : "default:ice";
    ice.description = cave ? "Cave Ice" : "Ice";
    ice.tiles = tex("ice");
    ice.is_ground_content = cave;
    light_passing(ice);
    ice.groups = {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}};
    if (cave) {
      ice.groups["not_in_creative_inventory"] = 1;
      ice.drop = DropSpec::of("default:ice");
    }
    ice.sound = node_sound_glass_defaults();
    items.register_node(std::move(ice));
  }
}

// One row gives four nodes: trunk, planks, leaves and sapling. The names are full item names, from
// which local_of and texture derive the picture files, so renaming a node here also changes the
// files it needs.
struct Species {
  const char* trunk;
  const char* trunk_description;
  const char* planks;
  const char* planks_description;
  const char* leaves;
  const char* leaves_description;
  const char* sapling;
  const char* sapling_description;
  int wood_rating;    // choppy and flammable of trunk and planks
  int sapling_flammable;
  bool simple_leaves; // a second, plain leaves texture
  Box sapling_selection;
  // Corners relative to the sapling, passed to the placement hook. {-3, 1, -3} to {3, 6, 3} is 7
  // by 6 by 7 nodes, beginning one above the sapling.
  RelBox placement_box;
};

// Both boxes must stay above kSpecies: objects at namespace scope are initialised from top to
// bottom within a file, and the rows copy these values.
const Box kSaplingBox = centred_box(4.0 / 16, 7.0 / 16);
const Box kAspenSaplingBox = centred_box(3.0 / 16, 0.5);

// register_trees recognises the jungle row by its sapling's name, so a change of that name must be
// made there as well.
const Species kSpecies[] = {
    {"default:tree", "Apple Tree", "default:wood", "Apple Wood Planks", "default:leaves", "Apple Tree Leaves",
     "default:sapling", "Apple Tree Sapling", 2, 2, true, kSaplingBox, {{-3, 1, -3}, {3, 6, 3}}},
    {"default:jungletree", "Jungle Tree", "default:junglewood", "Jungle Wood Planks", "default:jungleleaves",
     "Jungle Tree Leaves", "default:junglesapling", "Jungle Tree Sapling", 2, 2, true, kSaplingBox,
     {{-2, 1, -2}, {2, 15, 2}}},
    {"default:pine_tree", "Pine Tree", "default:pine_wood", "Pine Wood Planks", "default:pine_needles",
     "Pine Needles", "default:pine_sapling", "Pine Tree Sapling", 3, 3, false, kSaplingBox,
     {{-2, 1, -2}, {2, 14, 2}}},
    {"default:acacia_tree", "Acacia Tree", "default:acacia_wood", "Acacia Wood Planks", "default:acacia_leaves",
     "Acacia Tree Leaves", "default:acacia_sapling", "Acacia Tree Sapling", 2, 2, true, kSaplingBox,
     {{-4, 1, -4}, {4, 7, 4}}},
    {"default:aspen_tree", "Aspen Tree", "default:aspen_wood", "Aspen Wood Planks", "default:aspen_leaves",
     "Aspen Tree Leaves", "default:aspen_sapling", "Aspen Tree Sapling", 3, 3, false, kAspenSaplingBox,
     {{-2, 1, -2}, {2, 12, 2}}},
};

// Cuts the prefix up to the first colon: in "default:tree" the colon is at 4, and the text from 5
// on is "tree". A name without a colon comes back whole, because npos + 1 wraps round to 0.
std::string local_of(const std::string& name) { return name.substr(name.find(':') + 1); }

// Starts a timer of a whole number of seconds drawn from [min, max].
std::function<void(Pos)> start_random_timer(Api& api, int min, int max) {
  return [&api, min, max](Pos pos) { api.world().start_timer(pos, api.random().range(min, max)); };
}

// Name, description and placement box are separate from the species because the emergent jungle
// sapling has its own, while it shares selection box and flammability with the jungle row.
void register_sapling(Api& api, const Species& s, const std::string& name, const std::string& description,
                      const RelBox& placement_box, const CatalogueHooks& hooks) {
  ItemDef d;
  d.name = name;
  d.description = description;
  // The texture follows the name passed in, not the species, so the emergent sapling needs
  // default_emergent_jungle_sapling.png.
  plant_cross(d, texture(local_of(name)));
  d.selection_box = fixed_box(s.sapling_selection);
  d.groups = {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", s.sapling_flammable}, {"attached_node", 1},
              {"sapling", 1}};
  d.sound = node_sound_leaves_defaults();
  // The first growth attempt comes 5 to 25 minutes after the sapling appears, drawn anew for each
  // one so that saplings planted together do not all grow at once.
  d.on_construct = start_random_timer(api, 300, 1500);
  // One hook serves every kind of sapling. It is given the position and the elapsed time but no
  // species.
  d.on_timer = hooks.grow_sapling;
  if (hooks.sapling_on_place) {
    auto place = hooks.sapling_on_place;
    // Name and box are captured by value, as the parameters are references that need not last
    // beyond this call.
    d.on_place = [place, name, placement_box](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      return place(std::move(stack), placer, pt, name, placement_box, 4);
    };
  }
  api.items().register_node(std::move(d));
}

// Registers trunk, planks, leaves and sapling of one species. The nodes refer to each other by
// name only, such as the sapling in the drop list of the leaves, which is registered last.
void register_species(Api& api, const Species& s, const CatalogueHooks& hooks) {
  ItemRegistry& items = api.items();
  const NodeSounds wood = node_sound_wood_defaults();

  ItemDef trunk;
  trunk.name = s.trunk;
  trunk.description = s.trunk_description;
  const std::string bark = texture(local_of(s.trunk)), top = texture(local_of(s.trunk) + "_top");
  // Top and bottom show the cut wood, and the bark goes round the sides.
  trunk.tiles = {top, top, bark};
  trunk.paramtype2 = ParamType2::facedir;
  trunk.on_place = hooks.rotate_and_place;
  trunk.is_ground_content = false;
  trunk.groups = {{"tree", 1}, {"choppy", s.wood_rating}, {"oddly_breakable_by_hand", 1}, {"flammable", s.wood_rating}};
  trunk.sound = wood;
  items.register_node(std::move(trunk));

  // The trailing values are an empty drop, not ground content, and facing 0 when placed.
  register_cube(items, {s.planks, s.planks_description, tex(local_of(s.planks)),
                        {{"choppy", s.wood_rating}, {"oddly_breakable_by_hand", 2}, {"flammable", s.wood_rating},
                         {"wood", 1}},
                        wood, {}, false, true});

  ItemDef leaves;
  leaves.name = s.leaves;
  leaves.description = s.leaves_description;
  leaves.drawtype = DrawType::allfaces_optional;
  leaves.waving = 1;
  leaves.tiles = tex(local_of(s.leaves));
  // Pine and aspen have no texture ending in _simple, so their special tiles stay empty.
  if (s.simple_leaves) leaves.special_tiles = tex(local_of(s.leaves) + "_simple");
  light_passing(leaves);
  leaves.is_ground_content = false;
  leaves.groups = {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}};
  // At most one item: the sapling with a chance of 1 in 20, otherwise the leaves themselves. The
  // order matters, because the leaves entry always succeeds and, placed first, would keep the
  // sapling from ever dropping.
  leaves.drop = drop_list(1, {{s.sapling, 20}, {s.leaves}});
  leaves.sound = node_sound_leaves_defaults();
  leaves.after_place_node = hooks.after_place_leaves;
  items.register_node(std::move(leaves));

  register_sapling(api, s, s.sapling, s.sapling_description, s.placement_box, hooks);
}

// Stored in param2 of the apple node. Tree-grown is 0, so an apple whose param2 was left at zero
// counts as grown on a tree; only placement by hand writes 1.
constexpr uint8_t kGrownApple = 0, kPlacedApple = 1;
// Lowest light in which an apple regrows; 11 itself is enough.
constexpr int kAppleLight = 11;
// Seconds until a marker in the dark looks again.
constexpr double kAppleDarkRetry = 200;

// Apple regrowth: a tree-grown apple that is dug leaves a marker, which
// regrows the apple in daylight while apple-tree leaves are next to it.
void add_apple_operations(Api& api, ItemDef& apple, ItemDef& mark) {
  apple.after_place_node = [&api](Pos pos, ObjectRef*, ItemStack&, const PointedThing&) {
    // Sets the node a second time, now with param2 1, so that digging a hand-placed apple leaves
    // no marker and cannot yield endless apples.
    api.world().set_node(pos, Node{"default:apple", 0, kPlacedApple});
    return false;
  };
  apple.after_dig_node = [&api](Pos pos, const Node& old, const NodeMeta&, ObjectRef*) {
    // Looks at the node as it was before digging, since the cell has already changed by now.
    if (old.param2 != kGrownApple) return;
    World& world = api.world();
    // The timer starts only if the marker was really set; otherwise it would run on whatever node
    // is in the cell.
    if (world.set_node(pos, Node{"default:apple_mark"})) world.start_timer(pos, api.random().range(300, 1500));
  };
  mark.on_timer = [&api](Pos pos, double) {
    World& world = api.world();
    // Radius 1 covers the 26 cells around the marker, and only leaves of the apple tree count.
    // This comes before the light test, so a marker whose leaves are gone is removed at night too
    // instead of waiting for day.
    if (!world.find_node_near(pos, 1, {"default:leaves"})) {
      world.remove_node(pos);
      return false;
    }
    const auto light = world.get_light(pos);
    // An unknown light level counts as dark. The marker stays and tries again every 200 seconds,
    // with the leaves tested afresh each time.
    if (!light || *light < kAppleLight) {
      world.start_timer(pos, kAppleDarkRetry);
      return false;
    }
    // Written as tree-grown again, so digging this apple starts the next round.
    world.set_node(pos, Node{"default:apple", 0, kGrownApple});
    return false;
  };
}

void register_trees(Api& api, const CatalogueHooks& hooks) {
  ItemRegistry& items = api.items();
  for (const auto& s : kSpecies) {
    register_species(api, s, hooks);
    // The emergent jungle sapling is the jungle sapling under another name, look and test box.
    if (std::string(s.sapling) == "default:junglesapling")
      register_sapling(api, s, "default:emergent_jungle_sapling", "Emergent Jungle Tree Sapling",
                       {{-3, -5, -3}, {3, 31, 3}}, hooks);
  }

  ItemDef apple;
  apple.name = "default:apple";
  apple.description = "Apple";
  plant_cross(apple, texture("apple"));
  apple.is_ground_content = false;
  // The box is 6/16 wide and reaches from -7/16 to 4/16, so it is 11/16 high and floats 1/16 above
  // the bottom of the cell.
  apple.selection_box = fixed_box({-3.0 / 16, -7.0 / 16, -3.0 / 16, 3.0 / 16, 4.0 / 16, 3.0 / 16});
  apple.groups = {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3}, {"leafdecay_drop", 1},
                  {"food_apple", 1}};
  apple.sound = node_sound_leaves_defaults();

  ItemDef mark;
  mark.name = "default:apple_mark";
  mark.description = "Apple Marker";
  mark.inventory_image = "default_apple.png";
  mark.wield_image = "default_apple.png";
  mark.drawtype = DrawType::airlike;
  light_and_sun(mark);
  mark.walkable = false;
  // The marker can be neither seen, pointed at nor dug, but it must not block the cell either:
  // buildable_to lets a player place a node there, which replaces it and ends the regrowth.
  mark.pointable = false;
  mark.diggable = false;
  mark.buildable_to = true;
  mark.drop = DropSpec::nothing();
  mark.groups = {{"not_in_creative_inventory", 1}};
  // Has to run before the two definitions are moved into the registry, because it adds the
  // callbacks to them. They are set up together as they form one cycle: apple, marker, apple.
  add_apple_operations(api, apple, mark);
  items.register_node(std::move(apple));
  items.register_node(std::move(mark));
}

// A single tile for all faces, the mineral drawn over stone: "coal" gives
// default_stone.png^default_mineral_coal.png.
std::vector<std::string> ore(const std::string& mineral) {
  return {"default_stone.png^default_mineral_" + mineral + ".png"};
}

// Defines the ore nodes and the storage blocks. The tables in mapgen_ores.cpp refer to the ores by
// these names, so a name changed here has to be changed there too.
void register_ores(ItemRegistry& items) {
  const NodeSounds stone = node_sound_stone_defaults(), metal = node_sound_metal_defaults();
  const bool built = false;
  // Each ore drops its lump, crystal or gem rather than itself, while the blocks have no drop of
  // their own. In the row of the mese block the trailing values mean ground content, no facing,
  // and light 3, which also makes it light-passing; the map generator scatters this block in stone
  // like an ore.
  const CubeRow rows[] = {
      {"default:stone_with_coal", "Coal Ore", ore("coal"), {{"cracky", 3}}, stone, DropSpec::of("default:coal_lump")},
      {"default:coalblock", "Coal Block", tex("coal_block"), {{"cracky", 3}}, stone, {}, built},
      {"default:stone_with_iron", "Iron Ore", ore("iron"), {{"cracky", 2}}, stone, DropSpec::of("default:iron_lump")},
      {"default:steelblock", "Steel Block", tex("steel_block"), {{"cracky", 1}, {"level", 2}}, metal, {}, built},
      {"default:stone_with_copper", "Copper Ore", ore("copper"), {{"cracky", 2}}, stone,
       DropSpec::of("default:copper_lump")},
      {"default:copperblock", "Copper Block", tex("copper_block"), {{"cracky", 1}, {"level", 2}}, metal, {}, built},
      {"default:stone_with_tin", "Tin Ore", ore("tin"), {{"cracky", 2}}, stone, DropSpec::of("default:tin_lump")},
      {"default:tinblock", "Tin Block", tex("tin_block"), {{"cracky", 1}, {"level", 2}}, metal, {}, built},
      {"default:bronzeblock", "Bronze Block", tex("bronze_block"), {{"cracky", 1}, {"level", 2}}, metal, {}, built},
      {"default:stone_with_mese", "Mese Ore", ore("mese"), {{"cracky", 1}}, stone,
       DropSpec::of("default:mese_crystal")},
      // The mese block glows and, alone among the blocks, is ground content.
      {"default:mese", "Mese Block", tex("mese_block"), {{"cracky", 1}, {"level", 2}}, stone, {}, true, false, 3},
      {"default:stone_with_gold", "Gold Ore", ore("gold"), {{"cracky", 2}}, stone, DropSpec::of("default:gold_lump")},
      {"default:goldblock", "Gold Block", tex("gold_block"), {{"cracky", 1}}, metal, {}, built},
      {"default:stone_with_diamond", "Diamond Ore", ore("diamond"), {{"cracky", 1}}, stone,
       DropSpec::of("default:diamond")},
      {"default:diamondblock", "Diamond Block", tex("diamond_block"), {{"cracky", 1}, {"level", 3}}, stone, {}, built},
  };
  for (const auto& row : rows) register_cube(items, row);
}

} // namespace

// Registers all nodes above. Soils and trees get the whole Api because their callbacks later use
// the world, and those of the trees also the random source; it is captured by reference and must
// outlive the nodes. The stone family and the ores have no callbacks and need just the item
// registry.
void register_terrain_nodes(Api& api, const CatalogueHooks& hooks) {
  ItemRegistry& items = api.items();
  register_stone_family(items);
  register_soils(api);
  register_trees(api, hooks);
  register_ores(items);
}

} // namespace vk::base_catalogue
