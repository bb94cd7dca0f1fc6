// Mixing dyes, making them from flowers, beetroot and bones, and cooking
// cactus into cactus green.
#include <string>
#include <vector>

#include "engine/craft/craft_registry.h"
#include "mods/vkt_dye/vkt_dye_items.h"

namespace vk {

namespace {

// Also takes a name with a count, as the prefix only goes in front: "grey 3" becomes "vkt_dye:grey
// 3".
std::string dye(const std::string& name) { return "vkt_dye:" + name; }

// A dye listed twice is needed twice.
struct Mix {
  const char* output; // dye name and count
  std::vector<const char*> dyes;
};

// Each row yields as many dyes as it uses, for example four magenta from blue, white and two red.
// Keep to this when adding a row, or mixing would create or lose dye.
const Mix kMixes[] = {
    {"dark_grey 2", {"black", "white"}},
    {"lightblue 2", {"blue", "white"}},
    {"grey 3", {"black", "white", "white"}},
    {"grey 2", {"dark_grey", "white"}},
    {"green 2", {"dark_green", "white"}},
    {"magenta 4", {"blue", "white", "red", "red"}},
    {"magenta 3", {"pink", "red", "blue"}},
    {"magenta 2", {"violet", "pink"}},
    {"pink 2", {"red", "white"}},
    {"cyan 2", {"blue", "dark_green"}},
    {"violet 2", {"blue", "red"}},
    {"orange 2", {"yellow", "red"}},
};

// One item alone in the grid.
struct Source {
  const char* output; // dye name and count
  // A full item name, passed on without the dye prefix.
  const char* item;
};

// The four double flowers (sunflower, lilac, peony, rose bush) give two dyes, the other plants one
// and a bone three.
const Source kSources[] = {
    {"yellow", "vkt_flowers:dandelion"},
    {"yellow 2", "vkt_flowers:sunflower"},
    {"lightblue", "vkt_flowers:blue_orchid"},
    {"grey", "vkt_flowers:azure_bluet"},
    {"grey", "vkt_flowers:oxeye_daisy"},
    {"grey", "vkt_flowers:tulip_white"},
    {"magenta", "vkt_flowers:allium"},
    {"magenta 2", "vkt_flowers:lilac"},
    {"orange", "vkt_flowers:tulip_orange"},
    {"pink", "vkt_flowers:tulip_pink"},
    {"pink 2", "vkt_flowers:peony"},
    {"red", "vkt_farming:beetroot_item"},
    {"red", "vkt_flowers:poppy"},
    {"red", "vkt_flowers:tulip_red"},
    {"red 2", "vkt_flowers:rose_bush"},
    {"white 3", "vkt_mobitems:bone"},
};

} // namespace

void register_vkt_dye_recipes(CraftRegistry& crafts) {
  for (const Mix& m : kMixes) {
    std::vector<std::string> items;
    // Repeats are kept, so "grey 3" asks for one black and two white.
    for (const char* d : m.dyes) items.push_back(dye(d));
    crafts.add(CraftRecipe::shapeless(dye(m.output), std::move(items)));
  }
  for (const Source& s : kSources) crafts.add(CraftRecipe::shapeless(dye(s.output), {s.item}));
  // Neither table above makes dark green, so cooking is its one recipe here.
  crafts.add(CraftRecipe::cooking(dye("dark_green"), "vkt_core:cactus", 10));
}

} // namespace vk
