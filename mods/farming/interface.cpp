// The farming interface: hoes that till soil, seeds planted on farmland, the
// growth timer of every plant node and the registration of hoes and plants.
#include <cmath>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"
#include "mods/farming/farming_parts.h"
#include "mods/farming/farming_table.h"

namespace vk {

namespace {

// Every step from seed to last stage costs one such tick. An eight-stage plant needs eight, so
// without retries it takes from 8 * 166 = 1328 to 8 * 286 = 2288 seconds.
constexpr int kGrowthMin = 166, kGrowthMax = 286; // a growth tick, whole seconds
// Used when a growth check fails for a reason that may pass, and by the load rule that starts
// timers.
constexpr int kRetryMin = 40, kRetryMax = 80;     // a retry
// A double, so dividing by uses - 1 keeps the fraction: 30 uses give 65535 / 29, about 2259.8 wear
// per tilling.
constexpr double kWearScale = 65535;

// Without an object the name is empty, and the protection and creative checks then run under that
// empty name.
std::string name_of(const ObjectRef* o) { return o ? o->player_name() : std::string(); }

// The is_player test must come before the cast, which is valid only for a Player. A null or
// non-player placer counts as not sneaking.
bool sneaking_player(const ObjectRef* o) {
  if (!o || !o->is_player()) return false;
  return static_cast<const Player*>(o)->controls().sneak;
}

// The seed and stage nodes share their flat selection box.
NodeBox plant_selection_box() { return base_catalogue::fixed_box({-0.5, -0.5, -0.5, 0.5, -5.0 / 16, 0.5}); }

// Changes only an ASCII lower-case first letter: "wheat" becomes "Wheat", and an empty string
// stays empty.
std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

// max_uses must be at least 2: 1 would divide by zero in the wear.
double checked_max_uses(double uses, const std::string& hoe, Log& log) {
  // This test has to come first, because a NaN also fails isfinite and would otherwise end up as 2
  // instead of 30.
  if (std::isnan(uses)) {
    log.warning("[farming] hoe " + hoe + ": max_uses is not a number, using 30");
    return 30;
  }
  // Infinity and 1.5 both become 2. A value such as 2.5 passes and is cut to 2 when the hoe is
  // used.
  if (!std::isfinite(uses) || uses < 2) {
    log.warning("[farming] hoe " + hoe + ": max_uses must be at least 2, using 2");
    return 2;
  }
  return uses;
}

// Holds references to the Api and the table, so both must outlive it. The item callbacks reach
// tilling, planting and growing through the table's functions, so replacing one of those also
// changes items registered earlier.
class Farming {
public:
  Farming(Api& api, FarmingTable& table) : api_(api), table_(table) {}

  void growth_tick(Pos p) { api_.world().start_timer(p, api_.random().range(kGrowthMin, kGrowthMax)); }
  void retry(Pos p) { api_.world().start_timer(p, api_.random().range(kRetryMin, kRetryMax)); }

  // Every check runs before the world is touched, so a refusal changes no node and adds no wear.
  // The cell that must be air is the one over the pointed node, whichever face was pointed at,
  // while protection is checked on both pointed cells.
  std::optional<ItemStack> hoe_on_use(ItemStack stack, ObjectRef* user, const PointedThing& pt, int uses) {
    if (pt.type != PointedThing::Type::node) return std::nullopt;
    World& world = api_.world();
    const ItemRegistry& items = api_.items();
    auto under = world.get_node_or_nothing(pt.under);
    auto above = world.get_node_or_nothing(pt.under + Pos{0, 1, 0});
    if (!under || !above) return std::nullopt;
    const ItemDef* under_def = items.find(under->name);
    if (!under_def || !under_def->is_node() || !items.find(above->name)) return std::nullopt;
    // Exactly 1 is untilled soil. Farmland has 2 when dry and 3 when wet, so a hoe cannot till it
    // again.
    if (above->name != "air" || under_def->group("soil") != 1) return std::nullopt;
    auto soil = soil_record(*under_def);
    if (!soil || soil->dry.empty() || soil->wet.empty()) return std::nullopt;
    const std::string name = name_of(user);
    for (Pos cell : {pt.under, pt.above})
      if (world.is_protected(cell, name)) {
        world.record_protection_violation(cell, name);
        return std::nullopt;
      }
    // Tilling makes the dry form even beside water; the farmland rule wets it later.
    if (!world.set_node(pt.under, Node{soil->dry, 0, 0})) return std::nullopt;
    SoundParams at;
    at.pos = to_real(pt.under);
    api_.effects().sound_play({"default_dig_crumbly", 0.5}, at);
    if (!creative_enabled_for(api_.modules(), name)) {
      const ItemDef* tool = items.find(stack.name());
      // Looked up before the wear is added, while the stack still holds the tool.
      const std::string breaks = tool ? tool->field<std::string>("sound_breaks", "") : "";
      if (stack.add_wear(kWearScale / (uses - 1)) && !breaks.empty()) {
        SoundParams front;
        front.pos = to_real(pt.above);
        api_.effects().sound_play({breaks, 0.5}, front);
      }
    }
    return stack;
  }

