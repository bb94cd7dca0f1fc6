// Gourds: mature stems that grow a gourd beside them and bend towards it,
// straightening again when a player digs that gourd.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
// The lowest light at which a stem grows a gourd; 11 itself is enough.
constexpr int kGourdLight = 11;

// The four sides in search order, the suffix of the stem bent towards each,
// the suffix of the stem that points back from there, and the facing that
// turns a gourd grown there away from its stem.
struct Side {
  // Step from the stem to the gourd, or from the gourd to a stem when the search starts at the
  // gourd.
  Pos offset;
  const char* towards;
  const char* back;
  uint8_t facing;
};
// Example: a stem with its gourd at -x is bent to "_l". Seen from that gourd the stem lies at +x,
// and the +x row has "_l" as its back suffix, so the after-dig search finds it.
constexpr std::array<Side, 4> kSides = {{
    {{-1, 0, 0}, "_l", "_r", 1},
    {{1, 0, 0}, "_r", "_l", 3},
    {{0, 0, -1}, "_b", "_t", 0},
    {{0, 0, 1}, "_t", "_b", 2},
}};

// Given to the four bent stems, and to a mature stem whose definition brings no groups of its own.
Groups stem_groups() {
  return {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"plant", 1}, {"attached_node", 1},
          {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}};
}

// One bent stem: a vertical plane through the cell centre towards its gourd.
struct BentStem {
  // Has to match the suffixes in kSides, since nodes are registered under these names and set
  // under those.
  const char* suffix;
  Box plane, selection;
  int textured_faces[2]; // faces (top, bottom, right, left, back, front) of T and F
};
constexpr BentStem kBentStems[] = {
    {"_r", {-0.5, -0.5, 0, 0.5, 0.5, 0}, {-0.1, -0.5, -0.1, 0.5, 0.2, 0.1}, {4, 5}},
    {"_l", {-0.5, -0.5, 0, 0.5, 0.5, 0}, {-0.5, -0.5, -0.1, 0.1, 0.2, 0.1}, {5, 4}},
    {"_t", {0, -0.5, -0.5, 0, 0.5, 0.5}, {-0.1, -0.5, -0.1, 0.1, 0.2, 0.5}, {3, 2}},
    {"_b", {0, -0.5, -0.5, 0, 0.5, 0.5}, {-0.1, -0.5, -0.5, 0.1, 0.2, 0.1}, {2, 3}},
};

} // namespace

