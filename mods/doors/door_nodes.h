#pragma once
// The parts of door registration the module's files share.
#include <string>

namespace vk {

class Api;
struct DoorsTable;

inline constexpr const char* kHiddenSegment = "doors:hidden";

// The shared upper cell of every door.
void register_hidden_segment(Api& api);
// The load rule that turns the door's older "_b_1"/"_b_2" cells into its variants.
void register_door_conversion(DoorsTable& doors, const std::string& name);

} // namespace vk
