#pragma once
// The text of one item reference page, built anew at each view from the
// item's definition, its help data and the viewing player: the header and
// footer that every page has, the tool and craft item pages, and the block
// factoids between header and footer on block pages.
#include <string>

#include "mods/doc_items/doc_items.h"

namespace vk {

class ItemRegistry;
struct ToolCapabilities;

// The closing rules that factoids apply at fixed points.
void line_end(std::string& text);
void paragraph_end(std::string& text);

class ItemPage {
public:
  ItemPage(const DocItems& items, const std::string& category_id, const DocItemData& data,
           const std::string& player);
  std::string text();

private:
  enum Kind { block, tool, item };

  void header();
  void footer();
  void block_factoids();

  void range_text();
  void tool_capability_text(const ToolCapabilities& caps, bool computed_durability);
  void fuel_text();
  void itemstring_line();

  void collision_and_pointing();
  void liquid_properties();
  void damage();
  void movement();
  void silence();
  void gravity();
  void replacement_and_destruction();
  void light();
  void connections();
  void mining_text();
  void drop_text();
  std::string drop_list(int max_items) const;

  // Appends the custom factoids of one type of the page's category.
  void custom(const char* type);
  bool off(const char* factoid) const { return items_.factoid_disabled(factoid); }
  // "@1" filled with the item's description, "Unknown item (@1)" when no
  // module registers it.
  std::string description_of(const std::string& name) const;
  std::string group_name(const std::string& group) const { return items_.get_group_name(group); }
  bool liquid() const;

  const DocItems& items_;
  const ItemRegistry& registry_;
  const std::string& category_id_;
  const DocItemData& data_;
  const ItemDef& def_;
  const std::string& player_;
  Kind kind_;
  std::string t_;
};

} // namespace vk
