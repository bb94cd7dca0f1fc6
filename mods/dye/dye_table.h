#pragma once
// The table "dye": the fifteen base dyes in their fixed order, the base
// family's colour vocabulary. Dye "dye:<name>" carries the groups dye and
// color_<name>; other modules ask for "group:dye,color_<name>".
#include <string>
#include <vector>

namespace vk {

struct DyeRow {
  std::string name;
  std::string description; // the item reads "<description> Dye"
};

struct DyeTable {
  std::vector<DyeRow> dyes;
};

} // namespace vk
