// The entry page of an item: its picture and one scrolling text, whose
// common parts (header, footer, tool and craft item pages) are built here.
#include <cmath>

#include "engine/content/item_def.h"
#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/forms/escape.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/item_page.h"

namespace vk {

namespace {

// Builds an item's entry page as form text. DocItems::page_formspec adds the picture and passes
// the string from page_text to the text widget. For each call page_text makes an ItemPage, whose
// text() runs the header, the part for the category and the footer in that order, all appending to
// t_. Spacing depends on line_end and paragraph_end, which look at the end of the text so far, so
// a section that is switched off or has nothing to say leaves no stray blank lines.
const Translator S("doc_items");

// The sentences that name the kind of page.
struct KindTexts {
  const char* points_to_liquids;
  const char* use_operation;
  const char* one_group;
  const char* several_groups;
  const char* fuel;
};

// Indexed by kind_, so the rows have to follow the numbering of block, tool and item. The strings
// are translation keys: they go through S() only when a page is built.
constexpr KindTexts kKindTexts[] = {
    {.points_to_liquids = "This block points to liquids.",
     .use_operation = "Punches with this block don't work as usual; melee combat and mining are either not possible "
                      "or work differently.",
     .one_group = "This block belongs to the @1 group.",
     .several_groups = "This block belongs to these groups: @1.",
     .fuel = "This block can serve as a smelting fuel with a burning time of @1."},
    {.points_to_liquids = "This tool points to liquids.",
     .use_operation = "Punches with this tool don't work as usual; melee combat and mining are either not possible "
                      "or work differently.",
     .one_group = "This tool belongs to the @1 group.",
     .several_groups = "This tool belongs to these groups: @1.",
     .fuel = "This tool can serve as a smelting fuel with a burning time of @1."},
    {.points_to_liquids = "This item points to liquids.",
     .use_operation = "Punches with this item don't work as usual; melee combat and mining are either not possible "
                      "or work differently.",
     .one_group = "This item belongs to the @1 group.",
     .several_groups = "This item belongs to these groups: @1.",
     .fuel = "This item can serve as a smelting fuel with a burning time of @1."},
};

std::string burn_time(double seconds) {
  // Only exactly 1 takes the singular; 0.5 and 2 both use the plural sentence.
  return seconds == 1 ? S("1 second") : S("@1 seconds", format_number(seconds));
}

} // namespace

// Leaves empty text empty, so a page never starts with a line break from here, and can be called
// again without effect.
void line_end(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += '\n';
}

// Tops the ending up to one blank line: "a" gains two line breaks, "a\n" gains one, and "a\n\n"
// stays as it is. Callers can therefore use it after a section that may have written nothing.
void paragraph_end(std::string& text) {
  if (text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)) return;
  text += text.back() == '\n' ? "\n" : "\n\n";
}

void DocItems::append_custom_factoids(std::string& text, const std::string& category_id, const std::string& type,
                                      const std::string& itemstring, const ItemDef& def) const {
  auto it = factoids_.find(category_id);
  if (it == factoids_.end()) return;
  for (const auto& f : it->second) {
    // Generators of the wanted type run in their stored order; an entry whose generator is unset
    // is passed over, since calling it would throw.
    if (f.type != type || !f.generator) continue;
    text += f.generator(itemstring, def);
    line_end(text);
  }
}

// The result points into entry_name_overrides_, so use it at once and don't keep it across changes
// to that map. Null means that no override exists.
const std::string* DocItems::entry_name_override(const std::string& itemname) const {
  auto it = entry_name_overrides_.find(itemname);
  return it == entry_name_overrides_.end() ? nullptr : &it->second;
}

// Dereferences data.def, so it must not be null; page_text checks that first. A category other
// than "nodes" and "tools" gets the item wording.
ItemPage::ItemPage(const DocItems& items, const std::string& category_id, const DocItemData& data,
                   const std::string& player)
    : items_(items), registry_(items.api().items()), category_id_(category_id), data_(data), def_(*data.def),
      player_(player), kind_(category_id == "nodes" ? block : category_id == "tools" ? tool : item) {}

std::string ItemPage::text() {
  header();
  if (category_id_ == "nodes") {
    block_factoids();
  } else if (category_id_ == "tools") {
    // A number is shown as a count of uses and a string is shown as it stands; another JSON type
    // prints nothing. With the field present, header() also drops the durability computed from the
    // tool's capabilities.
    auto durability = def_.custom.find("_doc_items_durability");
    if (durability != def_.custom.end() && durability->is_number()) {
      t_ += S("Durability: @1 uses", format_number(durability->get<double>()));
      paragraph_end(t_);
    } else if (durability != def_.custom.end() && durability->is_string()) {
      t_ += S("Durability: @1", durability->get<std::string>());
      paragraph_end(t_);
    }
  }
  footer();
  // Moves the text out of the member, so an ItemPage can give its text only once.
  return std::move(t_);
}

