#pragma once
// The order of the "Tools and weapons" list: the hand, then tools by
// capability groups, speed and uses, then items without tool capabilities.
#include "mods/doc/doc.h"

namespace vk {

// True when `a` comes before `b`. A total order: every pair the ranking
// leaves equal is decided by entry id, so sorting is always well defined.
bool tool_order_before(const DocSortEntry& a, const DocSortEntry& b);

} // namespace vk
