// The placing operations: each puts one schematic file at a corner derived
// from the position handed in, with its rotation and force flag.
#include <array>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_structures/vkt_structures.h"

namespace vk {

namespace {

// Subtracted from a position, never added: the positive y lowers the corner by one node, so (8, 5,
// 8) becomes (8, 4, 8).
const Pos kDown1{0, 1, 0};

} // namespace

// Common end of the placing operations in this namespace block. The rotation comes back as the
// text handed in, so a caller that passes "random" learns only that the engine drew, not which
// turn it took.
Placement VktStructures::place(const std::string& file, const Pos& corner, const std::string& rotation,
                               std::optional<bool> force) {
  const std::string path = api_.modules().folder("vkt_structures") + "/schematics/" + file;
  // Without a force flag the engine's default holds: only air is replaced.
  return {api_.world().place_schematic_file(corner, path, rotation, force.value_or(false)), rotation};
}

// The corner lies one node below the position, and force lets the schematic replace ground that is
// already there.
PlaceResult VktStructures::generate_village(const Pos& pos) {
  return place("vkt_structures_village.mts", pos - kDown1, "random", true).result;
}

// Sunk two nodes, so a position at y = 10 puts the corner at y = 8. The rotation is fixed.
PlaceResult VktStructures::generate_desert_well(const Pos& pos) {
  return place("vkt_structures_desert_well.mts", pos - Pos{0, 2, 0}, "0", true).result;
}

// Draws the rotation here instead of passing "random", because igloo() needs the concrete angle
// afterwards: the shaft and the basement look up their hatch by it, and "random" matches no entry
// of that table.
Placement VktStructures::generate_igloo_top(const Pos& pos) {
  static constexpr std::array<const char*, 4> kRotations = {"0", "90", "180", "270"};
  // The draw includes both ends, so 0 to 3 covers exactly the four entries; a longer or shorter
  // array needs the range changed with it.
  const char* rotation = kRotations[size_t(api_.random().range(0, 3))];
  return place("vkt_structures_igloo_top.mts", pos - kDown1, rotation, true);
}

// The one operation reached through call_struct that uses the caller's rotation; the corner is the
// position itself.
PlaceResult VktStructures::generate_witch_hut(const Pos& pos, const std::string& rotation) {
  return place("vkt_structures_witch_hut.mts", pos, rotation, true).result;
}

// Without force only air gives way, so terrain already standing where the spike goes is kept.
PlaceResult VktStructures::generate_ice_spike_small(const Pos& pos) {
  return place("vkt_structures_ice_spike_small.mts", pos, "random", false).result;
}

PlaceResult VktStructures::generate_ice_spike_large(const Pos& pos) {
  return place("vkt_structures_ice_spike_large.mts", pos, "random", false).result;
}

PlaceResult VktStructures::generate_boulder(const Pos& pos) {
  // Draws 1 to 3 out of 10 take the small boulder, 4 to 10 the other one. The draw happens before
  // the file is loaded, so it advances the random source even when placing fails.
  const char* file =
      api_.random().range(1, 10) <= 3 ? "vkt_structures_boulder_small.mts" : "vkt_structures_boulder.mts";
  // Leaves out the force flag, which place() turns into false: the boulder sits one node deep but
  // does not replace the ground there.
  return place(file, pos - kDown1, "0").result;
}

PlaceResult VktStructures::generate_fossil(const Pos& pos) {
  // One draw picks both kind and number: 1 to 4 are the skulls, 5 to 8 the spines. A 3 gives
  // skull_3, a 6 gives spine_2, so each of the eight files has the same share.
  const int pick = api_.random().range(1, 8);
  const std::string file = pick <= 4 ? "vkt_structures_fossil_skull_" + std::to_string(pick) + ".mts"
                                     : "vkt_structures_fossil_spine_" + std::to_string(pick - 4) + ".mts";
  return place(file, pos - kDown1, "random", true).result;
}

PlaceResult VktStructures::generate_end_exit_portal(const Pos& pos) {
  return place("vkt_structures_end_exit_portal.mts", pos, "0", true).result;
}

PlaceResult VktStructures::generate_end_portal_shrine(const Pos& pos) {
  // The position is six nodes in from the corner along x and z: (100, 20, 50) gives the corner
  // (94, 20, 44). The later ageing step works from this corner too, so both must use the same
  // value.
  const Pos corner = pos - Pos{6, 0, 6};
  const PlaceResult result = place("vkt_structures_end_portal_room_simple.mts", corner, "0", true).result;
  // Tests whether there is a result, not whether it is true. A shrine that partly fell outside the
  // world (false) is still aged; only a file that could not be loaded skips the step.
  if (result) age_shrine(corner);
  return result;
}

PlaceResult VktStructures::generate_desert_temple(const Pos& pos) {
  // Twelve nodes of the temple lie below the position: a position at y = 10 puts the corner at y =
  // -2.
  const Pos corner = pos - Pos{0, 12, 0};
  const PlaceResult result = place("vkt_structures_desert_temple.mts", corner, "random", true).result;
  // Runs after the placement because it works on nodes the schematic has just put down, and, as
  // with the shrine, also when the placed flag is false. The engine drew the rotation, so only the
  // corner can be passed on.
  if (result) furnish_temple(corner);
  return result;
}

// Looks the style up in a table built once and calls the matching operation. The rotation reaches
// the witch hut alone; the other entries ignore it and use their own.
PlaceResult VktStructures::call_struct(const Pos& pos, const std::string& style, const std::string& rotation) {
  static const std::map<std::string, std::function<PlaceResult(VktStructures&, const Pos&, const std::string&)>>
      kStyles = {
          {"village", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_village(p); }},
          {"desert_temple", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_desert_temple(p); }},
          {"desert_well", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_desert_well(p); }},
          {"igloo", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_igloo_top(p).result; }},
          {"witch_hut", [](VktStructures& s, const Pos& p, const std::string& r) { return s.generate_witch_hut(p, r); }},
          {"ice_spike_small",
           [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_ice_spike_small(p); }},
          {"ice_spike_large",
           [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_ice_spike_large(p); }},
          {"boulder", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_boulder(p); }},
          {"fossil", [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_fossil(p); }},
          {"end_exit_portal",
           [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_end_exit_portal(p); }},
          {"end_portal_shrine",
           [](VktStructures& s, const Pos& p, const std::string&) { return s.generate_end_portal_shrine(p); }},
      };
  auto it = kStyles.find(style);
  // An unknown style gives the same empty result as a schematic that could not be loaded, so a
  // caller that must tell them apart has to check the style first.
  if (it == kStyles.end()) return std::nullopt;
  return it->second(*this, pos, rotation);
}

