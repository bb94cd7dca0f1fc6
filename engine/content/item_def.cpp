/*
 * Looks up a group's rating without adding the missing group.
 */
#include "engine/content/item_def.h"

namespace vk {

int group_rating(const Groups& groups, const std::string& name) {
  auto it = groups.find(name);
  return it == groups.end() ? 0 : it->second;
}

} // namespace vk
