// Farmland: the four farmland nodes, the soil records of the base dirts and
// the desert sand, straw with its stairs and slab, the rule "Farming soil"
// that waters, dries and reverts farmland, and the seed drops of the grasses.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"
#include "mods/farming/farming_parts.h"
#include "mods/stairs/stairs_table.h"

namespace vk {

namespace {

using base_catalogue::drop_list;
using base_catalogue::SoundPreset;

// The dry and the wet node of a pair carry the same soil record, so the rule can go from either
// one to the other or back to the base.
struct FarmlandRow {
  const char* name;
  const char* description;
  std::vector<std::string> tiles; // top, then sides and bottom
  const char* drop;
  Groups groups;
  SoundPreset sounds;
  SoilRecord soil;
};

const SoilRecord kDirtFarmland{"default:dirt", "farming:soil", "farming:soil_wet"};
const SoilRecord kSandFarmland{"default:desert_sand", "farming:desert_sand_soil", "farming:desert_sand_soil_wet"};

// The soil rating drives the whole module: 2 allows planting and 3 lets stages grow. The group
// field puts a node under the farmland rule, while grassland and desert decide which seeds
// germinate.
const std::vector<FarmlandRow>& farmland_rows() {
  static const std::vector<FarmlandRow> rows = {
      {"farming:soil", "Soil", {"default_dirt.png^farming_soil.png", "default_dirt.png"}, "default:dirt",
       {{"soil", 2}, {"grassland", 1}, {"field", 1}}, base_sounds::node_sound_dirt_defaults, kDirtFarmland},
      {"farming:soil_wet", "Wet Soil",
       {"default_dirt.png^farming_soil_wet.png", "default_dirt.png^farming_soil_wet_side.png"}, "default:dirt",
       {{"soil", 3}, {"wet", 1}, {"grassland", 1}, {"field", 1}}, base_sounds::node_sound_dirt_defaults,
       kDirtFarmland},
      {"farming:desert_sand_soil", "Desert Sand Soil", {"farming_desert_sand_soil.png", "default_desert_sand.png"},
       "default:desert_sand", {{"falling_node", 1}, {"sand", 1}, {"soil", 2}, {"desert", 1}, {"field", 1}},
       base_sounds::node_sound_sand_defaults, kSandFarmland},
      {"farming:desert_sand_soil_wet", "Wet Desert Sand Soil",
       {"farming_desert_sand_soil_wet.png", "farming_desert_sand_soil_wet_side.png"}, "default:desert_sand",
       {{"falling_node", 1}, {"sand", 1}, {"soil", 3}, {"wet", 1}, {"desert", 1}, {"field", 1}},
       base_sounds::node_sound_sand_defaults, kSandFarmland},
  };
  return rows;
}

// The base dirts a hoe can till; the snowy dirt and the footsteps stay untillable.
const char* const kTillableDirts[] = {"default:dirt", "default:dirt_with_grass", "default:dirt_with_dry_grass",
                                      "default:dirt_with_rainforest_litter",
                                      "default:dirt_with_coniferous_litter"};

// Crumbly and the creative flag are set after the row's groups are copied, so they apply to all
// four nodes and would override a row's own values.
void register_farmland(ItemRegistry& items) {
  for (const FarmlandRow& row : farmland_rows()) {
    ItemDef d;
    d.name = row.name;
    d.description = row.description;
    d.tiles = row.tiles;
    d.drop = DropSpec::of(row.drop);
    d.groups = row.groups;
    d.groups["crumbly"] = 3;
    d.groups["not_in_creative_inventory"] = 1;
    d.sound = row.sounds({});
    d.custom["soil"] = soil_field(row.soil);
    items.register_node(std::move(d));
  }
}

void override_base_soils(ItemRegistry& items) {
  for (const char* dirt : kTillableDirts)
    items.override_item(dirt, [dirt](ItemDef& d) {
      // Only the record is added; the groups stay as they are. The base named here is not carried
      // into the farmland: tilled default:dirt_with_grass becomes farming:soil, whose own record
      // reverts it to default:dirt.
      d.custom["soil"] = soil_field({dirt, "farming:soil", "farming:soil_wet"});
    });
  items.override_item("default:desert_sand", [](ItemDef& d) {
    // This replaces the whole group list, so groups the sand must keep have to be repeated here.
    // The soil rating of 1 is what lets a hoe till it.
    d.groups = {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}, {"soil", 1}};
    d.custom["soil"] = soil_field(kSandFarmland);
  });
}

void register_straw(Api& api) {
  ItemDef d;
  d.name = "farming:straw";
  d.description = "Straw";
  d.tiles = {"farming_straw.png"};
  d.is_ground_content = false;
  d.groups = {{"snappy", 3}, {"flammable", 4}, {"fall_damage_add_percent", -30}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  api.items().register_node(std::move(d));
  // Without a stairs table the straw block is still registered, just without its stair and slab.
  if (auto* stairs = api.modules().table<StairsTable>("stairs"))
    stairs->register_stair_and_slab({.subname = "straw",
                                     .recipeitem = "farming:straw",
                                     .groups = {{"snappy", 3}, {"flammable", 4}},
                                     .tiles = {"farming_straw.png"},
                                     .description = "Straw Stair",
                                     .sounds = base_sounds::node_sound_leaves_defaults(),
                                     .worldaligntex = true},
                                    "Straw Slab");
}

// The rule "Farming soil". Its water test keeps one matcher for group water,
// made again only when the registry changed.
class FarmlandTender {
public:
  explicit FarmlandTender(Api& api) : api_(api) {}

  // One draw on the farmland at pos.
  void tend(const Pos& pos) {
    // One call makes at most one change, so wet farmland without water needs two draws to revert:
    // first to its dry form, then to its base. All three names must be present, as any of them may
    // be placed.
    World& world = api_.world();
    const ItemRegistry& items = api_.items();
    const ItemDef& def = world.def_at(pos);
    auto soil = soil_record(def);
    if (!soil || soil->base.empty() || soil->dry.empty() || soil->wet.empty()) return;
    const Pos up = pos + Pos{0, 1, 0};
    const content_t above = world.get_content(up);
    // With the node above not loaded, it cannot be known whether the farmland is covered or
    // planted, so nothing changes.
    if (above == CONTENT_IGNORE) return;
    const ItemDef& above_def = items.node_def(above);
    const bool planted = above_def.group("plant") != 0;
    // A solid node on top turns farmland back at once, even beside water. Plant stages never count
    // as a cover, and neither does a node without a real definition.
    if (!above_def.placeholder && above_def.walkable && !planted) {
      world.set_node(pos, Node{soil->base, 0, 0});
      return;
    }
    const bool wet = def.group("wet") != 0;
    // Water is looked for before the loaded check because one water node found is proof enough,
    // even if part of the box is missing.
    if (water_near(pos)) {
      if (!wet) world.set_node(pos, Node{soil->wet, 0, 0});
      return;
    }
    // Finding no water proves something only when the whole box is loaded. Otherwise farmland at
    // the edge of the loaded map would dry out beside water that is not loaded yet.
    if (world.box_has_unloaded(pos - kReach, pos + kReach)) return;
    if (wet)
      world.set_node(pos, Node{soil->dry, 0, 0});
    else if (!planted && above_def.group("seed") == 0)
      world.set_node(pos, Node{soil->base, 0, 0});
  }

private:
  // Reach in each direction, up and down included, so the box has 7 * 7 * 7 = 343 cells. The water
  // search and the loaded check must use the same reach.
  static constexpr Pos kReach{3, 3, 3};

  bool water_near(const Pos& pos) {
    World& world = api_.world();
    // The built_ flag covers the first call, when the registry's revision could equal the initial
    // 0 and the empty matcher would be taken as current.
    if (revision_ != api_.items().revision() || !built_) {
      water_ = world.matcher({"group:water"});
      revision_ = api_.items().revision();
      built_ = true;
    }
    // Stops at the first match; only farmland without water nearby pays for the full search.
    for (int z = -kReach.z; z <= kReach.z; ++z)
      for (int y = -kReach.y; y <= kReach.y; ++y)
        for (int x = -kReach.x; x <= kReach.x; ++x)
          if (water_.matches(world.get_content(pos + Pos{x, y, z}))) return true;
    return false;
  }

  Api& api_;
  NodeMatcher water_;
  uint64_t revision_ = 0;
  bool built_ = false;
};

void register_soil_rule(Api& api) {
  PeriodicRule rule;
  rule.label = "Farming soil";
  rule.nodenames = {"group:field"};
  rule.interval = 15;
  rule.chance = 4;
  // The action shares ownership of the tender, so the water matcher is kept from one draw to the
  // next.
  auto tender = std::make_shared<FarmlandTender>(api);
  rule.action = [tender](const Pos& pos, const Node&) { tender->tend(pos); };
  api.world().register_abm(std::move(rule));
}

// All five grass heights drop default:grass_1, not their own node. The seed names must match those
// register_plant derives from "farming:wheat" and "farming:cotton", which are registered only
// after this step.
void override_grass_drops(ItemRegistry& items) {
  for (int i = 1; i <= 5; ++i)
    items.override_item("default:grass_" + std::to_string(i), [](ItemDef& d) {
      d.drop = drop_list(1, {{"farming:seed_wheat", 5}, {"default:grass_1"}});
    });
  items.override_item("default:junglegrass", [](ItemDef& d) {
    d.drop = drop_list(1, {{"farming:seed_cotton", 8}, {"default:junglegrass"}});
  });
}

} // namespace

// The overrides change nodes of the base module, so those must exist by now. The farmland nodes
// come before the rule that finds them by their group.
void register_farming_soils(Api& api) {
  register_farmland(api.items());
  override_base_soils(api.items());
  register_straw(api);
  register_soil_rule(api);
  override_grass_drops(api.items());
}

} // namespace vk
