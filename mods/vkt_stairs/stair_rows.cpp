/*
 * Turns rows of stair materials into register calls on the stairs table. Each row is a variant,
 * and std::visit picks the overload of RowRegistrar for its kind, which translates the
 * descriptions and builds the look. A new kind of row needs an overload here, or the visit does
 * not compile.
 */
#include "mods/vkt_stairs/stair_rows.h"

#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_stairs/vkt_stairs_table.h"

namespace vk {

namespace {

const std::string kWoodlike = "woodlike";

NodeSounds preset(VktSounds::Preset p) { return VktSounds::make(p); }

// Holds references only, so it must not outlive the table and translator given to register_rows.
struct RowRegistrar {
  VktStairs& stairs;
  const Translator& S;

  void operator()(const WoodStairRow& r) const {
    const std::string planks = std::string("vkt_core:") + r.subname;
    // Stair and slab differ in just one group, so the look is built anew for each with the group's
    // name passed in.
    auto look = [&](const char* shape_group) {
      Groups g{{"handy", 1}, {"axey", 1}, {"flammable", 3}, {shape_group, 1}, {"material_wood", 1}};
      return StairLook{.groups = g, .images = {{r.tile}}, .sounds = preset(VktSounds::Preset::wood), .hardness = 2};
    };
    stairs.register_stair(r.subname, planks, look("wood_stairs"), S(r.stair), kWoodlike);
    stairs.register_slab(r.subname, planks, look("wood_slab"), S(r.slab), S(r.double_slab));
  }

  void operator()(const SimpleStairRow& r) const {
    stairs.register_stair_and_slab_simple(r.subname, r.source, S(r.stair), S(r.slab), S(r.double_slab),
                                          r.woodlike ? std::optional(kWoodlike) : std::nullopt);
  }

  void operator()(const ExplicitStairRow& r) const {
    // Starts with the stair's hardness, which the one-call form uses for both shapes.
    StairLook look{.groups = r.groups, .images = r.tiles, .sounds = preset(VktSounds::Preset::stone),
                   .hardness = r.stair_hardness};
    if (r.one_call) {
      stairs.register_stair_and_slab(r.subname, r.recipe, std::move(look), S(r.stair), S(r.slab), S(r.double_slab));
      return;
    }
    // The stair gets a copy of the look, because the slab still needs it with its own hardness;
    // only the slab's call, the last use, may move it.
    if (r.stair) stairs.register_stair(r.subname, r.recipe, look, S(r.stair));
    look.hardness = r.slab_hardness;
    stairs.register_slab(r.subname, r.recipe, std::move(look), S(r.slab), S(r.double_slab));
  }

  void operator()(const PolishedStairRow& r) const {
    const std::string block = r.block_texture, side = r.slab_side_texture;
    stairs.register_slab(r.subname, r.recipe, StairLook{.groups = r.groups, .images = {{block, block, side}}},
                         S(r.slab), S(r.double_slab));
    // The slab lists three images and the stair six, so the side texture has to be placed
    // separately for each shape.
    stairs.register_stair(r.subname, r.recipe,
                          StairLook{.groups = r.groups, .images = {{side, block, block, block, block, side}}},
                          S(r.stair), kWoodlike);
  }
};

} // namespace

void register_rows(VktStairs& stairs, const Translator& S, const std::vector<StairRow>& rows) {
  const RowRegistrar registrar{stairs, S};
  for (const StairRow& row : rows) std::visit(registrar, row);
}

} // namespace vk
