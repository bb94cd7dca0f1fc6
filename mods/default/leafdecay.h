#pragma once
// Leaf decay of the base family: removing a trunk starts one-shot timers on
// the natural leaves around it; a leaf whose timer fires with no trunk of its
// kind in reach drops what it yields besides leaves and vanishes. The
// registration and the leaves' after-place operation are in the table.
#include <string>
#include <vector>

namespace vk {

struct DefaultTable;

struct LeafDecayDef {
  std::vector<std::string> trunks;
  std::vector<std::string> leaves; // an apple counts as a leaf of the apple tree
  int radius = 0;                  // in nodes
};

// The base trees' and bushes' registrations; the generator kind picks the
// radii of the apple and jungle trees. Every node named must be registered,
// so this runs after the node files.
void register_base_leafdecay(DefaultTable& table);

} // namespace vk