  // The item is registered with a leading colon, while recipes and warnings use the bare name:
  // "farming:hoe_wood" is registered as ":farming:hoe_wood". A name that already has the colon
  // does not get a second one.
  void register_hoe(std::string name, HoeDef def) {
    if (name.empty() || name[0] != ':') name = ":" + name;
    const std::string tool_name = name.substr(1);
    const double uses = checked_max_uses(def.max_uses, tool_name, api_.log());
    ItemDef d;
    d.name = name;
    d.description = def.description;
    d.inventory_image = def.inventory_image;
    d.groups = def.groups;
    d.custom["sound_breaks"] = "default_tool_breaks";
    FarmingTable& t = table_;
    // The checked use count is captured here, so later changes to the HoeDef have no effect. The
    // table is captured by reference and must live as long as the item.
    d.on_use = [&t, uses](ItemStack stack, ObjectRef* user, const PointedThing& pt) {
      return t.hoe_on_use(std::move(stack), user, pt, int(uses));
    };
    api_.items().register_tool(std::move(d));
    // An explicit recipe wins; when both are given, the material is ignored.
    if (!def.recipe.empty()) {
      api_.crafts().add(CraftRecipe::shaped(tool_name, def.recipe));
    } else if (!def.material.empty()) {
      const std::string& m = def.material;
      api_.crafts().add(CraftRecipe::shaped(tool_name, {{m, m}, {"", "group:stick"}, {"", "group:stick"}}));
    }
  }

  // Protection is tested before anything else about the nodes, and only that refusal returns
  // nothing. The other refusals return the stack unchanged, so the caller can always tell the two
  // apart.
  std::optional<ItemStack> place_seed(ItemStack stack, ObjectRef* placer, const PointedThing& pt,
                                      const std::string& plant) {
    if (pt.type != PointedThing::Type::node) return stack;
    World& world = api_.world();
    const ItemRegistry& items = api_.items();
    const std::string name = name_of(placer);
    for (Pos cell : {pt.under, pt.above})
      if (world.is_protected(cell, name)) {
        world.record_protection_violation(cell, name);
        return std::nullopt;
      }
    auto under = world.get_node_or_nothing(pt.under);
    auto above = world.get_node_or_nothing(pt.above);
    if (!under || !above) return stack;
    const ItemDef* under_def = items.find(under->name);
    const ItemDef* above_def = items.find(above->name);
    if (!under_def || !above_def || !under_def->is_node() || !above_def->is_node()) return stack;
    if (pt.above != pt.under + Pos{0, 1, 0}) return stack; // the top face only
    // Dry farmland (2) is enough to plant on. Whether the soil suits this plant is not tested here
    // but at the seed's first timer run.
    if (!above_def->buildable_to || under_def->group("soil") < 2) return stack;
    // The seed is placed with param2 1 whatever its definition's place_param2 says; that value is
    // used from the first stage on.
    if (!world.set_node(pt.above, Node{plant, 0, 1})) return stack;
    // Without this timer the new seed would have nothing to start its growth.
    growth_tick(pt.above);
    if (!creative_enabled_for(api_.modules(), name)) stack.take(1);
    return stack;
  }

  // One timer run ends in one of three ways: the node advances, it retries later, or it returns
  // with no timer and stops. Seeds carry the field `fertility` and need only a matching soil
  // group; stages lack it and need wet soil and suitable light.
  void grow_plant(Pos pos) {
    World& world = api_.world();
    const ItemRegistry& items = api_.items();
    auto node = world.get_node_or_nothing(pos);
    if (!node) return;
    const ItemDef* def = items.find(node->name);
    if (!def) return; // the node lost its definition: stop for good
    const std::string next = def->field<std::string>("next_plant", "");
    // The last stage has no next_plant, so a fully grown plant stops here.
    if (next.empty()) return;
    // Taken from the current node's definition and passed to the next one, which is how the
    // plant's shape carries over from seed to stage.
    const uint8_t param2 = def->has_place_param2 ? def->place_param2 : 0;
    auto below = world.get_node_or_nothing(pos + Pos{0, -1, 0});
    auto fertility = def->custom.find("fertility");
    if (fertility != def->custom.end() && fertility->is_array()) {
      // An unloaded node below says nothing about the soil, so the seed waits instead of giving
      // up.
      if (!below) return retry(pos);
      for (const auto& group : *fertility) {
        // One matching group is enough; entries that are not strings are skipped.
        if (!group.is_string() || items.group_rating(below->name, group.get<std::string>()) == 0) continue;
        advance(pos, next, param2);
        return;
      }
      return; // wrong soil: the seed stays a seed
    }
    // Only wet farmland has soil 3, so a plant on dried farmland keeps its stage and checks again
    // after a retry.
    if (!below || items.group_rating(below->name, "soil") < 3) return retry(pos);
    auto light = world.get_light(pos);
    // Both limits are inclusive: with 13 and 14, light 12 and 15 both lead to a retry.
    if (!light || *light < def->field<int>("minlight", 1) || *light > def->field<int>("maxlight", 14))
      return retry(pos);
    advance(pos, next, param2);
  }

