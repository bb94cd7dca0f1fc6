// What the plants of vkt_flowers share, and the rule "Pop out flowers" that
// digs a flower whose floor or daylight no longer fits.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_flowers/vkt_flowers_parts.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

// Times of day as fractions of a full day, as get_light takes them.
constexpr double kMidnight = 0.0, kNoon = 0.5;
// Staying alive asks less than planting: a flower needs noon light 14 (or midnight light 8) to be
// placed, but pops out only when noon light falls below 8.
constexpr int kMidnightLight = 8, kNoonLight = 14, kPopOutNoonLight = 8;
const Pos kUp{0, 1, 0};

} // namespace

// The result points into the registry and is not owned by the caller. The optional lets callers
// pass the answer of get_node_or_nothing straight in.
const ItemDef* registered_node(const ItemRegistry& items, const std::optional<Node>& node) {
  if (!node) return nullptr;
  const ItemDef* def = items.find(node->name);
  return def && def->is_node() ? def : nullptr;
}

// The grass block test asks for a rating of exactly 1, so a block rated 2 in that group does not
// count. With grass_like false, podzol is refused.
bool floor_fits(const ItemDef& floor, bool grass_like) {
  if (floor.name == "vkt_core:dirt" || floor.group("grass_block") == 1) return true;
  return grass_like && (floor.name == "vkt_core:coarse_dirt" || floor.name == "vkt_core:podzol" ||
                        floor.name == "vkt_core:podzol_snow");
}

// One good reading is enough. Midnight 3 with noon 14 passes as open sky, midnight 8 passes by
// lamp light alone, and midnight 7 with noon 13 fails. A reading that is absent counts as not
// bright enough.
bool light_good(const World& world, const Pos& pos) {
  const auto midnight = world.get_light(pos, kMidnight);
  const auto noon = world.get_light(pos, kNoon);
  return (midnight && *midnight >= kMidnightLight) || (noon && *noon >= kNoonLight);
}

uint8_t floor_palette_index(const ItemDef& floor) {
  // Clamped before narrowing to a byte: 300 becomes 255 instead of wrapping to 44, and -1 becomes
  // 0 instead of 255.
  return uint8_t(std::clamp(floor.field<int>("_vkt_grass_palette_index", 0), 0, 255));
}

DropSpec wheat_seed_drop() {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  d.max_items = 1;
  d.entries = {DropEntry{.items = {"vkt_farming:wheat_seeds"}, .rarity = 8}};
  return d;
}

void plant_look(ItemDef& def, const std::string& texture) {
  def.drawtype = DrawType::plantlike;
  def.tiles = {texture};
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.walkable = false;
  def.node_placement_prediction = "";
  def.sound = VktSounds::make(VktSounds::Preset::leaves);
}

std::string plant_usage_help() {
  const Translator S{"vkt_flowers"};
  return S("It can only be placed on a block on which it would also survive.");
}

// Each flower is looked at every 12 seconds with a chance of 1 in 2, so one that no longer fits
// lasts about 24 seconds on average. Only nodes in the flower group are matched, which leaves tall
// grass and fern alone.
void register_pop_out_rule(Api& api) {
  PeriodicRule rule;
  rule.label = "Pop out flowers";
  rule.nodenames = {"group:flower"};
  rule.interval = 12;
  rule.chance = 2;
  rule.catch_up = false;
  rule.action = [&api](const Pos& pos, const Node& node) {
    World& world = api.world();
    if (api.items().group_rating(node.name, "double_plant") == 2) return; // the lower half decides
    const auto below = world.get_node_or_nothing(pos - kUp);
    // An unloaded floor says nothing about the flower, so it is left for a later pass.
    if (!below) return;
    const ItemDef* floor = registered_node(api.items(), below);
    // Narrower than floor_fits for grass-like plants: coarse dirt and podzol do not hold a flower.
    // An unregistered floor fails the test as well, unless it is plain dirt by name.
    const bool floor_ok = below->name == "vkt_core:dirt" || (floor && floor->group("grass_block") == 1);
    // The light is asked for noon whatever the present hour, so nightfall does not pop flowers
    // out. A missing reading counts as too dark.
    const auto noon = world.get_light(pos, kNoon);
    if (!floor_ok || !noon || *noon < kPopOutNoonLight) api.actions().node_dig(pos, node, nullptr);
  };
  api.world().register_abm(std::move(rule));
}

} // namespace vk
