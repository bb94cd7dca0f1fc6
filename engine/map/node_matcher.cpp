#include "engine/map/node_matcher.h"

namespace vk {

NodeMatcher::NodeMatcher(const ItemRegistry& items, const std::vector<std::string>& names)
    : names_(names), table_(items.content_count(), 0) {
  for (const auto& n : names) {
    if (n.rfind("group:", 0) == 0) {
      std::string group = n.substr(6);
      for (size_t c = 0; c < items.content_count(); ++c)
        if (items.node_def(content_t(c)).group(group) != 0) table_[c] = 1;
      continue;
    }
    const ItemDef* def = items.find(n);
    if (!def) {
      // An older node no module registers still matches the placeholder
      // that stored blocks hold under its name.
      const content_t stored = items.content_id(n);
      if (stored != CONTENT_UNKNOWN && items.node_def(stored).placeholder) table_[stored] = 1;
      continue;
    }
    if (!def->is_node()) continue;
    plain_.push_back(def->name);
    table_[items.content_id(def->name)] = 1;
  }
}

} // namespace vk
