// The plant list, its growth rule, the growth step and seed planting.
#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// Added to or taken from a position to reach the cell above or below it: the soil checks use pos -
// kUp.
constexpr Pos kUp{0, 1, 0};
// Lowest light at which grow_plant advances a plant. The test is a strict less-than, so 10 itself
// is enough.
constexpr int kGrowthLight = 10;
// Off hydrated farmland a growth selection goes on once in this many.
constexpr int kDryGrowthOdds = 10;

bool is_farmland(const std::string& name) { return name == "vkt_farming:soil" || name == "vkt_farming:soil_wet"; }

} // namespace

// The stage names are needed twice, in the plant list and in the rule's node list. The list entry
// copies them first and the rule then takes the vector by move; in the other order the entry could
// be left without stages and grow_plant would refuse every node. The rule's action captures this
// object's address, so the object has to outlive the rule.
void VktFarming::add_plant(const std::string& identifier, const std::string& full_grown,
                           std::vector<std::string> names, double interval, int chance) {
  plants_[identifier] = Plant{full_grown, names};
  api_.world().register_abm(PeriodicRule{
      .label = "Farming plant growth (" + identifier + ")",
      .nodenames = std::move(names),
      .interval = interval,
      .chance = chance,
      .catch_up = true,
      .action =
          [this, identifier](const Pos& pos, const Node& node) {
            // The random draw only happens off hydrated farmland, because the && stops at the
            // first test when the soil below is wet.
            if (api_.world().get_node(pos - kUp).name != "vkt_farming:soil_wet" &&
                api_.random().range(0, kDryGrowthOdds - 1) != 0)
              return;
            grow_plant(identifier, pos, node);
          },
  });
}

// The pointer stays valid while more plants are added, since an unordered_map does not move its
// elements. Adding the same identifier again overwrites what it points to.
const VktFarming::Plant* VktFarming::plant(const std::string& identifier) const {
  auto it = plants_.find(identifier);
  return it == plants_.end() ? nullptr : &it->second;
}

bool VktFarming::grow_plant(const std::string& identifier, const Pos& pos, const Node& node, int stages,
                            bool ignore_light) {
  if (stages < 1) return false;
  if (!ignore_light) {
    const std::optional<int> light = api_.world().get_light(pos);
    if (!light || *light < kGrowthLight) return false;
  }
  const Plant* p = plant(identifier);
  if (!p) return false;
  // The stage comes from the node passed in, not from the world, so the caller must pass the node
  // now standing at `pos`. A full-grown plant that is not among the stages is refused here, which
  // ends its growth.
  auto found = std::find(p->names.begin(), p->names.end(), node.name);
  if (found == p->names.end()) return false;
  const size_t target = size_t(found - p->names.begin()) + size_t(stages);
  // Steps past the last stage all end at the full-grown node. With seven stages, the sixth (index
  // 5) plus 1 gives index 6, the seventh stage; plus 3 gives 8, which is out of range and so full
  // grown.
  const std::string& next = target < p->names.size() ? p->names[target] : p->full_grown;
  return api_.world().set_node(pos, Node{next, 0, node.param2});
}

bool VktFarming::refused_by_protection(const Pos& pos, const std::string& player) const {
  World& world = api_.world();
  if (!world.is_protected(pos, player)) return false;
  world.record_protection_violation(pos, player);
  return true;
}

std::optional<ItemStack> VktFarming::place_seed(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                                const std::string& plantname) {
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  const Node under = world.get_node(pointed.under);
  const ItemDef* under_def = items.find(under.name);
  // The clicked node's own right-click action goes first unless the placer sneaks, and its result
  // is handed straight back.
  if (placer && !placer_sneaks(placer) && under_def && under_def->on_rightclick)
    return under_def->on_rightclick(pointed.under, under, placer, stack, pointed);

  const Pos target = pointed.above;
  // The soil is looked up below the target cell, not at the clicked node, so a click on the side
  // of a neighbouring block can plant too.
  if (!is_farmland(world.get_node(target - kUp).name) || world.get_node(target).name != "air") return std::nullopt;
  const ItemDef* plant_def = items.find(plantname);
  if (!plant_def) return std::nullopt;
  // Asked after the soil, air and definition checks, so a click that could not have planted anyway
  // records no violation.
  if (refused_by_protection(target, placer ? placer->player_name() : "")) return std::nullopt;
  if (!plant_def->sound.place.empty())
    api_.effects().sound_play(SoundSpec{plant_def->sound.place.name, plant_def->sound.place.gain},
                              SoundParams{.pos = to_real(target)});
  world.add_node(target, Node{plantname, 0, plant_def->has_place_param2 ? plant_def->place_param2 : uint8_t(0)});
  if (!api_.settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

} // namespace vk
