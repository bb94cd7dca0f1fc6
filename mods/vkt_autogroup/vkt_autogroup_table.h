#pragma once
// The global table "vkt_autogroup": for each dig-time group, the dig times in
// seconds that its ratings stand for (rating r is entry r, counted from 1),
// and the matching all-zero times for creative digging.
#include <map>
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class ItemRegistry;

using DigTimes = std::map<std::string, std::vector<double>>;

struct VktAutogroup {
  DigTimes digtimes;
  DigTimes creativetimes;
};

// The names of the 20 dig-time groups: "pickaxey_dig_wood" ... for the three
// tool kinds and five materials, then "handy_dig" ... for the mini kinds.
const std::vector<std::string>& dig_time_group_names();

// The dig time of hardness `hardness` for a tool of divisor `divisor`; the
// right tool (actual rating at least the expected one) is faster. Times up to
// 0.05 s are instant, others rise to the next multiple of 0.05 s.
double dig_time(double hardness, int actual_rating, int expected_rating, double divisor);

// A tool's capability for one dig-time group whose times are `times`: it digs
// a node of rating r in the time at position r, at no level (the times are
// final), and wears by `uses` (0: never).
ToolGroupCap dig_time_capability(const std::vector<double>& times, int uses);
// One such capability for every group of `times` (as a creative hand takes
// all of `creativetimes`).
std::map<std::string, ToolGroupCap> dig_time_capabilities(const DigTimes& times, int uses);

// The one pass over every node registered so far: adds `solid`, `opaque` and
// the dig-time groups, appending each node's times to `table`.
void assign_dig_groups(ItemRegistry& items, VktAutogroup& table);

} // namespace vk
