#pragma once
// The registry of item definitions. Every registered node also gets a dense
// content number that the map stores; "air", "ignore" and "unknown" are built in.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/record_arena.h"

namespace vk {

class ItemRegistry {
public:
  ItemRegistry();

  // Stores the definition as given (replacing an earlier one of the same
  // name) and answers the stored record. Game code registers through the
  // typed forms below, which apply the naming rule and fill defaults.
  // Each takes the record over when handed one to move (a record is large:
  // a move of it costs more than a lookup) and copies one that is not.
  const ItemDef& register_item(ItemDef&& def);
  const ItemDef& register_item(const ItemDef& def) { return register_item(ItemDef(def)); }

  // ---- registration as modules use it (item_registration.cpp)
  // A name without a module prefix gets the registering module's ("name" ->
  // "module:name"); ":name" is taken as "name" exactly; names with any
  // module's prefix are kept. The empty name is the hand.
  const ItemDef& register_node(ItemDef&& def);
  const ItemDef& register_node(const ItemDef& def) { return register_node(ItemDef(def)); }
  const ItemDef& register_craftitem(ItemDef&& def);
  const ItemDef& register_craftitem(const ItemDef& def) { return register_craftitem(ItemDef(def)); }
  const ItemDef& register_tool(ItemDef&& def);
  const ItemDef& register_tool(const ItemDef& def) { return register_tool(ItemDef(def)); }
  // An item of the kind "none" (the hand is the one named "").
  const ItemDef& register_plain_item(ItemDef&& def);
  const ItemDef& register_plain_item(const ItemDef& def) { return register_plain_item(ItemDef(def)); }
  // The stack maximum given to nodes and craft items registered from now on
  // that set none (99 at start). Tools without one get 1.
  static constexpr int kPlatformStackMax = 99;
  void set_default_stack_max(int n);
  int default_stack_max() const { return default_stack_max_; }
  // The module registering right now ("" outside loading); the engine wires
  // it to the module loader.
  void set_module_source(std::function<std::string()> current_module) { current_module_ = std::move(current_module); }
  std::string qualified_name(const std::string& name) const;

  // Changes a registered definition in place (aliases resolved); name, kind
  // and content number stay. False when the name is not registered.
  bool override_item(const std::string& name, const std::function<void(ItemDef&)>& edit);
  // A deep copy of a registered definition (operations included), or nullopt.
  std::optional<ItemDef> copy_of(const std::string& name) const;
  // The rating of `group` on the named item; 0 for unknown names.
  int group_rating(const std::string& name, const std::string& group) const;
  // The stack maximum of an item; unknown names get the current default.
  int stack_max(const std::string& name) const;
  // Bumped when what a name resolves to may have changed (an alias, or an
  // item registered under a name that is an alias), so that tables holding
  // resolved names (the craft matcher) know when to rebuild.
  uint64_t naming_revision() const { return naming_revision_; }
  // Bumped on every registration, alias or override, so that tables derived
  // from definitions (group matchers) know when to rebuild.
  uint64_t revision() const { return revision_; }
  // The definition of a registered name or alias, or nullptr.
  const ItemDef* find(const std::string& name) const;
  ItemDef* find_mutable(const std::string& name);
  bool registered(const std::string& name) const { return find(name) != nullptr; }
  // All registered items in registration order (built-ins first).
  const std::vector<const ItemDef*>& all() const { return order_; }

  // An alias names another item; a registered item of the same name always wins.
  void register_alias(const std::string& from, const std::string& to) {
    aliases_[from] = to;
    ++naming_revision_;
    ++revision_;
  }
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

  // The number of a rail-like connection name ("gunpowder", "rail"), the
  // same for every caller; rail-like nodes carry it as the group
  // `connect_to_raillike` and join only neighbours with the same number.
  int raillike_group(const std::string& name);

private:
  // Keeps a completed record: in place of the earlier one of its name, else
  // as a new one.
  const ItemDef& store(ItemDef&& def);
  // qualified_name() in place: a name that keeps its form is not copied.
  void qualify(std::string& name) const;
  ItemDef* lookup(const std::string& name) const;

  RecordArena<ItemDef, 32> records_;
  std::unordered_map<std::string, ItemDef*> items_;
  std::vector<const ItemDef*> order_;
  std::map<std::string, std::string> aliases_;
  std::unordered_map<std::string, content_t> content_ids_;
  std::vector<ItemDef*> by_content_;
  int default_stack_max_ = kPlatformStackMax;
  std::function<std::string()> current_module_;
  uint64_t naming_revision_ = 0;
  uint64_t revision_ = 0;
  std::vector<std::unique_ptr<ItemDef>> placeholders_;
  std::map<std::string, int> raillike_groups_;
};

} // namespace vk
