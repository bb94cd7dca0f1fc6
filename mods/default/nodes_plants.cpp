// Desert and wetland plants, the grass families, ladders, fences and rails,
// glass, brick, the mese lights and the cloud.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/default/catalogue.h"
#include "mods/default/fences.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

constexpr int kLightMax = 14;

// Lowest light in which the seedling grows; 13 itself is enough, as the timer only rejects lower
// values.
constexpr int kSeedlingLight = 13;
// Seconds until a waiting seedling looks again.
constexpr double kSeedlingRetry = 300;

// The seedling grows into a large cactus on sand in bright light, waits while
// the ground is unloaded or the light too low, and dies on other ground.
std::function<bool(Pos, double)> seedling_timer(Api& api, const CatalogueHooks& hooks) {
  // The hook is copied because the timer runs long after this function has returned. The Api is
  // captured by reference and must outlive the registered node.
  auto grow = hooks.grow_large_cactus;
  return [&api, grow](Pos pos, double) {
    World& world = api.world();
    const auto below = world.get_node_or_nothing(pos + Pos{0, -1, 0});
    if (!below) {
      world.start_timer(pos, kSeedlingRetry);
      return false;
    }
    // Rating 0 means the ground is not in the group; sand, desert sand and silver sand all carry
    // it. The ground is tested before the light, so a seedling on other ground dies even in the
    // dark instead of waiting for light first.
    if (api.items().group_rating(below->name, "sand") == 0) {
      world.remove_node(pos);
      return false;
    }
    const auto light = world.get_light(pos);
    // An unknown light level counts as too dark. Every path returns false, and the waiting ones
    // start a new timer themselves.
    if (!light || *light < kSeedlingLight) {
      world.start_timer(pos, kSeedlingRetry);
      return false;
    }
    api.log().action("A large cactus seedling grows into a large cactus at " + pos_to_string(pos));
    if (grow) grow(pos);
    return false;
  };
}

// Builds each definition in full before moving it into the registry; after the move the local
// variable must not be used again. The optional hooks are copied into the callbacks, and a
// callback that would call an empty hook is not installed.
void register_desert_and_wetland_plants(Api& api, const CatalogueHooks& hooks) {
  ItemRegistry& items = api.items();

  ItemDef cactus;
  cactus.name = "default:cactus";
  cactus.description = "Cactus";
  cactus.tiles = {texture("cactus_top"), texture("cactus_top"), texture("cactus_side")};
  cactus.paramtype2 = ParamType2::facedir;
  cactus.on_place = hooks.rotate_and_place;
  cactus.groups = {{"choppy", 3}};
  cactus.sound = node_sound_wood_defaults();
  items.register_node(std::move(cactus));

  ItemDef seedling;
  seedling.name = "default:large_cactus_seedling";
  seedling.description = "Large Cactus Seedling";
  plant_cross(seedling, texture("large_cactus_seedling"));
  // The box is 10/16 wide and as high as the cell, narrower than the drawn cross.
  seedling.selection_box = fixed_box(centred_box(5.0 / 16, 0.5));
  seedling.groups = {{"choppy", 3}, {"dig_immediate", 3}, {"attached_node", 1}};
  seedling.sound = node_sound_wood_defaults();
  // 1859 to 3719 s averages the time the cactus growth rule takes to add the
  // cactus a large cactus holds, so growing one is no faster way to get cactus.
  seedling.on_construct = [&api](Pos pos) { api.world().start_timer(pos, api.random().range(1859, 3719)); };
  seedling.on_timer = seedling_timer(api, hooks);
  if (hooks.sapling_on_place) {
    auto place = hooks.sapling_on_place;
    seedling.on_place = [place](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      // The box gives corners relative to the plant, -2 to 2 sideways and -1 to 5 in height, so 5
      // by 7 by 5 nodes. The node name is passed along because the same hook also places the tree
      // saplings.
      return place(std::move(stack), placer, pt, "default:large_cactus_seedling", {{-2, -1, -2}, {2, 5, 2}}, 4);
    };
  }
  items.register_node(std::move(seedling));

  ItemDef papyrus;
  papyrus.name = "default:papyrus";
  papyrus.description = "Papyrus";
  plant_cross(papyrus, texture("papyrus"));
  papyrus.selection_box = fixed_box(centred_box(6.0 / 16, 0.5));
  papyrus.groups = {{"snappy", 3}, {"flammable", 2}};
  papyrus.sound = node_sound_leaves_defaults();
  if (hooks.dig_up) {
    auto dig_up = hooks.dig_up;
    // The dug node arrives as an argument because its cell no longer holds it. The hook has no use
    // for the metadata, so that is dropped here.
    papyrus.after_dig_node = [dig_up](Pos pos, const Node& old, const NodeMeta&, ObjectRef* digger) {
      dig_up(pos, old, digger);
    };
  }
  items.register_node(std::move(papyrus));

  ItemDef shrub;
  shrub.name = "default:dry_shrub";
  shrub.description = "Dry Shrub";
  plant_cross(shrub, texture("dry_shrub"));
  shrub.waving = 1;
  shrub.buildable_to = true;
  shrub.paramtype2 = ParamType2::meshoptions;
  shrub.place_param2 = 4;
  shrub.has_place_param2 = true;
  // From -8/16 to 4/16: the box is 12/16 high, lower than that of the papyrus.
  shrub.selection_box = fixed_box(centred_box(6.0 / 16, 4.0 / 16));
  shrub.groups = {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}};
  shrub.sound = node_sound_leaves_defaults();
  items.register_node(std::move(shrub));

  ItemDef jungle;
  jungle.name = "default:junglegrass";
  jungle.description = "Jungle Grass";
  plant_cross(jungle, texture("junglegrass"));
  jungle.waving = 1;
  jungle.visual_scale = 1.69;
  jungle.buildable_to = true;
  jungle.selection_box = fixed_box(centred_box(6.0 / 16, 0.5));
  jungle.groups = {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"flammable", 1}};
  jungle.sound = node_sound_leaves_defaults();
  items.register_node(std::move(jungle));
}

