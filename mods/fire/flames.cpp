// The basic flame, which lives while something flammable is near, and the
// permanent flame of the coal block.
#include "engine/content/fire_hooks.h"
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/fire/fire_sound.h"
#include "mods/fire/fire_table.h"

namespace vk {

namespace {

// What both flames share: the look, light, flags, damage and drop.
ItemDef flame(const std::string& name) {
  ItemDef def;
  def.name = name;
  def.drawtype = DrawType::firelike;
  def.tiles = {"fire_basic_flame_animated.png^[vertical_frames:16x16:1"};
  def.inventory_image = "fire_basic_flame.png";
  def.paramtype = ParamType::light;
  def.light_source = 13;
  def.walkable = false;
  def.buildable_to = true;
  def.sunlight_propagates = true;
  def.floodable = true;
  def.damage_per_second = 4;
  // The "Ignite flame" rule looks for the igniter group, so the permanent flame spreads fire as
  // well as the basic one.
  def.groups = {{"igniter", 2}, {"dig_immediate", 3}};
  def.drop = DropSpec::nothing();
  return def;
}

// Water hisses as it puts a flame out; an igniting liquid (lava) replaces it silently.
void add_flood(FireTable& fire, ItemDef& def) {
  def.on_flood = [&fire](Pos p, const Node&, const Node& liquid) {
    if (fire.api.items().group_rating(liquid.name, "igniter") <= 0)
      play_fire_sound(fire.api, "fire_extinguish_flame", 0.15, to_real(p), 16);
    // False lets the liquid take the cell; true would keep the flame in place.
    return false;
  };
}

} // namespace

void register_flames(FireTable& fire) {
  Api& api = fire.api;
  auto flammable = std::make_shared<NodeSet>(api.items(), std::vector<std::string>{"group:flammable"});

  ItemDef basic = flame(kBasicFlame);
  basic.groups["not_in_creative_inventory"] = 1;
  // With fire off, a basic flame is removed as soon as it is set, which also covers one lit by the
  // flint and steel.
  basic.on_construct = [&fire](Pos p) {
    World& world = fire.api.world();
    if (!fire.settings.enable_fire) {
      world.remove_node(p);
      return;
    }
    // The random delay keeps flames lit together from all being checked at the same moment.
    world.start_timer(p, fire.api.random().range(30, 60));
  };
  basic.on_timer = [&fire, flammable](Pos p, double) {
    World& world = fire.api.world();
    if (!fire.settings.enable_fire || !world.find_node_near(p, 1, flammable->matcher())) {
      world.remove_node(p);
      return false;
    }
    // True runs the timer again with the same delay, so a flame that drew 42 s looks for fuel
    // every 42 s.
    return true;
  };
  add_flood(fire, basic);
  api.items().register_node(std::move(basic));

  // Gets no construct or timer callback, so neither enable_fire nor a lack of fuel puts it out.
  ItemDef permanent = flame(kPermanentFlame);
  permanent.description = "Permanent Flame";
  add_flood(fire, permanent);
  api.items().register_node(std::move(permanent));
}

void add_coal_block_flame(FireTable& fire) {
  fire.api.items().override_item("default:coalblock", [&fire](ItemDef& def) {
    // strike() in the flint and steel looks this operation up before its own flammable test. The
    // flame goes on top of the block whichever face was pointed at, and only into air.
    def.custom_ops[kIgniteOp] = IgniteFn([&fire](Pos p, ObjectRef*) {
      World& world = fire.api.world();
      const Pos above = p + Pos{0, 1, 0};
      if (world.get_node(above).name == "air") world.set_node(above, Node{kPermanentFlame});
    });
    def.after_destruct = [&fire](Pos p, const Node&) {
      World& world = fire.api.world();
      const Pos above = p + Pos{0, 1, 0};
      // Only the permanent flame goes with the block; a basic flame there is left to its own
      // timer.
      if (world.get_node(above).name == kPermanentFlame) world.remove_node(above);
    };
  });
}

} // namespace vk
