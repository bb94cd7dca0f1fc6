#pragma once
// The item reference: three help categories built from the item
// definitions of every module, the template help texts that item modules
// read while they load, and the reveals that follow what players meet.
// Its table is the help framework's sub-table "items".
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"

namespace vk {

class Api;
class Doc;
struct ItemDef;

// Template help texts, in item definitions' long descriptions.
struct DocItemsTemp {
  std::string deco, build, craftitem, eat, eat_bad, rotate_node;
};

struct DocItemsSettings {
  bool friendly_group_names = false;
  bool itemstring = false;
};

// The data of every entry the item reference adds.
struct DocItemData {
  std::optional<std::string> longdesc, usagehelp, image;
  std::string itemstring; // "" for the hand
  const ItemDef* def = nullptr;
};

class DocItems {
public:
  using FactoidGenerator = std::function<std::string(const std::string& itemstring, const ItemDef& def)>;
  struct Factoid {
    FactoidGenerator generator;
    std::string type;
  };

  DocItems(Api& api, Doc& doc);
  DocItems(const DocItems&) = delete;
  DocItems& operator=(const DocItems&) = delete;

  DocItemsTemp temp;
  DocItemsSettings settings;

  // ---- operations other modules may call
  std::string get_group_name(const std::string& group) const;
  // true for one category, false for all three, nullopt for an unknown category.
  std::optional<bool> register_factoid(const std::optional<std::string>& category_id, const std::string& type,
                                       FactoidGenerator generator);
  void disable_core_factoid(const std::string& name) { disabled_factoids_.insert(name); }
  void add_friendly_group_names(const std::map<std::string, std::string>& names);
  void add_notable_groups(const std::vector<std::string>& groups);

  // ---- entry building, run once every module has loaded
  void build_entries();

  // ---- reveals, called from the engine's dig, place, punch, craft and eat callbacks
  void reveal_item(const std::string& player, const std::string& itemname);
  void reveal_main_list(const std::string& player);
  void on_dignode(const std::string& digger, const std::string& oldnode_name);
  void on_punchnode(const std::string& puncher, const std::string& node_name);
  void on_placenode(const std::string& placer, const ItemStack& itemstack);
  void on_craft(const std::string& player, const ItemStack& result);
  // action: "take", "put" or "move"
  void on_player_inventory_action(const std::string& player, const std::string& action, const ItemStack& stack);
  void on_item_eat(const std::string& eater, const ItemStack* stack_after, const std::string& replace_with);
  void on_join(const std::string& player) { reveal_main_list(player); }
  void step(double dtime);

  // ---- page texts
  std::string page_formspec(const std::string& category_id, const DocItemData* data,
                            const std::string& player) const;
  std::string page_text(const std::string& category_id, const DocItemData& data, const std::string& player) const;

  // Read by the page texts.
  const std::set<std::string>& mining_groups() const { return mining_groups_; }
  const std::set<std::string>& notable_groups() const { return notable_groups_; }
  bool factoid_disabled(const std::string& name) const { return disabled_factoids_.count(name) != 0; }
  // Appends the custom factoids of one type and category, each closed by a
  // line end of the page text.
  void append_custom_factoids(std::string& text, const std::string& category_id, const std::string& type,
                              const std::string& itemstring, const ItemDef& def) const;
  // "Hand" (or the hand's own entry name) for "", "Air" for "air".
  const std::string* entry_name_override(const std::string& itemname) const;
  Api& api() const { return api_; }

private:
  void add_categories();
  void add_item_entry(const std::string& category_id, const ItemDef& def);

  Api& api_;
  Doc& doc_;
  std::map<std::string, std::string> friendly_group_names_;
  std::set<std::string> mining_groups_, notable_groups_;
  std::map<std::string, std::string> entry_name_overrides_{{"", "Hand"}, {"air", "Air"}};
  std::set<std::string> suppressed_{"ignore"};
  std::set<std::string> disabled_factoids_;
  std::map<std::string, std::vector<Factoid>> factoids_{{"nodes", {}}, {"tools", {}}, {"craftitems", {}}};
  std::string air_longdesc_;
  double scan_time_ = 0;
};

// The item reference's table, or nullptr when it is absent.
DocItems* find_doc_items(Api& api);
void load_doc_items(Api& api);

} // namespace vk