// One row describes all heights of a plant. register_grasses turns it into as many nodes, of which
// only height 1 is offered in inventories; the taller ones are hidden there and drop height 1.
struct GrassFamily {
  const char* local; // item "default:<local>_<height>", texture "default_<local>_<height>.png"
  int heights;
  const char* description;
  Groups groups;
  int inventory_height; // the height whose texture height 1 shows in inventories
  // Top of the selection box for height 1 and for the others, measured from the cell's centre. The
  // bottom lies at -8/16, so -5/16 makes a box 3/16 high.
  double top_first, top_others;
  double tall_scale; // drawn size of heights 2 and up
};

// The rows yield 5 + 5 + 3 + 3 = 16 nodes. Each height needs its own texture file, and
// inventory_height has to lie between 1 and heights.
const GrassFamily kGrassFamilies[] = {
    {"grass", 5, "Grass", {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"grass", 1}, {"flammable", 1}}, 3,
     -5.0 / 16, -3.0 / 16, 1.0},
    {"dry_grass", 5, "Dry Grass",
     {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}, {"dry_grass", 1}}, 3, -3.0 / 16,
     -1.0 / 16, 1.0},
    {"fern", 3, "Fern", {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}}, 1, -4.0 / 16,
     -4.0 / 16, 2.0},
    {"marram_grass", 3, "Marram Grass", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}}, 1, -4.0 / 16,
     -4.0 / 16, 1.0},
};

// Gives the item name of one height, for example default:fern_2 for the fern row and 2.
std::string grass_height(const GrassFamily& f, int h) {
  return "default:" + std::string(f.local) + "_" + std::to_string(h);
}

// Places one plant of a random height and hands back the family's first
// height, less the item the placement used.
decltype(ItemDef::on_place) random_height_placement(Api& api, const GrassFamily& f, const CatalogueHooks& hooks) {
  // Everything the callback needs is copied, so it depends on neither the hooks object nor the
  // row.
  auto place = hooks.place_node;
  const std::string first = grass_height(f, 1);
  const int heights = f.heights;
  const std::string local = f.local;
  return [&api, place, first, heights, local](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    const int h = api.random().range(1, heights);
    // The held stack is not what gets placed: a separate stack with one plant of the drawn height
    // goes to the hook, and the result is then charged to the held stack.
    ItemStack one("default:" + local + "_" + std::to_string(h), 1);
    const ItemStack left = place(one, placer, pt);
    // An empty remainder means the plant was placed, so one item was used; a remainder of 1 means
    // nothing was. A stack of 10 thus comes back as 9 or as 10, and a single plant that was placed
    // leaves a count of 0. The drawn height does not show in the returned stack, which is always
    // of height 1.
    const int used = left.empty() ? 1 : 1 - left.count();
    return ItemStack(first, stack.count() - used);
  };
}

