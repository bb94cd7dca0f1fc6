// Door registration: the craft item, the two lower-cell variants and the
// shared hidden upper segment, placing a door, and removing its segment.
#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/sounds.h"
#include "mods/doors/door_nodes.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

// Registers doors and puts them into the world. register_door settles older-style definitions and
// hands over to register_, which creates the craft item, the "_a" and "_b" lower cells and the
// load rule for older cells. Using the craft item runs place_door, which writes a lower cell and a
// hidden segment above it. The open state and the owner live in the lower cell's metadata, and
// removing that cell takes the segment with it through on_destruct.
const Box kDoorBox{-0.5, -0.5, -0.5, 0.5, 1.5, -6.0 / 16};
const Box kHiddenBox{-15.0 / 32, 13.0 / 32, -15.0 / 32, -13.0 / 32, 0.5, -13.0 / 32};

// Where the door's left-hand neighbour stands, by facing.
const Pos kLeftHand[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};

NodeBox fixed_box(const Box& box) {
  NodeBox b;
  b.type = "fixed";
  b.fixed = {box};
  return b;
}

// A bare name gets the module's prefix, so "oak" becomes "doors:oak", while a name that already
// holds a colon is kept.
std::string with_prefix(const std::string& name) {
  return name.find(':') == std::string::npos ? "doors:" + name : name;
}

// A loaded cell holding a registered node that may be built into.
bool buildable(const World& world, Pos p) {
  if (!world.get_node_or_nothing(p)) return false;
  const ItemDef& def = world.def_at(p);
  return !def.placeholder && def.name != "unknown" && def.buildable_to;
}

// Removes the door's upper segment, and only that: a variant standing alone
// leaves whatever is above it.
bool remove_segment(World& world, Pos lower) {
  const Pos above = lower + Pos{0, 1, 0};
  if (world.get_node(above).name != kHiddenSegment) return false;
  world.remove_node(above);
  return true;
}

} // namespace

void register_hidden_segment(Api& api) {
  ItemDef d;
  d.name = kHiddenSegment;
  d.type = ItemType::node;
  d.description = "Hidden Door Segment";
  d.drawtype = DrawType::nodebox;
  d.node_box = d.collision_box = fixed_box(kHiddenBox);
  d.tiles = {"doors_blank.png"};
  d.paramtype = ParamType::light;
  d.paramtype2 = ParamType2::facedir;
  d.sunlight_propagates = true;
  // The segment only keeps the upper cell occupied: it can't be pointed at, dug, built into or
  // flooded, so it has to be removed through the lower cell.
  d.pointable = d.diggable = d.buildable_to = d.floodable = false;
  d.drop = DropSpec::nothing();
  d.groups = {{"not_in_creative_inventory", 1}};
  // Removes nothing and drops nothing; when an unlocked door is blasted, the lower cell's handler
  // clears the segment.
  d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  api.items().register_node(std::move(d));
}

void DoorsTable::register_(const std::string& given_name, DoorDef def) {
  const std::string name = with_prefix(given_name);
  const NodeSounds sounds = def.sounds ? *def.sounds : base_sounds::node_sound_wood_defaults();

  ItemDef item;
  item.name = name;
  item.type = ItemType::craft;
  item.description = def.description;
  item.inventory_image = def.inventory_image;
  item.groups = def.groups;
  const bool locked = def.protected_;
  // The handler outlives this call, so name, locked and sounds are captured by value. It also
  // keeps this, so the table must live as long as the registered items.
  item.on_place = [this, name, locked, sounds](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return place_door(name, locked, sounds.place, std::move(stack), placer, pointed);
  };
  api.items().register_craftitem(std::move(item));
  if (def.recipe) api.crafts().add(CraftRecipe::shaped(name, *def.recipe));

  for (const char* variant : {"_a", "_b"}) {
    // Starts from the caller's node definition; whatever is assigned below overrides the caller's
    // value.
    ItemDef d = def.node;
    d.name = name + variant;
    d.type = ItemType::node;
    d.description = def.description;
    d.drawtype = DrawType::mesh;
    d.mesh = std::string("door") + variant + ".obj";
    d.tiles.clear();
    // The tile list carries only names here; the backface culling flags travel in "tile_records".
    for (const auto& t : def.tiles) d.tiles.push_back(t.name);
    d.custom["tile_records"] = door_parts::tile_records(def.tiles);
    d.paramtype = ParamType::light;
    d.paramtype2 = ParamType2::facedir;
    d.sunlight_propagates = true;
    d.walkable = true;
    d.is_ground_content = false;
    d.buildable_to = false;
    // The box reaches from -0.5 to 1.5, two cells high, so the lower cell handles selection and
    // collision for the whole door.
    d.selection_box = d.collision_box = fixed_box(kDoorBox);
    d.groups = def.groups;
    d.groups["not_in_creative_inventory"] = 1;
    // place_door looks for this value on the left-hand neighbour to choose the hinge.
    d.groups["door"] = 1;
    d.sound = sounds;
    d.drop = DropSpec::of(name);
    // door_toggle reads this record. It picks the sound by the new state modulo 2, so the closing
    // sound must come first and the opening sound second.
    d.custom["door"] = {{"name", name}, {"sounds", {def.sound_close, def.sound_open}}};
    // door_toggle derives each new facing from the current one, so a turn from outside would carry
    // over into every later toggle.
    d.on_rotate = [](Pos, const Node&, ObjectRef*, uint8_t) { return false; };
    if (def.on_rightclick) {
      d.on_rightclick = def.on_rightclick;
    } else {
      d.on_rightclick = [this](Pos pos, const Node& node, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
        door_toggle(pos, node, clicker);
        return stack;
      };
    }
    d.on_destruct = [this](Pos pos) { remove_segment(api.world(), pos); };
    d.after_dig_node = [this](Pos pos, const Node&, const NodeMeta&, ObjectRef*) {
      // The destruct has taken the segment; what rested on it may fall now.
      api.world().check_for_falling(pos + Pos{0, 1, 0});
    };
    if (locked) {
      d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
      door_parts::add_lock_ops(*this, d, "You do not own this locked door.", "a locked door");
    } else {
      d.on_blast = [this, name](Pos pos, double) {
        World& world = api.world();
        remove_segment(world, pos);
        world.remove_node(pos);
        return std::vector<ItemStack>{ItemStack(name)};
      };
    }
    api.items().register_node(std::move(d));
    // DoorsTable::get hands out door handles only for names in this set or among the trapdoors.
    registered_doors.insert(name + variant);
  }
  register_door_conversion(*this, name);
}