  // Derives all names from one: "farming:wheat" gives the seed farming:seed_wheat, the harvest
  // farming:wheat and the stages farming:wheat_1 upwards. Both parts around the first colon must
  // be non-empty.
  std::optional<PlantNames> register_plant(const std::string& name, PlantDef def) {
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= name.size()) {
      api_.log().warning("[farming] register_plant: \"" + name + "\" is not of the form module:plant");
      return std::nullopt;
    }
    // Checked before the cast to int and before anything is stored, so 0, 2.5 or a missing value
    // leaves no trace. Unlike a bad name, it logs no warning.
    if (!def.steps || !std::isfinite(*def.steps) || *def.steps < 1 || *def.steps != std::floor(*def.steps))
      return std::nullopt;
    const int steps = int(*def.steps);
    const std::string mod = name.substr(0, colon), plant = name.substr(colon + 1);
    const std::string seed = mod + ":seed_" + plant, harvest = mod + ":" + plant;
    // Registering the same name again replaces the earlier entry.
    table_.registered_plants[name] = def;
    ItemRegistry& items = api_.items();
    FarmingTable& t = table_;
    // Returns false because grow_plant starts the next timer itself, with a new random delay.
    auto timer = [&t](Pos p, double elapsed) {
      t.grow_plant(p, elapsed);
      return false;
    };

    ItemDef s;
    s.name = ":" + seed;
    s.description = def.description;
    s.tiles = {def.inventory_image};
    s.inventory_image = s.wield_image = def.inventory_image;
    s.drawtype = DrawType::signlike;
    s.paramtype = ParamType::light;
    s.paramtype2 = ParamType2::wallmounted;
    if (def.place_param2) {
      s.place_param2 = *def.place_param2;
      s.has_place_param2 = true;
    }
    s.walkable = false;
    s.sunlight_propagates = true;
    s.selection_box = plant_selection_box();
    s.groups = {{"seed", 1}, {"snappy", 3}, {"attached_node", 1}, {"flammable", 2}};
    // The groups go on the seed item as well, but growth reads the custom field `fertility`, not
    // these.
    for (const auto& g : def.fertility) s.groups[g] = 1;
    s.custom["fertility"] = def.fertility;
    s.custom["next_plant"] = mod + ":" + plant + "_1";
    s.custom["minlight"] = def.minlight;
    s.custom["maxlight"] = def.maxlight;
    s.sound = base_sounds::node_sound_dirt_defaults(
        {.dig = {"", 0}, .dug = {"default_grass_footstep", 0.2}, .place = {"default_place_node", 0.25}});
    s.on_timer = timer;
    // Captures the bare object pointer; the object is kept alive by the shared pointers in the
    // table's functions.
    s.on_place = [this, seed](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
      return seed_on_place(std::move(stack), placer, pt, seed);
    };
    items.register_node(std::move(s));

    ItemDef h;
    h.name = ":" + harvest;
    h.description = capitalised(plant);
    h.inventory_image = mod + "_" + plant + ".png";
    h.groups = def.groups;
    items.register_craftitem(std::move(h));

