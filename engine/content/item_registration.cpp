// Registration as game modules use it: the naming rule, defaults, overrides
// and lookups on top of the registry's storage.
#include <stdexcept>

#include "engine/content/registry.h"

namespace vk {

std::string ItemRegistry::qualified_name(const std::string& name) const {
  std::string qualified = name;
  qualify(qualified);
  return qualified;
}

void ItemRegistry::qualify(std::string& name) const {
  if (name.empty()) return;
  if (name[0] == ':') {
    name.erase(0, 1);
    return;
  }
  if (name.find(':') != std::string::npos) return;
  std::string module = current_module_ ? current_module_() : std::string();
  if (!module.empty()) name = module + ":" + name;
}

namespace {

// Fills the defaults in place; the caller moves the record on once.
ItemDef&& typed(ItemDef& def, ItemType type, int default_stack_max) {
  def.type = type;
  if (def.stack_max <= 0) def.stack_max = type == ItemType::tool ? 1 : default_stack_max;
  if (def.short_description.empty()) {
    // The first line of the description is what short displays show.
    def.short_description = def.description.substr(0, def.description.find('\n'));
  }
  if (def.light_source < 0) def.light_source = 0;
  if (def.light_source > 14) def.light_source = 14;
  return std::move(def);
}

} // namespace

const ItemDef& ItemRegistry::register_node(ItemDef&& def) {
  qualify(def.name);
  if (def.name.empty()) throw std::invalid_argument("a node needs a name");
  return store(typed(def, ItemType::node, default_stack_max_));
}

const ItemDef& ItemRegistry::register_craftitem(ItemDef&& def) {
  qualify(def.name);
  return store(typed(def, ItemType::craft, default_stack_max_));
}

const ItemDef& ItemRegistry::register_tool(ItemDef&& def) {
  qualify(def.name);
  return store(typed(def, ItemType::tool, default_stack_max_));
}

const ItemDef& ItemRegistry::register_plain_item(ItemDef&& def) {
  qualify(def.name);
  // The platform default, not the raised one: the hand and other plain
  // items are not what the game's default stack maximum is about.
  return store(typed(def, ItemType::none, 99));
}

void ItemRegistry::set_default_stack_max(int n) {
  if (n > 0) default_stack_max_ = n;
}

bool ItemRegistry::override_item(const std::string& name, const std::function<void(ItemDef&)>& edit) {
  ItemDef* def = find_mutable(name);
  if (!def) return false;
  const std::string kept_name = def->name;
  const ItemType kept_type = def->type;
  edit(*def);
  def->name = kept_name;
  def->type = kept_type;
  if (def->stack_max <= 0) def->stack_max = kept_type == ItemType::tool ? 1 : default_stack_max_;
  ++revision_;
  return true;
}

std::optional<ItemDef> ItemRegistry::copy_of(const std::string& name) const {
  const ItemDef* def = find(name);
  if (!def) return std::nullopt;
  return *def;
}

int ItemRegistry::group_rating(const std::string& name, const std::string& group) const {
  const ItemDef* def = find(name);
  return def ? def->group(group) : 0;
}

int ItemRegistry::stack_max(const std::string& name) const {
  const ItemDef* def = find(name);
  return def && def->stack_max > 0 ? def->stack_max : default_stack_max_;
}

} // namespace vk