// The second colour is scaled and added to the first, not blended towards. With 100 and 80 in a
// channel, step 5 of 8 gives 100 + 4/8 * 80 = 140, written as 8C; step 1 gives the first colour
// unchanged. Clamping to 0..255 keeps each channel at two digits, so the text fills the eight
// characters with its closing zero.
std::string VktFarming::stem_color(const RgbColor& start, const RgbColor& end, int step, int step_count) {
  const double fraction = double(step - 1) / step_count;
  auto channel = [fraction](int from, int to) { return int(std::clamp(from + fraction * to, 0.0, 255.0)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(start.red, end.red), channel(start.green, end.green),
                channel(start.blue, end.blue));
  return text;
}

// The creature module is looked up on each call, so it may be loaded after this one. The flag
// limits the warning to one per farming table.
void VktFarming::golem_checks(const Pos& pos) {
  if (MobsQd* qd = find_mobs_qd(api_)) {
    qd->tools.check_iron_golem_summon(pos);
    qd->tools.check_snow_golem_summon(pos);
    return;
  }
  // Without the creature module no golem can be built.
  if (golem_warning_given_) return;
  golem_warning_given_ = true;
  api_.log().warning("[vkt_farming] The golem checks of mobs_qd are not available; pumpkins summon no golem.");
}

// Registers the gourd, its mature stem, four bent stems and the growth rule. Fields that the
// passed definitions already fill are mostly kept, and the rest get defaults.
void VktFarming::add_gourd(GourdParams g) {
  Api& api = api_;
  World& world = api.world();
  // Copies, because the callbacks below capture these names and are called after the parameters
  // are gone.
  const std::string stem = g.full_unconnected_stem, gourd = g.gourd_itemstring, base = g.connected_stem_basename;
  // Does nothing unless the node is the unbent mature stem, so it can be called on any position.
  // With gourds on several sides the first row of kSides wins: one at -x and one at +z bend the
  // stem to "_l".
  auto try_connect_stem = [&world, stem, gourd, base](const Pos& pos) {
    if (world.get_node(pos).name != stem) return;
    for (const Side& side : kSides)
      if (world.get_node(pos + side.offset).name == gourd) {
        world.set_node(pos, Node{base + side.towards});
        return;
      }
  };

  ItemDef gourd_def = std::move(g.gourd_def);
  gourd_def.name = gourd;
  // A gourd with its own on_construct replaces this one completely, and on_construct_extra is then
  // not called.
  if (!gourd_def.on_construct)
    gourd_def.on_construct = [try_connect_stem, extra = g.on_construct_extra](Pos pos) {
      for (const Side& side : kSides) try_connect_stem(pos + side.offset);
      if (extra) extra(pos);
    };
  // Straightens the stems that pointed at the dug gourd. Stems bent towards another gourd fail the
  // name test and stay as they are.
  if (!gourd_def.after_dig_node)
    gourd_def.after_dig_node = [&world, stem, base, try_connect_stem](Pos pos, const Node&, const NodeMeta&,
                                                                       ObjectRef*) {
      for (const Side& side : kSides) {
        const Pos at = pos + side.offset;
        if (world.get_node(at).name != base + side.back) continue;
        world.set_node(at, Node{stem});
        // Must follow the straightening, because the connect step accepts only the unbent stem. It
        // bends the stem again if another gourd still stands beside it.
        try_connect_stem(at);
      }
    };
  // Read before the definition is moved into the registry; the growth rule needs it later.
  const bool gourd_faces = gourd_def.paramtype2 == ParamType2::facedir;
  api.items().register_node(std::move(gourd_def));

  ItemDef stem_def = std::move(g.stem_def);
  stem_def.name = g.stem_itemstring;
  if (stem_def.selection_box.fixed.empty()) {
    stem_def.selection_box.type = "fixed";
    stem_def.selection_box.fixed = {{-0.15, -0.5, -0.15, 0.15, 0.5, 0.15}};
  }
  stem_def.paramtype = ParamType::light;
  // A drawtype of normal counts as not chosen, as does a drop of kind self below.
  if (stem_def.drawtype == DrawType::normal) stem_def.drawtype = DrawType::plantlike;
  stem_def.walkable = false;
  stem_def.sunlight_propagates = true;
  if (stem_def.drop.kind == DropSpec::Kind::self) stem_def.drop = g.stem_drop;
  if (stem_def.groups.empty()) stem_def.groups = stem_groups();
  if (stem_def.sound.dig.empty()) VktSounds::apply(VktSounds::Preset::leaves, stem_def.sound);
  // Lets a stem that matures beside an existing gourd connect at once, without waiting for the
  // gourd to change.
  if (!stem_def.on_construct) stem_def.on_construct = [try_connect_stem](Pos pos) { try_connect_stem(pos); };
  api.items().register_node(std::move(stem_def));

  Doc* doc = find_doc(api);
  for (const BentStem& bent : kBentStems) {
    ItemDef def;
    def.name = base + bent.suffix;
    def.custom["_doc_items_create_entry"] = false;
    def.custom["_vkt_blast_resistance"] = 0;
    def.paramtype = ParamType::light;
    def.sunlight_propagates = true;
    def.walkable = false;
    def.drop = g.stem_drop;
    def.drawtype = DrawType::nodebox;
    def.node_box.type = "fixed";
    def.node_box.fixed = {bent.plane};
    def.selection_box.type = "fixed";
    def.selection_box.fixed = {bent.selection};
    // All six faces start blank and two opposite ones are then textured. "_r" uses faces 4 and 5
    // and "_l" the same pair swapped, so the transformed texture lands on the other side.
    def.tiles.assign(6, "blank.png");
    def.tiles[size_t(bent.textured_faces[0])] = g.connected_stem_texture;
    def.tiles[size_t(bent.textured_faces[1])] = g.connected_stem_texture + "^[transformFX90";
    def.groups = stem_groups();
    def.sound = VktSounds::make(VktSounds::Preset::leaves);
    api.items().register_node(std::move(def));
    if (doc) doc->add_entry_alias("nodes", g.stem_itemstring, "nodes", base + bent.suffix);
  }

  world.register_abm(PeriodicRule{
      .label = "Grow gourd stem to gourd (" + stem + " → " + gourd + ")",
      .nodenames = {stem},
      .neighbors = {"air"},
      .interval = g.grow_interval,
      .chance = g.grow_chance,
      .action =
          [&api, stem, base, gourd, gourd_faces](const Pos& pos, const Node& node) {
            if (node.name != stem) return; // a bent stem grows nothing
            World& world = api.world();
            const ItemRegistry& items = api.items();
            // A position without a known light level grows nothing, the same as one that is too
            // dark.
            const std::optional<int> light = world.get_light(pos);
            if (!light || *light < kGourdLight) return;
            std::vector<const Side*> free;
            for (const Side& side : kSides) {
              const Pos at = pos + side.offset;
              if (world.get_node(at).name != "air") continue;
              const std::string floor = world.get_node(at - kUp).name;
              const int soil = items.group_rating(floor, "soil");
              // A soil rating of 1 is not enough by itself; such a floor qualifies only as a grass
              // block or as plain dirt.
              if (items.group_rating(floor, "grass_block") == 1 || floor == "vkt_core:dirt" || soil == 2 || soil == 3)
                free.push_back(&side);
            }
            if (free.empty()) return;
            // Both ends of the range are included, hence the size minus one. The empty check above
            // keeps the range valid.
            const Side& side = *free[size_t(api.random().range(0, int32_t(free.size()) - 1))];
            const Pos at = pos + side.offset;
            // The stem is bent before the gourd is placed. The gourd's construct step then finds
            // no unbent stem here and cannot turn it towards a different side.
            world.set_node(pos, Node{base + side.towards});
            world.add_node(at, Node{gourd, 0, gourd_faces ? side.facing : uint8_t(0)});
            // Checked after the gourd is in place: a floor in this group becomes dirt beneath it.
            if (items.group_rating(world.get_node(at - kUp).name, "dirtifies_below_solid") == 1)
              world.set_node(at - kUp, Node{"vkt_core:dirt"});
          },
  });
}

} // namespace vk