// Wraps operations of different signatures into one form that takes a position and a rotation and
// answers a Placement. The map is built once and holds no instance; the caller passes the
// VktStructures to work on.
const std::map<std::string, VktStructures::Operation>& VktStructures::operations() {
  using S = VktStructures;
  // For operations that choose their own rotation: the wrapper drops the caller's argument and
  // reports the given text instead. That text must match what the operation passes to place(), or
  // the answer would name a wrong rotation. The captures are by value, since the wrappers outlive
  // this call.
  auto fixed = [](PlaceResult (S::*op)(const Pos&), const char* rotation) {
    return [op, rotation](S& s, const Pos& p, const std::string&) { return Placement{(s.*op)(p), rotation}; };
  };
  static const std::map<std::string, Operation> ops = {
      {"generate_village", fixed(&S::generate_village, "random")},
      {"generate_desert_well", fixed(&S::generate_desert_well, "0")},
      {"generate_igloo_top", [](S& s, const Pos& p, const std::string&) { return s.generate_igloo_top(p); }},
      {"generate_igloo", [](S& s, const Pos& p, const std::string&) { return s.igloo(p); }},
      {"generate_igloo_basement",
       [](S& s, const Pos& p, const std::string& r) { return Placement{s.generate_igloo_basement(p, r), r}; }},
      {"generate_witch_hut",
       [](S& s, const Pos& p, const std::string& r) { return Placement{s.generate_witch_hut(p, r), r}; }},
      {"generate_ice_spike_small", fixed(&S::generate_ice_spike_small, "random")},
      {"generate_ice_spike_large", fixed(&S::generate_ice_spike_large, "random")},
      {"generate_boulder", fixed(&S::generate_boulder, "0")},
      {"generate_fossil", fixed(&S::generate_fossil, "random")},
      {"generate_end_exit_portal", fixed(&S::generate_end_exit_portal, "0")},
      {"generate_end_portal_shrine", fixed(&S::generate_end_portal_shrine, "0")},
      {"generate_desert_temple", fixed(&S::generate_desert_temple, "random")},
  };
  return ops;
}

} // namespace vk
