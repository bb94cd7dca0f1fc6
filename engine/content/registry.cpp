#include "engine/content/registry.h"

#include <stdexcept>

namespace vk {

namespace {

ItemDef builtin_node(const std::string& name) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.drawtype = DrawType::airlike;
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.walkable = false;
  d.pointable = false;
  d.diggable = false;
  d.buildable_to = true;
  d.floodable = true;
  d.is_ground_content = true;
  d.drop = DropSpec::nothing();
  d.stack_max = 99;
  // Never handed out as items: creative item lists leave them out.
  d.groups["not_in_creative_inventory"] = 1;
  return d;
}

} // namespace

ItemRegistry::ItemRegistry() {
  ItemDef air = builtin_node("air");
  air.description = "Air";
  register_item(std::move(air));
  ItemDef ignore = builtin_node("ignore");
  ignore.description = "Ignore";
  ignore.buildable_to = false;
  ignore.floodable = false;
  register_item(std::move(ignore));
  ItemDef unknown;
  unknown.name = "unknown";
  unknown.type = ItemType::node;
  unknown.description = "Unknown Node";
  unknown.groups["not_in_creative_inventory"] = 1;
  unknown.stack_max = 99;
  register_item(std::move(unknown));
  ItemDef hand;
  hand.name = "";
  hand.type = ItemType::none;
  hand.stack_max = 99;
  register_item(std::move(hand));
}

const ItemDef& ItemRegistry::register_item(ItemDef&& def) { return store(std::move(def)); }

const ItemDef& ItemRegistry::store(ItemDef&& def) {
  ++revision_;
  auto it = items_.find(def.name);
  if (it != items_.end()) {
    // Re-registration keeps the registration slot and the content number.
    *it->second = std::move(def);
    return *it->second;
  }
  if (aliases_.count(def.name)) ++naming_revision_; // the item now wins over the alias
  ItemDef* raw = &records_.emplace(std::move(def));
  const std::string& name = raw->name;
  items_.emplace(name, raw);
  order_.push_back(raw);
  if (raw->type != ItemType::node) return *raw;
  // One search both finds a number the name already has and makes a new one.
  auto [held, fresh] = content_ids_.try_emplace(name, content_t(by_content_.size()));
  if (!fresh) {
    // A name first met in the stored world and registered later keeps the
    // content number its placeholder had, so loaded blocks stay right.
    by_content_[held->second] = raw;
    return *raw;
  }
  if (by_content_.size() >= 0xFFFF) {
    content_ids_.erase(held);
    throw std::runtime_error("too many node types");
  }
  by_content_.push_back(raw);
  return *raw;
}

// As the record of resolve(name), with one lookup for a registered name.
ItemDef* ItemRegistry::lookup(const std::string& name) const {
  if (auto it = items_.find(name); it != items_.end()) return it->second;
  auto alias = aliases_.find(name);
  if (alias == aliases_.end()) return nullptr;
  auto it = items_.find(alias->second);
  return it == items_.end() ? nullptr : it->second;
}

const ItemDef* ItemRegistry::find(const std::string& name) const { return lookup(name); }

ItemDef* ItemRegistry::find_mutable(const std::string& name) {
  ItemDef* def = lookup(name);
  if (def) ++revision_; // the caller may change the record
  return def;
}

const std::string& ItemRegistry::resolve(const std::string& name) const {
  if (items_.count(name)) return name;
  auto it = aliases_.find(name);
  return it == aliases_.end() ? name : it->second;
}

content_t ItemRegistry::content_id(const std::string& node_name) const {
  auto it = content_ids_.find(resolve(node_name));
  return it == content_ids_.end() ? CONTENT_UNKNOWN : it->second;
}

content_t ItemRegistry::content_id_for_stored(const std::string& node_name) {
  if (auto it = content_ids_.find(resolve(node_name)); it != content_ids_.end()) return it->second;
  // Placeholders are kept under the stored name itself (it may be an alias of a non-node item).
  if (auto it = content_ids_.find(node_name); it != content_ids_.end()) return it->second;
  if (by_content_.size() >= 0xFFFF) return CONTENT_UNKNOWN;
  auto def = std::make_unique<ItemDef>(*by_content_[CONTENT_UNKNOWN]);
  def->name = node_name;
  def->placeholder = true;
  content_t id = content_t(by_content_.size());
  content_ids_[node_name] = id;
  by_content_.push_back(def.get());
  placeholders_.push_back(std::move(def));
  return id;
}

const ItemDef& ItemRegistry::node_def(content_t id) const {
  if (id >= by_content_.size()) return *by_content_[CONTENT_UNKNOWN];
  return *by_content_[id];
}

int ItemRegistry::raillike_group(const std::string& name) {
  const int next = int(raillike_groups_.size()) + 1;
  return raillike_groups_.try_emplace(name, next).first->second;
}

} // namespace vk
