// The recipes of gunpowder, the TNT stick and TNT, and the rule that lights
// TNT and gunpowder beside flames and lava.
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "mods/tnt/tnt_parts.h"

namespace vk {

void register_tnt_crafts(TntTable& tnt) {
  Api& api = tnt.api;
  api.crafts().add(CraftRecipe::shapeless("tnt:gunpowder 5", {"default:coal_lump", "default:gravel"}));
  if (!tnt.settings.enable_tnt) return;
  api.crafts().add(CraftRecipe::shaped("tnt:tnt_stick 2", {{kGunpowder, "", kGunpowder},
                                                            {kGunpowder, "default:paper", kGunpowder},
                                                            {kGunpowder, "", kGunpowder}}));
  const std::string s = "tnt:tnt_stick";
  api.crafts().add(CraftRecipe::shaped(kTntNode, {{s, s, s}, {s, s, s}, {s, s, s}}));
  api.world().register_abm({.label = "TNT ignition",
                            .nodenames = {"group:tnt", kGunpowder},
                            .neighbors = {"fire:basic_flame", "default:lava_source", "default:lava_flowing"},
                            .interval = 4,
                            .chance = 1,
                            .action = [&tnt](const Pos& p, const Node& node) { tnt.burn(p, node.name); }});
}

} // namespace vk
