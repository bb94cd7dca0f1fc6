// The console verb `boom`: an explosion of the game's TNT, or of a given
// base radius, at a position; answers the final radius.
#include "engine/console/console.h"
#include "mods/tnt/tnt_parts.h"

namespace vk {

void register_tnt_verbs(TntTable& tnt) {
  tnt.api.console().add("boom", "X,Y,Z [RADIUS]", "an explosion of the game's TNT at the position; answers the final radius and the damage radius", [&tnt](const CommandArgs& a) {
    const Vec3d pos = a.vec(0, "position");
    TntDefinition def = tnt.kinds[kTntNode];
    if (a.has(1)) {
      def.radius = a.number(1, "radius");
      def.damage_radius.reset();
    }
    const int radius = tnt.boom(pos, def);
    return ok_answer({{"radius", radius}, {"damage_radius", *def.damage_radius}});
  });
}

} // namespace vk