    LoadRule start;
    start.name = mod + ":start_nodetimer_" + plant;
    start.nodenames = {seed};
    for (int i = 1; i <= steps; ++i) {
      const std::string stage = mod + ":" + plant + "_" + std::to_string(i);
      // The load rule covers the seed and the unfinished stages; the last stage has nothing to
      // wait for.
      if (i < steps) start.nodenames.push_back(stage);
      // Falls evenly from 8 at the first stage to 1 at the last: with eight steps stage 4 gives 8
      // - 3 = 5, so its drops have rarity 5 and 10. A single step is handled apart because steps -
      // 1 would be zero.
      const int r = steps == 1 ? 1 : int(8 - (i - 1) * 7.0 / (steps - 1));
      ItemDef n;
      n.name = ":" + stage;
      n.drawtype = DrawType::plantlike;
      n.waving = 1;
      n.tiles = {mod + "_" + plant + "_" + std::to_string(i) + ".png"};
      n.paramtype = ParamType::light;
      n.paramtype2 = def.paramtype2;
      if (def.place_param2) {
        n.place_param2 = *def.place_param2;
        n.has_place_param2 = true;
      }
      n.walkable = false;
      n.buildable_to = true;
      n.selection_box = plant_selection_box();
      // The last group is named after the plant and rated with the stage number, so
      // farming:wheat_3 has wheat = 3.
      n.groups = {{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"not_in_creative_inventory", 1},
                  {"attached_node", 1}, {plant, i}};
      n.drop.kind = DropSpec::Kind::list;
      n.drop.entries = {{.items = {harvest}, .rarity = r}, {.items = {harvest}, .rarity = 2 * r},
                        {.items = {seed}, .rarity = r}, {.items = {seed}, .rarity = 2 * r}};
      if (i < steps) n.custom["next_plant"] = mod + ":" + plant + "_" + std::to_string(i + 1);
      n.custom["minlight"] = def.minlight;
      n.custom["maxlight"] = def.maxlight;
      n.sound = base_sounds::node_sound_leaves_defaults();
      n.on_timer = timer;
      items.register_node(std::move(n));
    }
    Api& api = api_;
    // Captures the Api through a local reference, so the rule does not depend on this object's
    // lifetime.
    start.action = [&api](const Pos& p, const Node&) {
      api.world().start_timer(p, api.random().range(kRetryMin, kRetryMax));
    };
    api_.world().register_lbm(std::move(start));
    return PlantNames{seed, harvest};
  }

private:
  // The pointed node's right-click goes first unless a player sneaks.
  ItemStack seed_on_place(ItemStack stack, ObjectRef* placer, const PointedThing& pt, const std::string& seed) {
    // With no right-click handler, or for a sneaking player, this falls through to planting.
    if (pt.type == PointedThing::Type::node && !sneaking_player(placer)) {
      auto under = api_.world().get_node_or_nothing(pt.under);
      const ItemDef* def = under ? api_.items().find(under->name) : nullptr;
      if (def && def->on_rightclick) return def->on_rightclick(pt.under, *under, placer, stack, pt);
    }
    auto placed = table_.place_seed(stack, placer, pt, seed);
    // After a protection refusal the player gets the original stack back, since place_seed worked
    // on a copy.
    return placed ? *placed : stack;
  }

  // Swaps in the next stage and starts its growth tick unless it is the last.
  void advance(Pos pos, const std::string& next, uint8_t param2) {
    World& world = api_.world();
    // If the swap fails, no new timer is started.
    if (!world.swap_node(pos, Node{next, 0, param2})) return;
    const ItemDef* next_def = api_.items().find(next);
    if (next_def && !next_def->field<std::string>("next_plant", "").empty()) growth_tick(pos);
  }

  Api& api_;
  FarmingTable& table_;
};

} // namespace

// The five functions share one Farming object, which lives as long as any of them does. It refers
// back to the table without owning it, so there is no ownership cycle. This must run before any
// hoe or plant is registered.
void install_farming_interface(Api& api, FarmingTable& t) {
  auto farming = std::make_shared<Farming>(api, t);
  t.hoe_on_use = [farming](ItemStack stack, ObjectRef* user, const PointedThing& pt, int uses) {
    return farming->hoe_on_use(std::move(stack), user, pt, uses);
  };
  t.register_hoe = [farming](const std::string& name, HoeDef def) { farming->register_hoe(name, std::move(def)); };
  t.place_seed = [farming](ItemStack stack, ObjectRef* placer, const PointedThing& pt, const std::string& plant) {
    return farming->place_seed(std::move(stack), placer, pt, plant);
  };
  t.grow_plant = [farming](Pos pos, double) { farming->grow_plant(pos); };
  t.register_plant = [farming](const std::string& name, PlantDef def) {
    return farming->register_plant(name, std::move(def));
  };
}

// A key that is missing or not a string becomes an empty text, so callers test the parts they need
// before placing a node.
std::optional<SoilRecord> soil_record(const ItemDef& def) {
  auto it = def.custom.find("soil");
  if (it == def.custom.end() || !it->is_object()) return std::nullopt;
  auto text = [&](const char* key) {
    auto f = it->find(key);
    return f != it->end() && f->is_string() ? f->get<std::string>() : std::string();
  };
  return SoilRecord{text("base"), text("dry"), text("wet")};
}

// The keys must match those soil_record reads, or the record would come back with empty parts.
Json soil_field(const SoilRecord& soil) { return Json{{"base", soil.base}, {"dry", soil.dry}, {"wet", soil.wet}}; }

} // namespace vk
