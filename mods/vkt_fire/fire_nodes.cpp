// The ordinary fire, which spreads and dies out by chance, and the eternal
// fire, which spreads and never dies by itself.
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/fire/fire_sound.h"
#include "mods/vkt_fire/vkt_fire_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

// Picks a new delay for each round, so neighbouring fires drift apart instead of acting on the
// same tick. Both fires re-arm through here, from on_construct and from on_timer.
void restart_timer(VktFire& fire, const Pos& p) { fire.api.world().start_timer(p, fire.api.random().range(3, 7)); }

// Fire set on these burns for ever.
bool feeds_eternal_fire(VktFire& fire, const Pos& below) {
  const std::string name = fire.api.world().get_node(below).name;
  if (name == "vkt_nether:magma" || name == "vkt_nether:netherrack") return true;
  if (name != "vkt_core:bedrock") return false;
  // Bedrock feeds eternal fire only in the End, which takes the worlds table to tell. Without that
  // table the answer is false and bedrock carries ordinary fire.
  const VktWorlds* worlds = fire.api.modules().table<VktWorlds>("vkt_worlds");
  return worlds && worlds->pos_to_dimension(to_real(below)) == "end";
}

// Looks through the same 3 x 6 x 3 box that VktFire::spread searches, from one below to four
// above. Keep the two in step: an ordinary fire is removed when this finds no air, so a smaller
// box here would kill fires that could still spread.
bool has_air_around(VktFire& fire, const Pos& p) {
  const World& world = fire.api.world();
  for (int z = p.z - 1; z <= p.z + 1; ++z)
    for (int y = p.y - 1; y <= p.y + 4; ++y)
      for (int x = p.x - 1; x <= p.x + 1; ++x)
        if (world.get_content({x, y, z}) == CONTENT_AIR) return true;
  return false;
}

// Builds what both fires share. The caller adds on_construct and on_timer, without which the node
// would neither spread nor die out.
ItemDef fire_node(VktFire& fire, const std::string& name, const std::string& description,
                  const std::string& longdesc) {
  const Translator& S = fire.S;
  ItemDef def;
  def.name = name;
  def.description = description;
  def.custom["_doc_items_longdesc"] = longdesc;
  def.drawtype = DrawType::firelike;
  def.tiles = {"fire_basic_flame_animated.png^[vertical_frames:16x16:1"};
  def.inventory_image = "fire_basic_flame.png";
  def.paramtype = ParamType::light;
  def.light_source = 14;
  def.walkable = false;
  def.buildable_to = true;
  def.sunlight_propagates = true;
  def.floodable = true;
  def.damage_per_second = 1;
  def.drop = DropSpec::nothing();
  def.groups = {{"fire", 1}, {"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"dig_by_piston", 1},
                {"destroys_items", 1}};
  // Each text gets "@1" as its own argument, so the placeholder survives translation and can be
  // filled in later.
  def.custom["_vkt_node_death_message"] =
      std::vector<std::string>{S("@1 has been cooked crisp.", "@1"), S("@1 felt the burn.", "@1"),
                               S("@1 died in the flames.", "@1"), S("@1 died in a fire.", "@1")};
  // The answer is the same for all liquids; the water group decides only whether the hiss is
  // played.
  def.on_flood = [&fire](Pos p, const Node&, const Node& liquid) {
    if (fire.api.items().group_rating(liquid.name, "water") > 0)
      play_fire_sound(fire.api, "fire_extinguish_flame", 0.25, to_real(p), 16);
    return false;
  };
  return def;
}

} // namespace

void register_vkt_fire_nodes(VktFire& fire) {
  const Translator& S = fire.S;
  const std::string spreading =
      S("Fire is a short-lived, hurtful block. It spreads to the air next to flammable blocks and burns those "
        "blocks away, and it dies out once nothing is left to burn. Water, rain and blocks that put out fire "
        "extinguish it; punching it puts it out safely, but standing in it hurts. Fire lit on netherrack or a "
        "magma block becomes eternal fire.");
  const std::string harmless =
      S("Fire is a short-lived, hurtful block. In this world it does not destroy blocks: it may spread to the "
        "air next to flammable blocks, but it burns nothing away and dies out by itself. Water, rain and blocks "
        "that put out fire extinguish it; punching it puts it out safely, but standing in it hurts.");
  const std::string eternal =
      S("Eternal fire is a hurtful block that spreads like ordinary fire but never dies out by itself. It burns "
        "on netherrack, magma blocks and the bedrock of the End until water or a block that puts out fire "
        "reaches it, or until the block below it is removed.");

  // The setting changes just the help text here. The timer below runs the same way in both cases;
  // the burning away of blocks is switched in register_vkt_fire_rules.
  ItemDef ordinary = fire_node(fire, kFire, S("Fire"), fire.settings.enable_fire ? spreading : harmless);
  ordinary.on_construct = [&fire](Pos p) {
    World& world = fire.api.world();
    // The timer is started after this choice, whichever fire ends up in the cell, so one that has
    // just become eternal ticks as well.
    if (feeds_eternal_fire(fire, p - Pos{0, 1, 0})) world.swap_node(p, Node{kEternalFire});
    restart_timer(fire, p);
  };
  ordinary.on_timer = [&fire](Pos p, double) {
    World& world = fire.api.world();
    // Only air counts, not other fires, so a fire in the middle of a dense blaze goes out.
    if (!has_air_around(fire, p)) {
      world.remove_node(p);
      return false;
    }
    // Half of the rounds try to spread, and a fire that lit another skips the death roll. With
    // nothing to burn it dies in 1 round of 3; with fuel always in reach, in 1/2 x 1/3 = 1 of 6.
    const bool lit = fire.api.random().range(1, 2) == 1 && fire.spread(p);
    if (!lit && fire.api.random().range(1, 3) == 1) {
      world.remove_node(p);
      return false;
    }
    // Re-arms by hand to get a new random delay, which is why the handler then answers false.
    restart_timer(fire, p);
    return false;
  };
  fire.api.items().register_node(std::move(ordinary));

  ItemDef forever = fire_node(fire, kEternalFire, S("Eternal Fire"), eternal);
  forever.on_construct = [&fire](Pos p) { restart_timer(fire, p); };
  // No air test and no death roll: the result of spread is ignored and the timer restarts
  // regardless. The fires it lights are ordinary ones.
  forever.on_timer = [&fire](Pos p, double) {
    fire.spread(p);
    restart_timer(fire, p);
    return false;
  };
  fire.api.items().register_node(std::move(forever));
  fire.api.items().register_alias("vkt_fire:basic_flame", kFire);
}

// Gives lava sources a timer that starts on construction and re-arms itself whether or not a fire
// was lit. The assignments replace any on_construct and on_timer the definition had. This is
// installed whatever enable_fire says.
void add_lava_fire_timer(VktFire& fire) {
  fire.api.items().override_item(kLavaSource, [&fire](ItemDef& def) {
    def.on_construct = [&fire](Pos p) { fire.api.world().start_timer(p, fire.api.random().range(5, 10)); };
    def.on_timer = [&fire](Pos p, double) {
      fire.light_above_lava(p);
      fire.api.world().start_timer(p, fire.api.random().range(5, 10));
      return false;
    };
  });
}

} // namespace vk
