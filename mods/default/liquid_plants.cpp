#include "mods/default/liquid_plants.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

// The snappy dig sounds the rooted plants add to their cube's preset.
NodeSounds with_plant_sounds(SoundPreset preset) {
  NodeSounds s;
  s.dig = {"default_dig_snappy", 0.2};
  s.dug = {"default_grass_footstep", 0.25};
  return preset(s);
}

// A cube with a plant rising out of its top; the selection covers the cube
// and a column of `half` to each side reaching `height` nodes above it.
ItemDef rooted_plant(const std::string& name, const std::string& description, const std::string& cube,
                     const std::string& plant, double half, double height) {
  ItemDef d;
  d.name = name;
  d.description = description;
  d.drawtype = DrawType::plantlike_rooted;
  d.waving = 1;
  light_passing(d);
  d.tiles = {cube};
  d.special_tiles = {plant};
  d.inventory_image = plant;
  d.wield_image = plant;
  d.selection_box = fixed_boxes({{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}, {-half, 0.5, -half, half, 0.5 + height, half}});
  d.node_placement_prediction = "";
  return d;
}

using CreativeTest = std::function<bool(const std::string&)>;

Player* as_player(ObjectRef* o) { return o && o->is_player() ? static_cast<Player*>(o) : nullptr; }

// A refused placement on protected ground: the chat line and the report.
bool refuse_if_protected(Api& api, const Player& player, Pos report_at, std::initializer_list<Pos> cells) {
  World& world = api.world();
  for (const Pos& p : cells) {
    if (world.is_protected(p, player.player_name())) {
      api.chat().send_player(player.player_name(), "Node is protected");
      world.record_protection_violation(report_at, player.player_name());
      return true;
    }
  }
  return false;
}

void take_unless_creative(ItemStack& stack, const Player& player, const CreativeTest& is_creative) {
  if (!(is_creative && is_creative(player.player_name()))) stack.take(1);
}

// Kelp goes into the pointed sand node itself, with its plant reaching up to
// a water source 4 to 6 nodes above.
decltype(ItemDef::on_place) kelp_placement(Api& api, CreativeTest is_creative) {
  return [&api, is_creative](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    Player* player = as_player(placer);
    if (!player || pt.type != PointedThing::Type::node) return stack;
    World& world = api.world();
    const Node pointed = world.get_node(pt.under);
    const ItemDef& pointed_def = world.def_at(pt.under);
    if (!player->controls().sneak && pointed_def.on_rightclick)
      return pointed_def.on_rightclick(pt.under, pointed, placer, stack, pt);
    if (pointed.name != "default:sand") return stack;
    const int height = api.random().range(4, 6);
    const Pos top = pt.under + Pos{0, height, 0};
    const ItemDef& top_def = world.def_at(top);
    if (top_def.liquidtype != LiquidType::source || top_def.group("water") == 0) return stack;
    if (refuse_if_protected(api, *player, pt.under, {pt.under, top})) return stack;
    world.set_node(pt.under, Node{"default:sand_with_kelp", 0, uint8_t(height * 16)});
    take_unless_creative(stack, *player, is_creative);
    return stack;
  };
}

// A rooted coral grows out of a skeleton whose pointed face is under sea water.
decltype(ItemDef::on_place) coral_placement(Api& api, const std::string& coral, CreativeTest is_creative) {
  return [&api, coral, is_creative](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    Player* player = as_player(placer);
    if (!player || pt.type != PointedThing::Type::node) return stack;
    World& world = api.world();
    if (world.get_node(pt.under).name != "default:coral_skeleton" ||
        world.get_node(pt.above).name != "default:water_source")
      return stack;
    if (refuse_if_protected(api, *player, pt.under, {pt.under, pt.above})) return stack;
    world.set_node(pt.under, Node{coral});
    take_unless_creative(stack, *player, is_creative);
    return stack;
  };
}

// When the plant leaves the world the block it grew on stays behind. A node
// that took the cell (set by a rule or a command) is kept: overwriting it
// would destroy it together with whatever its construction set up.
std::function<void(Pos, const Node&)> leave_behind(Api& api, const std::string& base) {
  return [&api, base](Pos pos, const Node&) {
    World& world = api.world();
    if (world.get_node(pos).name == "air") world.set_node(pos, Node{base});
  };
}

void register_kelp(Api& api, const CreativeTest& is_creative) {
  ItemDef kelp = rooted_plant("default:sand_with_kelp", "Kelp", texture("sand"), texture("kelp"), 2.0 / 16, 3.0);
  kelp.paramtype2 = ParamType2::leveled;
  kelp.groups = {{"snappy", 3}};
  kelp.sound = with_plant_sounds(node_sound_sand_defaults);
  kelp.on_place = kelp_placement(api, is_creative);
  kelp.after_destruct = leave_behind(api, "default:sand");
  api.items().register_node(std::move(kelp));
}

void register_corals(Api& api, const CreativeTest& is_creative) {
  ItemRegistry& items = api.items();
  for (const char* colour : {"green", "pink", "cyan"}) {
    const std::string local = std::string("coral_") + colour;
    std::string description = colour;
    description[0] = char(description[0] - 'a' + 'A');
    ItemDef d = rooted_plant("default:" + local, description + " Coral", texture("coral_skeleton"), texture(local),
                             4.0 / 16, 1.0);
    d.groups = {{"snappy", 3}};
    d.sound = with_plant_sounds(node_sound_stone_defaults);
    d.on_place = coral_placement(api, d.name, is_creative);
    d.after_destruct = leave_behind(api, "default:coral_skeleton");
    items.register_node(std::move(d));
  }
  struct Cube {
    const char* local;
    const char* description;
    DropSpec drop;
  };
  const Cube cubes[] = {
      {"coral_brown", "Brown Coral", DropSpec::of("default:coral_skeleton")},
      {"coral_orange", "Orange Coral", DropSpec::of("default:coral_skeleton")},
      {"coral_skeleton", "Coral Skeleton", {}},
  };
  for (const auto& c : cubes) {
    ItemDef d;
    d.name = std::string("default:") + c.local;
    d.description = c.description;
    d.tiles = {texture(c.local)};
    d.groups = {{"cracky", 3}};
    d.drop = c.drop;
    d.sound = node_sound_stone_defaults();
    items.register_node(std::move(d));
  }
}

} // namespace

void register_kelp_and_corals(Api& api, std::function<bool(const std::string&)> is_creative) {
  register_kelp(api, is_creative);
  register_corals(api, is_creative);
}

} // namespace vk::base_catalogue
