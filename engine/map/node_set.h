#pragma once
// A set of nodes by names and groups that rules and timers search for many
// times a second: the matcher is built once and again only when the registry
// has changed since.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/node_matcher.h"

namespace vk {

class NodeSet {
public:
  NodeSet(const ItemRegistry& items, std::vector<std::string> names) : items_(items), names_(std::move(names)) {}
  const NodeMatcher& matcher() const {
    if (!built_ || revision_ != items_.revision()) {
      matcher_ = NodeMatcher(items_, names_);
      revision_ = items_.revision();
      built_ = true;
    }
    return matcher_;
  }
  bool matches(content_t c) const { return matcher().matches(c); }
  const std::vector<std::string>& names() const { return names_; }

private:
  const ItemRegistry& items_;
  std::vector<std::string> names_;
  mutable NodeMatcher matcher_;
  mutable uint64_t revision_ = 0;
  mutable bool built_ = false;
};

} // namespace vk
