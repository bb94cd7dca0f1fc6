// The entry page of an item: its picture and one scrolling text. Until the
// computed property texts exist, the text holds the item's own help texts
// and the custom factoids of the header.
#include "engine/content/item_def.h"
#include "engine/core/translate.h"
#include "engine/forms/escape.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"

namespace vk {

namespace {

const Translator S("doc_items");

void line_end(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += '\n';
}

void paragraph_end(std::string& text) {
  if (text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)) return;
  text += text.back() == '\n' ? "\n" : "\n\n";
}

} // namespace

std::string DocItems::custom_factoids(const std::string& category_id, const std::string& type,
                                      const std::string& itemstring, const ItemDef& def) const {
  std::string text;
  auto it = factoids_.find(category_id);
  if (it == factoids_.end()) return text;
  for (const auto& f : it->second) {
    if (f.type != type || !f.generator) continue;
    text += f.generator(itemstring, def);
    line_end(text);
  }
  return text;
}

std::string DocItems::page_text(const std::string& category_id, const DocItemData& data,
                                const std::string& player) const {
  std::string text;
  if (!factoid_disabled("basics")) {
    if (data.longdesc) {
      text += S("Description: @1", *data.longdesc);
      paragraph_end(text);
    }
    if (data.usagehelp) {
      text += S("Usage help: @1", *data.usagehelp);
      paragraph_end(text);
    }
    if (data.def) text += custom_factoids(category_id, "use", data.itemstring, *data.def);
    paragraph_end(text);
  }
  line_end(text);
  return text;
}

std::string DocItems::page_formspec(const std::string& category_id, const DocItemData* data,
                                    const std::string& player) const {
  if (!data) return "label[0,1;" + escape_form_text(S("NO DATA AVALIABLE!")) + "]";
  std::string f;
  constexpr auto G = Doc::FORMSPEC;
  std::string at = form_number(G.ENTRY_END_X - 1) + "," + form_number(G.ENTRY_START_Y) + ";1,1;";
  // Air has no picture; the hand shows its wield image.
  if (data->itemstring.empty())
    f += "image[" + at + escape_form_text(data->def ? data->def->wield_image : "") + "]";
  else if (data->image && data->itemstring != "air")
    f += "image[" + at + escape_form_text(*data->image) + "]";
  else if (data->itemstring != "air")
    f += "item_image[" + at + escape_form_text(data->itemstring) + "]";
  f += doc_.widgets.text(page_text(category_id, *data, player), std::nullopt, std::nullopt, G.ENTRY_WIDTH - 1.2);
  return f;
}

} // namespace vk