void ItemPage::custom(const char* type) {
  items_.append_custom_factoids(t_, category_id_, type, data_.itemstring, def_);
}

// Always yields something printable: a placeholder for an unregistered name, the name itself for
// an empty description, otherwise the description with line breaks turned into spaces so that it
// fits inside a sentence.
std::string ItemPage::description_of(const std::string& name) const {
  const ItemDef* def = registry_.find(name);
  if (!def) {
    items_.api().log().warning("[doc] Unknown item detected: " + name);
    return S("Unknown item (@1)", name);
  }
  if (def->description.empty()) return name;
  std::string text = def->description;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

void ItemPage::header() {
  const KindTexts& k = kKindTexts[kind_];
  // An empty itemstring stands for the hand, which has no stack size to show.
  bool hand = data_.itemstring.empty();
  if (!off("basics")) {
    if (data_.longdesc) {
      t_ += S("Description: @1", *data_.longdesc);
      paragraph_end(t_);
    }
    if (data_.usagehelp) {
      t_ += S("Usage help: @1", *data_.usagehelp);
      paragraph_end(t_);
    }
    custom("use");
    paragraph_end(t_);
    if (!hand) {
      t_ += S("Maximum stack size: @1", std::to_string(registry_.stack_max(def_.name)));
      line_end(t_);
    }
    range_text();
    paragraph_end(t_);
    if (def_.liquids_pointable) t_ += S(k.points_to_liquids) + "\n";
    if (def_.on_use) t_ += S(k.use_operation) + "\n";
  }
  line_end(t_);
  if (def_.tool_capabilities) {
    // Durability per level is computed only on pages of the "tools" category, and only if the
    // definition doesn't state a durability of its own. An item with capabilities in another
    // category still gets the other lists.
    bool has_durability = def_.custom.contains("_doc_items_durability");
    tool_capability_text(*def_.tool_capabilities, kind_ == tool && !has_durability);
  }
  paragraph_end(t_);
}

void ItemPage::range_text() {
  const ItemDef* hand = registry_.find("");
  // The range is 4 when no hand is registered under the empty name.
  const double hand_range = hand ? hand->pointing_range() : 4;
  if (data_.itemstring.empty()) {
    t_ += S("Range: @1", format_number(hand_range));
  } else if (def_.range) {
    t_ += S("Range: @1", format_number(*def_.range));
  } else {
    // The item sets no range, so the hand's applies, and the hand's name in brackets tells the
    // reader where the number comes from.
    const std::string* hand_name = items_.entry_name_override("");
    t_ += S("Range: @1 (@2)", hand_name ? *hand_name : S("Hand"), format_number(hand_range));
  }
}

void ItemPage::tool_capability_text(const ToolCapabilities& caps, bool computed_durability) {
  if (off("tool_capabilities")) return;
  // One pass over the groups fills three separate lists, because each is printed under its own
  // heading and a heading is left out when its list is empty.
  std::string capability_lines, time_lines, durability_lines;
  for (const auto& [group, cap] : caps.groupcaps) {
    const std::string name = group_name(group);
    const int level = cap.maxlevel;
    capability_lines += S("• @1: @2", name, std::to_string(level)) + "\n";
    for (int rating : {3, 2, 1}) {
      auto time = cap.times.find(rating);
      if (time == cap.times.end()) continue;
      // The time is divided by the maximum level, with levels below 1 counting as 1 to avoid
      // dividing by zero. A time of 3 at maximum level 2 gives 1.5 as the quickest and 3 as the
      // slowest.
      const std::string quickest = format_1f(time->second / (level < 1 ? 1 : level));
      const std::string slowest = format_1f(time->second);
      // Compares the formatted texts, not the numbers, so two times that print alike show as one
      // figure instead of a range.
      time_lines += (quickest != slowest
                         ? S("• @1, rating @2: @3 s - @4 s", name, std::to_string(rating), quickest, slowest)
                         : S("• @1, rating @2: @3 s", name, std::to_string(rating), quickest)) +
                    "\n";
    }
    if (!computed_durability || cap.uses <= 0) continue;
    // In double precision: three to the power of a high maximum level
    // overflows every integer type.
    for (int lvl = 0; lvl <= level; ++lvl) {
      // Each level below the maximum triples the uses. With 20 uses and maximum level 2, level 0
      // gives 180, level 1 gives 60 and level 2 gives 20.
      double uses = cap.uses * std::pow(3.0, level - lvl);
      // From 65535 on the count reads as unlimited: 10000 uses at maximum level 2 make 90000 at
      // level 0, so that line says Unlimited while level 1 shows 30000.
      durability_lines += (uses < 65535 ? S("• @1, level @2: @3 uses", name, std::to_string(lvl), format_number(uses))
                                        : S("• @1, level @2: Unlimited", name, std::to_string(lvl))) +
                          "\n";
    }
  }
  if (!capability_lines.empty()) {
    t_ += S("This tool is capable of mining.") + "\n" + S("Maximum toughness levels:") + "\n" + capability_lines;
    line_end(t_);
  }
  if (!time_lines.empty()) t_ += S("Mining times:") + "\n" + time_lines;
  if (!durability_lines.empty()) t_ += S("Mining durability:") + "\n" + durability_lines;
  if (!capability_lines.empty() || !time_lines.empty() || !durability_lines.empty()) paragraph_end(t_);

  // Independent of the mining lists: a weapon without capability groups still gets this part.
  if (caps.has_damage_groups()) {
    t_ += S("This is a melee weapon which deals damage by punching.") + "\n" + S("Maximum damage per hit:") + "\n";
    for (const auto& [group, damage] : caps.damage_groups)
      t_ += S("• @1: @2 HP", group_name(group), std::to_string(damage)) + "\n";
    t_ += S("Full punch interval: @1 s", format_1f(caps.full_punch_interval)) + "\n";
  }
}

void ItemPage::footer() {
  const KindTexts& k = kKindTexts[kind_];
  custom("groups");
  paragraph_end(t_);
  if (!off("groups")) {
    std::string list;
    int count = 0;
    for (const auto& [group, rating] : def_.groups) {
      // Only groups listed as notable are named; the others are neither printed nor counted, so
      // the choice between singular and plural below fits what the reader sees.
      if (!items_.notable_groups().count(group)) continue;
      list += (count++ ? ", " : "") + group_name(group);
    }
    if (count == 1) t_ += S(k.one_group, list) + "\n";
    if (count > 1) t_ += S(k.several_groups, list) + "\n";
  }
  paragraph_end(t_);
  if (!off("fuel")) fuel_text();
  paragraph_end(t_);
  custom("misc");
  paragraph_end(t_);
  if (!off("itemstring")) itemstring_line();
}

void ItemPage::fuel_text() {
  if (data_.itemstring.empty()) return;
  CraftResult fuel = items_.api().crafts().fuel(ItemStack(data_.itemstring, 1));
  // Not a fuel, or one without burning time: the section stays empty and the paragraph_end in
  // footer() adds nothing.
  if (!fuel.found() || fuel.time <= 0) return;
  t_ += S(kKindTexts[kind_].fuel, burn_time(fuel.time));
  // Only the first leftover is looked at, and it goes unmentioned when it is the same item that
  // was burnt.
  if (!fuel.after.empty() && !fuel.after[0].empty() && fuel.after[0].name() != data_.itemstring)
    t_ += S(" Using it as fuel turns it into: @1.", description_of(fuel.after[0].name()));
  line_end(t_);
}

void ItemPage::itemstring_line() {
  bool shown = items_.settings.itemstring;
  if (!shown) {
    // With the setting off, the line is shown only to players holding "give" or "debug"; if no
    // privileges can be fetched for the player, it stays hidden.
    auto privs = items_.api().players().get_privileges(player_);
    shown = privs && (privs->count("give") || privs->count("debug"));
  }
  if (shown) t_ += S("Itemstring: ") + "\"" + data_.itemstring + "\"";
}

std::string DocItems::page_text(const std::string& category_id, const DocItemData& data,
                                const std::string& player) const {
  // Must come before the ItemPage is made, whose constructor dereferences the definition.
  if (!data.def) return "";
  return ItemPage(*this, category_id, data, player).text();
}

std::string DocItems::page_formspec(const std::string& category_id, const DocItemData* data,
                                    const std::string& player) const {
  if (!data) return "label[0,1;" + escape_form_text(S("NO DATA AVALIABLE!")) + "]";
  std::string f;
  constexpr auto G = Doc::FORMSPEC;
  // The picture is one unit wide and starts one unit before ENTRY_END_X, so its right edge meets
  // the end of the entry area.
  std::string at = form_number(G.ENTRY_END_X - 1) + "," + form_number(G.ENTRY_START_Y) + ";1,1;";
  // Air has no picture; the hand shows its wield image.
  if (data->itemstring.empty())
    f += "image[" + at + escape_form_text(data->def ? data->def->wield_image : "") + "]";
  else if (data->image && data->itemstring != "air")
    f += "image[" + at + escape_form_text(*data->image) + "]";
  else if (data->itemstring != "air")
    f += "item_image[" + at + escape_form_text(data->itemstring) + "]";
  // The text is narrowed by 1.2 units: one for the picture beside it and 0.2 as a gap.
  f += doc_.widgets.text(page_text(category_id, *data, player), std::nullopt, std::nullopt, G.ENTRY_WIDTH - 1.2);
  return f;
}

} // namespace vk