void DoorsTable::register_door(const std::string& name, DoorDef def) {
  // The older flag becomes protected_ before the tiles are filled in, because the fallback picture
  // depends on it: steel for a protected door, wood for others.
  if (def.only_placer_can_open) def.protected_ = true;
  def.only_placer_can_open = false;
  if (def.tiles.empty()) {
    def.tiles = {{.name = def.protected_ ? "doors_door_steel.png" : "doors_door_wood.png", .backface_culling = true}};
    const std::string module = name.substr(0, name.find(':'));
    api.log().warning(module + " registered door \"" + name + "\" " + "using deprecated API method " +
                      "\"doors.register_door()\"" + " but " + "did not provide the " + "\"tiles\"" +
                      " parameter. A fallback tiledef " + "will be used instead.");
  }
  register_(name, std::move(def));
}

ItemStack DoorsTable::place_door(const std::string& name, bool locked, const SimpleSound& place_sound, ItemStack stack,
                                 ObjectRef* placer, const PointedThing& pointed) {
  World& world = api.world();
  if (pointed.type != PointedThing::Type::node) return stack;
  auto* player = dynamic_cast<Player*>(placer);
  if (auto under = world.get_node_or_nothing(pointed.under)) {
    const ItemDef& under_def = world.def_at(pointed.under);
    // The pointed node's own right-click goes first unless a player sneaks; a placer that isn't a
    // Player can't sneak past it.
    if (under_def.on_rightclick && !(player && player->controls().sneak))
      return under_def.on_rightclick(pointed.under, *under, placer, stack, pointed);
  }

  // A node that can be built into is replaced by the door; otherwise the door goes into the cell
  // in front of the pointed face. Both this cell and the one above must be free.
  const Pos target = buildable(world, pointed.under) ? pointed.under : pointed.above;
  const Pos above = target + Pos{0, 1, 0};
  if (!buildable(world, target) || !buildable(world, above)) return stack;
  const std::string owner = placer ? placer->player_name() : "";
  // Refused silently: nothing is reported to the protection handler.
  if (world.is_protected(target, owner) || world.is_protected(above, owner)) return stack;

  const uint8_t facing = player ? dir_to_facedir(player->look_dir()) % 4 : 0;
  // With a door already on the left, the new one gets its hinge on the right, so the two form a
  // pair. At facing 0 the neighbour checked is at x - 1.
  const bool right_hinge = world.def_at(target + kLeftHand[facing]).group("door") == 1;
  // Read before set_node overwrites the cell, since the placement handlers are given the replaced
  // node.
  const Node old = world.get_node(target);
  const Node lower{name + (right_hinge ? "_b" : "_a"), 0, facing};
  world.set_node(target, lower);
  world.set_node(above, Node{std::string(kHiddenSegment), 0, uint8_t(right_hinge ? (facing + 3) % 4 : facing)});

  NodeMeta* meta = world.meta_for_write(target);
  // Both values mean closed: 0 with a left hinge, 2 with a right one. door_toggle flips the lowest
  // bit to open or close.
  meta->set_int("state", right_hinge ? 2 : 0);
  if (locked) {
    meta->set_string("owner", owner);
    meta->set_string("infotext", "Owned by " + owner);
  }
  if (!creative_enabled_for(api.modules(), owner)) stack.take(1);
  if (!place_sound.empty())
    api.effects().sound_play({place_sound.name, place_sound.gain}, {.pos = to_real(target)});
  // Runs last, so handlers find both cells, the metadata and the reduced stack in place.
  api.actions().run_on_placenode(target, lower, placer, old, stack, pointed);
  return stack;
}

} // namespace vk
