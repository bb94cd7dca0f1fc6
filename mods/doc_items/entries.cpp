// Entry building: once every module has loaded, one help entry per node,
// tool and craft item that has a name, and one for the hand.
#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/core/text.h"
#include "engine/core/translate.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"

namespace vk {

namespace {

const Translator S("doc_items");

// Keys are looked up as they are written: most definitions carry none of
// them, and a key made a std::string first would cost an allocation each.
std::optional<std::string> text_field(const ItemDef& def, const char* key) {
  auto it = def.custom.find(key);
  if (it == def.custom.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<bool> bool_field(const ItemDef& def, const char* key) {
  auto it = def.custom.find(key);
  if (it == def.custom.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// The item reference's own fields of a definition, found in one walk over
// the keys that start with "_doc_items_" (fields are kept sorted by key) in
// place of one search for each; a field of the wrong kind counts as absent.
class HelpFields {
public:
  explicit HelpFields(const ItemDef& def) {
    if (!def.custom.is_object()) return;
    constexpr std::string_view kPrefix = "_doc_items_";
    const auto& fields = def.custom.get_ref<const Json::object_t&>();
    for (auto it = fields.lower_bound(kPrefix); it != fields.end() && starts_with(it->first, kPrefix); ++it) {
      const std::string_view key = std::string_view(it->first).substr(kPrefix.size());
      if (key == "create_entry") create_entry_ = &it->second;
      else if (key == "entry_name") entry_name_ = &it->second;
      else if (key == "longdesc") longdesc_ = &it->second;
      else if (key == "usagehelp") usagehelp_ = &it->second;
      else if (key == "image") image_ = &it->second;
      else if (key == "hidden") hidden_ = &it->second;
    }
  }
  std::optional<bool> create_entry() const { return flag(create_entry_); }
  std::optional<std::string> entry_name() const { return text(entry_name_); }
  std::optional<std::string> longdesc() const { return text(longdesc_); }
  std::optional<std::string> usagehelp() const { return text(usagehelp_); }
  std::optional<std::string> image() const { return text(image_); }
  std::optional<bool> hidden() const { return flag(hidden_); }

private:
  static std::optional<std::string> text(const Json* field) {
    if (!field || !field->is_string()) return std::nullopt;
    return field->get<std::string>();
  }
  static std::optional<bool> flag(const Json* field) {
    if (!field || !field->is_boolean()) return std::nullopt;
    return field->get<bool>();
  }

  const Json* create_entry_ = nullptr;
  const Json* entry_name_ = nullptr;
  const Json* longdesc_ = nullptr;
  const Json* usagehelp_ = nullptr;
  const Json* image_ = nullptr;
  const Json* hidden_ = nullptr;
};

// Every ingredient a recipe names, as written.
template <class Fn>
void for_each_ingredient(const CraftRecipe& recipe, Fn fn) {
  for (const auto& row : recipe.rows)
    for (const auto& cell : row) fn(cell);
  for (const auto& ingredient : recipe.items) fn(ingredient);
}

// The item name of a recipe's output into `name` ("" for none or a malformed
// one); one buffer serves every recipe. The craft registry refuses crafts
// and cooking entries whose output does not parse, so theirs is read
// without parsing it again.
void output_name(const CraftRecipe& recipe, std::string& name) {
  switch (recipe.kind) {
  case CraftKind::shaped:
  case CraftKind::shapeless:
  case CraftKind::cooking:
    name.assign(item_string_name(recipe.output));
    return;
  case CraftKind::fuel:
  case CraftKind::toolrepair:
    break;
  }
  auto output = recipe.output.empty() ? std::nullopt : parse_item_string(recipe.output);
  name = output ? output->name() : std::string();
}

std::string one_line(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

} // namespace

void DocItems::build_entries() {
  const ItemRegistry& registry = api_.items();
  // Pass 1: the groups that tools rate, that connections name and that
  // recipes ask for.
  for (const ItemDef* def : registry.all()) {
    if (def->tool_capabilities)
      for (const auto& [group, cap] : def->tool_capabilities->groupcaps) mining_groups_.insert(group);
    for (const auto& name : def->connects_to)
      if (starts_with(name, "group:")) notable_groups_.insert(name.substr(6));
  }
  // The recipes of every registered item, taken in one walk over the craft
  // registry rather than one walk per item.
  std::string output;
  for (const auto& recipe : api_.crafts().all()) {
    output_name(*recipe, output);
    if (output.empty() || !registry.find(output)) continue; // find() resolves aliases itself
    for_each_ingredient(*recipe, [this](const std::string& ingredient) {
      if (!starts_with(ingredient, "group:")) return;
      for (std::string_view group : split(std::string_view(ingredient).substr(6), ','))
        if (!group.empty()) notable_groups_.insert(std::string(group));
    });
  }
  // Pass 2.
  const ItemDef* air = registry.find("air");
  air_longdesc_ = (air ? text_field(*air, "_doc_items_longdesc") : std::nullopt)
                      .value_or(S("A transparent block, basically empty space. It is usually left behind after "
                                  "digging something."));
  if (const ItemDef* ignore = registry.find("ignore"); ignore && bool_field(*ignore, "_doc_items_create_entry") == true)
    suppressed_.erase("ignore");
  if (const ItemDef* hand = registry.find(""); hand && bool_field(*hand, "_doc_items_create_entry") != false) {
    DocItemData data;
    data.longdesc = text_field(*hand, "_doc_items_longdesc")
                        .value_or(S("Whenever you are not wielding any item, you use the hand which acts as a tool "
                                    "with its own capabilities. When you are wielding an item which is not a mining "
                                    "tool or a weapon it will behave as if it would be the hand."));
    data.def = hand;
    if (auto name = text_field(*hand, "_doc_items_entry_name")) entry_name_overrides_[""] = *name;
    DocEntryDef entry;
    entry.name = entry_name_overrides_[""];
    entry.hidden = bool_field(*hand, "_doc_items_hidden") == true;
    entry.data = std::move(data);
    doc_.add_entry("tools", "", std::move(entry));
  }
  const std::pair<ItemType, const char*> kinds[] = {
      {ItemType::node, "nodes"}, {ItemType::tool, "tools"}, {ItemType::craft, "craftitems"}};
  for (const auto& [type, category] : kinds)
    for (const ItemDef* def : registry.all())
      if (def->type == type && !def->name.empty()) add_item_entry(category, *def);
}

void DocItems::add_item_entry(const std::string& category_id, const ItemDef& def) {
  const HelpFields fields(def);
  auto create = fields.create_entry();
  auto entry_name = fields.entry_name();
  if (create != true) {
    // Air is named by its override: the engine's built-in air has no description.
    bool named = !def.description.empty() || entry_name || def.name == "air";
    if (!named) return;
    if (create == false || suppressed_.count(def.name)) return;
  }
  DocItemData data;
  data.longdesc = def.name == "air" ? std::optional<std::string>(air_longdesc_) : fields.longdesc();
  data.usagehelp = fields.usagehelp();
  data.image = fields.image();
  data.itemstring = def.name;
  data.def = &def;
  DocEntryDef entry;
  entry.hidden = def.name == "air" ? std::optional<bool>(false) : std::nullopt;
  if (auto hidden = fields.hidden()) entry.hidden = hidden;
  std::string name;
  if (entry_name) name = *entry_name;
  else if (auto o = entry_name_overrides_.find(def.name); o != entry_name_overrides_.end()) name = o->second;
  else name = def.description;
  entry.name = one_line(std::move(name));
  entry.data = std::move(data);
  doc_.add_entry(category_id, def.name, std::move(entry));
}

} // namespace vk
