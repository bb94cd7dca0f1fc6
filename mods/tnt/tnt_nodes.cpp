// TNT kinds and their burning forms, the boom node, gunpowder trails and
// the TNT stick.
#include <cctype>

#include "engine/content/fire_hooks.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/loop/server.h"
#include "mods/default/sounds.h"
#include "mods/tnt/tnt_parts.h"

namespace vk {

namespace {

constexpr const char* kTorch = "default:torch";

// The name of the player who punched with a torch, or nothing.
std::optional<std::string> torch_puncher(ObjectRef* puncher) {
  // The cast of a null puncher is null too, so a punch by nobody, by an object that is no player
  // or by a player holding something else all answer nothing.
  auto* player = dynamic_cast<Player*>(puncher);
  if (!player || player->wielded_item().name() != kTorch) return std::nullopt;
  return player->player_name();
}

// For a name with a colon, the letters, digits and underscores after it.
std::string local_name(const std::string& name) {
  // A name without a colon comes back whole. With one, the scan ends at the first other character:
  // "tnt:tnt" gives "tnt" and "a:b-c" gives "b".
  const size_t colon = name.find(':');
  if (colon == std::string::npos) return name;
  size_t end = colon + 1;
  while (end < name.size() && (std::isalnum(static_cast<unsigned char>(name[end])) || name[end] == '_')) ++end;
  return name.substr(colon + 1, end - colon - 1);
}

// Derives each tile left empty from `def.name` and keeps the given ones. The name must already be
// the local one, which is why `register_tnt` shortens it first: "tnt" gives "tnt_top.png", while
// "tnt:tnt" would put the colon into the file name.
void fill_tiles(TntDefinition& def) {
  auto fill = [&def](std::string& tile, const char* suffix) {
    if (tile.empty()) tile = def.name + suffix;
  };
  fill(def.tiles.top, "_top.png");
  fill(def.tiles.bottom, "_bottom.png");
  fill(def.tiles.side, "_side.png");
  fill(def.tiles.burning, "_top_burning_animated.png");
}

// Swaps the node to its burning form, keeping metadata, and runs that form's construct.
void light_tnt(TntTable& tnt, const std::string& burning, const Pos& pos) {
  World& world = tnt.api.world();
  // The standing node is read and only its name changed, so whatever else the node holds goes over
  // to the burning form.
  Node node = world.get_node(pos);
  node.name = burning;
  world.swap_node(pos, node);
  // The construct starts the timer that ends in the explosion, so a lit node without this call
  // would burn with no end set. A name that is not registered is passed over.
  if (const ItemDef* def = tnt.api.items().find(burning); def && def->on_construct) def->on_construct(pos);
}

// The shared shape of both gunpowder forms. They get the same `connection` value, so lit and unlit
// pieces of one trail still join up while the fire runs along it.
ItemDef trail(const std::string& name, const std::vector<std::string>& tiles, int connection) {
  ItemDef d;
  d.name = name;
  d.drawtype = DrawType::raillike;
  d.tiles = tiles;
  d.paramtype = ParamType::light;
  d.is_ground_content = false;
  d.sunlight_propagates = true;
  d.walkable = false;
  d.selection_box.type = "fixed";
  // A flat plate on the floor of the node: from -0.5 up to -0.5 + 1/16 = -0.4375.
  d.selection_box.fixed = {Box{-0.5, -0.5, -0.5, 0.5, -0.5 + 1.0 / 16, 0.5}};
  d.groups = {{"dig_immediate", 2}, {"attached_node", 1}, {"connect_to_raillike", connection}};
  d.sound = base_sounds::node_sound_leaves_defaults();
  return d;
}

// A torch punch, a blast, fire and the ignite operation all end in `set_burning`. From there the
// burning form works alone: its construct starts a timer, and the timer passes the fire on and
// clears the node.
void register_gunpowder(TntTable& tnt) {
  Api& api = tnt.api;
  const int connection = api.items().raillike_group("gunpowder");
  auto set_burning = [&api](Pos p) { api.world().set_node(p, Node{kGunpowderBurning}); };

  ItemDef powder = trail(kGunpowder,
                         {"tnt_gunpowder_straight.png", "tnt_gunpowder_curved.png", "tnt_gunpowder_t_junction.png",
                          "tnt_gunpowder_crossing.png"},
                         connection);
  powder.description = "Gun Powder";
  powder.inventory_image = powder.wield_image = "tnt_gunpowder_inventory.png";
  powder.groups["flammable"] = 5;
  powder.on_punch = [&api, set_burning](Pos p, const Node&, ObjectRef* puncher, const PointedThing&) {
    auto who = torch_puncher(puncher);
    if (!who) return;
    set_burning(p);
    api.log().action(*who + " ignites tnt:gunpowder at " + pos_to_string(p));
  };
  // The powder is lit instead of being dropped, so a trail caught in an explosion carries the fire
  // onwards.
  powder.on_blast = [set_burning](Pos p, double) {
    set_burning(p);
    return std::vector<ItemStack>{};
  };
  // Both operations are stored as the exact function types named with their keys. `IgniteFn` also
  // gets the igniting object, which gunpowder does not need.
  powder.custom_ops[kBurnAwayOp] = BurnAwayFn(set_burning);
  powder.custom_ops[kIgniteOp] = IgniteFn([set_burning](Pos p, ObjectRef*) { set_burning(p); });
  api.items().register_node(std::move(powder));

  ItemDef burning = trail(kGunpowderBurning,
                          {"tnt_gunpowder_burning_straight_animated.png", "tnt_gunpowder_burning_curved_animated.png",
                           "tnt_gunpowder_burning_t_junction_animated.png",
                           "tnt_gunpowder_burning_crossing_animated.png"},
                          connection);
  burning.tile_animation = TileAnimation{16, 16, 1.0};
  burning.light_source = 5;
  burning.drop = DropSpec::nothing();
  // The timer of one second sets the pace of the fuse: a trail burns along at about one node a
  // second.
  burning.on_construct = [&api](Pos p) {
    play_tnt_sound(api, "tnt_gunpowder_burning", 2, p);
    api.world().start_timer(p, 1);
  };
  burning.on_timer = [&tnt](Pos p, double) {
    // The fuse step: the four sides, each from one below to one above.
    static const Pos kSides[4] = {{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}};
    // Twelve positions are tried, 4 sides by 3 heights, so a trail climbs or descends steps of one
    // node. For the side {1, 0, 0} these are (1, -1, 0), (1, 0, 0) and (1, 1, 0) from here; the
    // nodes straight above and below are left out.
    for (const Pos& side : kSides)
      for (int dy = -1; dy <= 1; ++dy) tnt.burn(p + side + Pos{0, dy, 0});
    tnt.api.world().remove_node(p);
    return false;
  };
  // A blast gets no items from burning powder, and the handler itself leaves node and timer alone.
  burning.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  api.items().register_node(std::move(burning));
}

// A node seen only by its light: airlike, shining at the maximum, and neither walkable nor
// pointable, so players can't bump into it or aim at it.
void register_boom_node(Api& api) {
  ItemDef boom;
  boom.name = kBoomNode;
  boom.drawtype = DrawType::airlike;
  boom.paramtype = ParamType::light;
  boom.sunlight_propagates = true;
  boom.walkable = false;
  boom.pointable = false;
  boom.is_ground_content = false;
  boom.light_source = LIGHT_MAX;
  boom.groups = {{"dig_immediate", 3}};
  boom.drop = DropSpec::nothing();
  boom.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  api.items().register_node(std::move(boom));
}

void register_stick(Api& api) {
  ItemDef stick;
  stick.name = "tnt:tnt_stick";
  stick.description = "TNT Stick";
  stick.inventory_image = "tnt_tnt_stick.png";
  stick.groups = {{"flammable", 5}};
  api.items().register_craftitem(std::move(stick));
}

} // namespace

// Registers one kind of TNT as up to two nodes. The callbacks capture `this` and look up
// `kinds[full]` when they run, so the table must outlive the registry's use of them, and a later
// change to the entry takes effect. The name "tnt" gives the nodes "tnt:tnt" and
// "tnt:tnt_burning"; a name that has a colon is kept.
void TntTable::register_tnt(TntDefinition def) {
  const std::string full = def.name.find(':') == std::string::npos ? "tnt:" + def.name : def.name;
  const std::string burning = full + "_burning";
  // From here on the name is the local one, so the two node names above must be built first and
  // the tiles filled after.
  def.name = local_name(def.name);
  def.fill_defaults();
  fill_tiles(def);
  // Stored even when TNT is disabled, because the burning form is registered in either case and
  // its timer needs the entry. A second registration of the same name replaces the first.
  kinds[full] = def;
  const NodeSounds wood = base_sounds::node_sound_wood_defaults();

  if (settings.enable_tnt) {
    ItemDef d;
    d.name = full;
    d.description = def.description;
    d.tiles = {def.tiles.top, def.tiles.bottom, def.tiles.side};
    d.is_ground_content = false;
    d.groups = {{"dig_immediate", 2}, {"mesecon", 2}, {"tnt", 1}, {"flammable", 5}};
    d.sound = wood;
    // Only a player is recorded as owner. Lighting swaps the node and keeps its metadata, so the
    // burning form still has the owner.
    d.after_place_node = [this](Pos p, ObjectRef* placer, ItemStack&, const PointedThing&) {
      if (placer && placer->is_player())
        if (NodeMeta* meta = api.world().meta_for_write(p)) meta->set_string("owner", placer->player_name());
      return false;
    };
    d.on_punch = [this, full, burning](Pos p, const Node&, ObjectRef* puncher, const PointedThing&) {
      auto who = torch_puncher(puncher);
      if (!who) return;
      light_tnt(*this, burning, p);
      api.log().action(*who + " ignites " + full + " at " + pos_to_string(p));
    };
    // Set off 0.1 s later, only if the TNT is still there then: a TNT merged
    // or exploded meanwhile explodes no second time.
    d.on_blast = [this, full, burning](Pos p, double) {
      // The burning form counts as well, since a torch or fire may have lit the TNT during the
      // delay.
      api.server().after(0.1, [this, full, burning, p] {
        const std::string here = api.world().get_node(p).name;
        if (here == full || here == burning) boom(to_real(p), kinds[full]);
      });
      return std::vector<ItemStack>{};
    };
    // Fire and the ignite operation only light the fuse, unlike the blast above, which skips it.
    d.custom_ops[kBurnAwayOp] = BurnAwayFn([this, burning](Pos p) { light_tnt(*this, burning, p); });
    d.custom_ops[kIgniteOp] = IgniteFn([this, burning](Pos p, ObjectRef*) { light_tnt(*this, burning, p); });
    api.items().register_node(std::move(d));
  }

  ItemDef b;
  b.name = burning;
  b.tiles = {def.tiles.burning, def.tiles.bottom, def.tiles.side};
  b.tile_animation = TileAnimation{16, 16, 1.0};
  b.is_ground_content = false;
  b.light_source = 5;
  b.groups = {{"falling_node", 1}};
  b.drop = DropSpec::nothing();
  b.sound = wood;
  // Runs from `light_tnt` too. The fuse is 4 s long, and the fall check lets a lit TNT with no
  // support drop, as its group "falling_node" intends.
  b.on_construct = [this](Pos p) {
    play_tnt_sound(api, "tnt_ignite", 1.0, p);
    api.world().start_timer(p, 4);
    api.world().check_single_for_falling(p);
  };
  // `boom` takes the entry by reference and may write defaults into it, so it gets the one in
  // `kinds` and not a copy.
  b.on_timer = [this, full](Pos p, double) {
    boom(to_real(p), kinds[full]);
    return false;
  };
  b.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  api.items().register_node(std::move(b));
}

// With the default setting the radius is 3, and `fill_defaults` derives a damage radius of 6 from
// it, as none is given here.
void register_tnt_nodes(TntTable& tnt) {
  register_boom_node(tnt.api);
  register_gunpowder(tnt);
  register_stick(tnt.api);
  tnt.register_tnt({.name = kTntNode, .description = "TNT", .radius = tnt.settings.tnt_radius});
}

} // namespace vk
