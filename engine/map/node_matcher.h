#pragma once
// A set of nodes given by names and "group:x" entries, resolved once to a
// table over content numbers. Names that no module registers match the
// placeholders stored blocks hold under them, if any; "ignore" matches
// unloaded cells.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace vk {

class NodeMatcher {
public:
  NodeMatcher() = default;
  NodeMatcher(const ItemRegistry& items, const std::vector<std::string>& names);
  bool matches(content_t c) const { return c < table_.size() && table_[c]; }
  bool empty() const { return names_.empty(); }
  // The names given that are plain node names (not groups), resolved.
  const std::vector<std::string>& plain_names() const { return plain_; }

private:
  std::vector<std::string> names_, plain_;
  std::vector<uint8_t> table_;
};

} // namespace vk