void register_grasses(Api& api, const CatalogueHooks& hooks) {
  for (const auto& f : kGrassFamilies) {
    for (int h = 1; h <= f.heights; ++h) {
      ItemDef d;
      d.name = grass_height(f, h);
      d.description = f.description;
      plant_cross(d, texture(std::string(f.local) + "_" + std::to_string(h)));
      d.waving = 1;
      d.buildable_to = true;
      d.groups = f.groups;
      d.sound = node_sound_leaves_defaults();
      // Heights 2 and up share one box, however tall their texture is.
      d.selection_box = fixed_box(centred_box(6.0 / 16, h == 1 ? f.top_first : f.top_others));
      if (h == 1) {
        const std::string shown = texture(std::string(f.local) + "_" + std::to_string(f.inventory_height));
        // plant_cross has set both images to the texture of height 1, so this has to come after
        // it. Grass shows grass_3 instead, while fern, whose inventory_height is 1, keeps fern_1.
        d.inventory_image = shown;
        d.wield_image = shown;
        // The wrapper calls the hook without testing it, so it is installed only when there is
        // one.
        if (hooks.place_node) d.on_place = random_height_placement(api, f, hooks);
      } else {
        d.visual_scale = f.tall_scale;
        // Added to this node's copy of the groups; the family row stays unchanged for the next
        // height.
        d.groups["not_in_creative_inventory"] = 1;
        // Whatever height is dug, the player gets height 1, so the plants collect in one stack.
        d.drop = DropSpec::of(grass_height(f, 1));
      }
      api.items().register_node(std::move(d));
    }
  }
}

void register_ladders(ItemRegistry& items) {
  struct Ladder {
    const char* local;
    const char* description;
    Groups groups;
    NodeSounds sounds;
    bool legacy_wallmounted;
  };
  const Ladder ladders[] = {
      {"ladder_wood", "Wooden Ladder", {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}},
       node_sound_wood_defaults(), true},
      {"ladder_steel", "Steel Ladder", {{"cracky", 2}}, node_sound_metal_defaults(), false},
  };
  for (const auto& l : ladders) {
    ItemDef d;
    d.name = std::string("default:") + l.local;
    d.description = l.description;
    d.drawtype = DrawType::signlike;
    d.tiles = {texture(l.local)};
    d.inventory_image = texture(l.local);
    d.wield_image = texture(l.local);
    light_and_sun(d);
    d.paramtype2 = ParamType2::wallmounted;
    d.walkable = false;
    d.climbable = true;
    d.is_ground_content = false;
    // Only the type is set; no box coordinates are given here.
    d.selection_box.type = "wallmounted";
    d.legacy_wallmounted = l.legacy_wallmounted;
    d.groups = l.groups;
    d.sound = l.sounds;
    items.register_node(std::move(d));
  }
}

void register_fences(Api& api) {
  struct Fence {
    const char* wood;        // planks local name
    const char* fence_local; // fence_<x> and fence_rail_<x>
    const char* species;     // description word
    // The rail has a rating of its own because aspen differs: its fence has flammable 3, its rail
    // 2.
    int choppy, flammable, rail_flammable;
  };
  const Fence fences[] = {
      {"wood", "wood", "Apple", 2, 2, 2},
      {"acacia_wood", "acacia_wood", "Acacia", 2, 2, 2},
      {"junglewood", "junglewood", "Jungle", 2, 2, 2},
      {"pine_wood", "pine_wood", "Pine", 3, 3, 3},
      {"aspen_wood", "aspen_wood", "Aspen", 3, 3, 2},
  };
  for (bool rail : {false, true}) {
    for (const auto& f : fences) {
      const std::string local = std::string(rail ? "fence_rail_" : "fence_") + f.fence_local;
      const std::string overlay = rail ? "default_fence_rail_overlay.png" : "default_fence_overlay.png";
      // The modifiers apply from left to right. The overlay is laid over the planks, then
      // [makealpha turns its colour 255,126,126 transparent, so the wood remains only where the
      // overlay lets it through. The colour step must stay last, as it works on the picture
      // composed so far.
      const std::string image = overlay + "^" + texture(f.wood) + "^" + overlay + "^[makealpha:255,126,126";
      FenceRecord r;
      r.def.description = std::string(f.species) + " Wood Fence" + (rail ? " Rail" : "");
      r.def.inventory_image = image;
      r.def.wield_image = image;
      r.def.groups = {{"choppy", f.choppy},
                      {"oddly_breakable_by_hand", 2},
                      {"flammable", rail ? f.rail_flammable : f.flammable}};
      r.def.sound = node_sound_wood_defaults();
      // The fence's own texture, such as default_fence_rail_pine_wood.png, whereas the material
      // below is the planks item, here default:pine_wood. The node name is not part of the record
      // and is passed separately.
      r.texture = texture(local);
      r.material = std::string("default:") + f.wood;
      if (rail)
        register_fence_rail(api, "default:" + local, r);
      else
        register_fence(api, "default:" + local, r);
    }
  }
}

