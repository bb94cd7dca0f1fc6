#pragma once
// The registry of item definitions. Every registered node also gets a dense
// content number that the map stores; "air", "ignore" and "unknown" are built in.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class ItemRegistry {
public:
  ItemRegistry();

  // Stores the definition (replacing an earlier one of the same name) and
  // answers the stored record.
  const ItemDef& register_item(ItemDef def);
  // The definition of a registered name or alias, or nullptr.
  const ItemDef* find(const std::string& name) const;
  ItemDef* find_mutable(const std::string& name);
  bool registered(const std::string& name) const { return find(name) != nullptr; }
  // All registered items in registration order (built-ins first).
  const std::vector<const ItemDef*>& all() const { return order_; }

  // An alias names another item; a registered item of the same name always wins.
  void register_alias(const std::string& from, const std::string& to) { aliases_[from] = to; }
  // The registered name an item name stands for (itself when not an alias).
  const std::string& resolve(const std::string& name) const;
  const std::map<std::string, std::string>& aliases() const { return aliases_; }

  // Content numbers of nodes (aliases resolved). An unregistered name maps to CONTENT_UNKNOWN.
  content_t content_id(const std::string& node_name) const;
  const ItemDef& node_def(content_t id) const;
  const std::string& node_name(content_t id) const { return node_def(id).name; }
  size_t content_count() const { return by_content_.size(); }
  // The content number for a node name read from the stored world. A name
  // that is neither registered nor an alias gets a placeholder definition
  // (drawn and behaving like "unknown", flagged `placeholder`) that keeps the
  // name, so saving the block writes the name back unchanged. Placeholders are
  // not items: find() and registered() do not answer them.
  content_t content_id_for_stored(const std::string& node_name);

private:
  std::unordered_map<std::string, std::unique_ptr<ItemDef>> items_;
  std::vector<const ItemDef*> order_;
  std::map<std::string, std::string> aliases_;
  std::unordered_map<std::string, content_t> content_ids_;
  std::vector<ItemDef*> by_content_;
  std::vector<std::unique_ptr<ItemDef>> placeholders_;
};

} // namespace vk
