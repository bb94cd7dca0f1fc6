/*
 * Registers a visible and a hidden node for each colour, then a decoration that scatters the
 * visible ones. Both nodes of a pair get the same InsectPair, whose two names and light test go to
 * their shared timer behaviour. Once the decoration is added, its name and all the insect names
 * are handed over to start timers where it was generated. The decoration name and the node names
 * tie these steps together and must agree.
 */
#include "mods/butterflies/butterflies.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/mapgen_entries.h"
#include "mods/default/node_shapes.h"
#include "mods/fireflies/insect_pair.h"

namespace vk {

namespace {

constexpr int kShowLight = 11;    // butterflies show at this light or more
constexpr int kTimerAbove = 3;    // the insect stands this high over the noticed ground
constexpr const char* kDecoration = "butterflies:butterfly";

struct ButterflyColour {
  const char* name;
  const char* label;
};
constexpr ButterflyColour kColours[] = {{"white", "White"}, {"red", "Red"}, {"violet", "Violet"}};

void register_butterfly(Api& api, const ButterflyColour& c) {
  const std::string colour = c.name, label = c.label;
  // The light test includes its limit: 11 shows the butterfly, 10 hides it.
  const InsectPair pair{.visible = "butterflies:butterfly_" + colour,
                        .hidden = "butterflies:hidden_butterfly_" + colour,
                        .shows = [](int light) { return light >= kShowLight; }};
  ItemDef shown;
  shown.name = pair.visible;
  shown.description = label + " Butterfly";
  shown.drawtype = DrawType::plantlike;
  shown.waving = 1;
  shown.tiles = {"butterflies_butterfly_" + colour + "_animated.png^[vertical_frames:16x16:3"};
  shown.inventory_image = shown.wield_image = "butterflies_butterfly_" + colour + ".png";
  shown.selection_box = base_catalogue::fixed_box({-0.1, -0.1, -0.1, 0.1, 0.1, 0.1});
  shown.buildable_to = true;
  shown.groups = {{"catchable", 1}};

  ItemDef hidden;
  hidden.name = pair.hidden;
  hidden.description = "Hidden " + label + " Butterfly";
  hidden.drawtype = DrawType::airlike;
  hidden.inventory_image = hidden.wield_image = "insects_butterfly_" + colour + ".png";
  // The hidden node can't be pointed at or dug and drops nothing, so a player can't collect a
  // butterfly that isn't showing.
  hidden.pointable = false;
  hidden.diggable = false;
  hidden.drop = DropSpec::nothing();
  hidden.groups = {{"not_in_creative_inventory", 1}};

  // The settings both nodes need are applied here. The name must be read before std::move hands
  // the definition over.
  for (ItemDef* d : {&shown, &hidden}) {
    d->paramtype = ParamType::light;
    d->sunlight_propagates = true;
    d->walkable = false;
    d->floodable = true;
    d->on_place = insect_place(api, d->name);
    d->on_timer = insect_timer(api, pair);
    api.items().register_node(std::move(*d));
  }
}

} // namespace

void load_butterflies(Api& api) {
  std::vector<std::string> insects;
  std::vector<std::string> visible;
  // The names repeat the prefixes used in register_butterfly and must match them. Three colours
  // give 3 names in visible, for the decoration, and 6 in insects, since either form needs its
  // timer.
  for (const ButterflyColour& c : kColours) {
    register_butterfly(api, c);
    visible.push_back(std::string("butterflies:butterfly_") + c.name);
    insects.push_back(visible.back());
    insects.push_back(std::string("butterflies:hidden_butterfly_") + c.name);
  }
  // A square of 80 by 80 nodes at 0.005 gives about 32 tries, before ground, biome and the flower
  // condition rule some out. The offset of 2 counts from the node above the ground, which makes
  // the height of 3 in kTimerAbove; change both together.
  add_decoration(api, DecorationDef{.name = kDecoration,
                                    .kind = DecorationKind::simple,
                                    .place_on = {"default:dirt_with_grass"},
                                    .sidelen = 80,
                                    .fill_ratio = 0.005,
                                    .biomes = {"grassland", "deciduous_forest", "floatland_grassland"},
                                    .y_min = 1,
                                    .y_max = 31000,
                                    .spawn_by = {"group:flower"},
                                    .num_spawn_by = 1,
                                    .place_offset_y = 2,
                                    .decoration = visible});
  start_timers_at_notices(api, {{kDecoration, kTimerAbove}}, insects);
}

} // namespace vk