void register_glass_brick_and_lights(ItemRegistry& items) {
  for (bool obsidian : {false, true}) {
    const std::string local = obsidian ? "obsidian_glass" : "glass";
    ItemDef d;
    d.name = "default:" + local;
    d.description = obsidian ? "Obsidian Glass" : "Glass";
    d.drawtype = DrawType::glasslike_framed_optional;
    d.tiles = {texture(local), texture(local + "_detail")};
    light_and_sun(d);
    d.paramtype2 = ParamType2::glasslikeliquidlevel;
    d.is_ground_content = false;
    // Both glasses need the same tool rating, but only plain glass also breaks by hand.
    d.groups = obsidian ? Groups{{"cracky", 3}} : Groups{{"cracky", 3}, {"oddly_breakable_by_hand", 3}};
    d.sound = node_sound_glass_defaults();
    items.register_node(std::move(d));
  }

  ItemDef brick;
  brick.name = "default:brick";
  brick.description = "Brick Block";
  brick.tiles = {texture("brick")};
  facing_placed_zero(brick);
  brick.is_ground_content = false;
  brick.groups = {{"cracky", 3}};
  brick.sound = node_sound_stone_defaults();
  items.register_node(std::move(brick));

  ItemDef lamp;
  lamp.name = "default:meselamp";
  lamp.description = "Mese Lamp";
  lamp.drawtype = DrawType::glasslike;
  lamp.tiles = {texture("meselamp")};
  light_and_sun(lamp);
  lamp.is_ground_content = false;
  lamp.light_source = kLightMax;
  lamp.groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}};
  lamp.sound = node_sound_glass_defaults();
  items.register_node(std::move(lamp));

  ItemDef post;
  post.name = "default:mese_post_light";
  post.description = "Mese Post Light";
  const std::string top = texture("mese_post_light_top"), dark = texture("mese_post_light_side_dark"),
                    lit = texture("mese_post_light_side");
  // Top, bottom, then the four sides: two opposite sides dark, the other two lit.
  post.tiles = {top, top, dark, dark, lit, lit};
  post.wield_image = lit;
  post.drawtype = DrawType::nodebox;
  // The post is 4/16 wide and runs the full height of the cell. It fills just a sixteenth of the
  // volume, which is why light and sun pass through the node.
  post.node_box = fixed_box(centred_box(2.0 / 16, 0.5));
  light_and_sun(post);
  post.is_ground_content = false;
  post.light_source = kLightMax;
  post.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}};
  post.sound = node_sound_wood_defaults();
  items.register_node(std::move(post));

  ItemDef cloud;
  cloud.name = "default:cloud";
  cloud.description = "Cloud";
  cloud.tiles = {texture("cloud")};
  cloud.is_ground_content = false;
  // The cloud gets no digging group, only the one that keeps it out of the creative inventory.
  cloud.groups = {{"not_in_creative_inventory", 1}};
  cloud.sound = node_sound_defaults();
  items.register_node(std::move(cloud));
}

} // namespace

// Registers all nodes above. The hooks are only read during this call, since callbacks keep copies
// of the ones they need; the Api is held by reference and has to outlive the nodes.
void register_plant_nodes(Api& api, const CatalogueHooks& hooks) {
  register_desert_and_wetland_plants(api, hooks);
  register_grasses(api, hooks);
  register_ladders(api.items());
  register_fences(api);
  register_glass_brick_and_lights(api.items());
}

} // namespace vk::base_catalogue
