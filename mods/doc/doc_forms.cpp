// Form texts of the help browser: the tabbed start, category and entry
// forms, the two error forms, the entry list, widgets and entry builders.
#include "mods/doc/doc_forms.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/translate.h"
#include "engine/forms/escape.h"
#include "mods/doc/doc.h"

namespace vk {

namespace {

// Turns help state into form text and shows it. Small helpers build single escaped elements, the
// formspec methods join them into pages, and the show methods update the player's selection before
// they put a page under the tab header and hand it to the host. The entry list is cached in
// DocPlayer together with entry_ids and catsel_list, so whoever changes the selection or the
// viewed marks must flag the cache for rebuilding first. Galleries read their position from the
// same player state and write their image count and page size back to it.
const Translator S("doc");
constexpr auto G = Doc::FORMSPEC;
// Four full columns of nine buttons; with more categories the start page switches to a text list.
constexpr int kMaxCategoryButtons = 36;
constexpr int kButtonsPerColumn = 9;

std::string num(double v) { return form_number(v); }

// Commas, semicolons and brackets are form syntax, so names and translated text must pass through
// here or they could split or end an element.
std::string esc(std::string_view s) { return escape_form_text(s); }

std::string label(double x, double y, std::string_view text) {
  return "label[" + num(x) + "," + num(y) + ";" + esc(text) + "]";
}

std::string button(double x, double y, double w, double h, std::string_view name, std::string_view text) {
  return "button[" + num(x) + "," + num(y) + ";" + num(w) + "," + num(h) + ";" + esc(name) + ";" + esc(text) + "]";
}

std::string tooltip(std::string_view name, std::string_view text) {
  return "tooltip[" + esc(name) + ";" + esc(text) + "]";
}

// Name and label are both left empty; a text area without a name is shown read-only and submits no
// field.
std::string readonly_textarea(double x, double y, double w, double h, std::string_view text) {
  return "textarea[" + num(x) + "," + num(y) + ";" + num(w) + "," + num(h) + ";;;" + esc(text) + "]";
}

std::string go_to_main_button() { return button(0, 1.5, 3, 1, "doc_button_goto_main", S("Go to category list")); }

// Serves both an unset category and an id that is not registered, for the category tab as well as
// the entry tab.
std::string no_category_page() {
  return label(0, 0, S("Help > (No Category)")) +
         label(0, 0.5, S("You haven't chosen a category yet. Please choose one in the category list first.")) +
         go_to_main_button();
}

// Brings its own size and no tab header, so the error forms are shown without formspec_core.
std::string error_form(const std::string& text) {
  return "size[8,6]" + readonly_textarea(0.25, 0, 8, 5.5, text) + "button_exit[3,5;2,1;okay;" + esc(S("OK")) + "]";
}

} // namespace

std::string form_number(double v) { return format_real(v); }

// ---- frame and tabs

std::string Doc::formspec_core(int tab) const {
  return "size[" + num(G.WIDTH) + "," + num(G.HEIGHT) + "]tabheader[0,0;doc_header;" + esc(S("Category list")) +
         "," + esc(S("Entry list")) + "," + esc(S("Entry")) + ";" + std::to_string(tab) + ";false;false]";
}

// The order may name categories that nobody registered, such as the preset ones. Dropping them
// here is what lets formspec_main use at() on each id without throwing.
std::vector<std::string> Doc::shown_category_ids() const {
  std::vector<std::string> ids;
  for (const auto& id : data.category_order)
    if (data.categories.count(id)) ids.push_back(id);
  return ids;
}

std::string Doc::formspec_main(const std::string& player) {
  DocPlayer* p = this->player(player);
  std::string f = readonly_textarea(
      0.35, 0, G.WIDTH - 0.5, 1, S("This is the help.") + "\n" + S("Please select a category you wish to learn more about:"));
  auto ids = shown_category_ids();
  std::string checkbox_label = S("Play notification sound when new help is available");
  // A player who never set the preference, or who has no help state, sees the box unticked.
  bool notify = p && p->stored_data.notify_on_reveal.value_or(false);
  std::string checkbox_state = notify ? "true" : "false";
  if (int(ids.size()) <= kMaxCategoryButtons) {
    int count = int(data.categories.size());
    // Rounds up to whole columns: 18 categories give 17 / 9 + 1 = 2 columns, 19 give 3.
    int columns = count > 0 ? (count - 1) / kButtonsPerColumn + 1 : 1;
    double width = G.WIDTH / columns;
    for (size_t i = 0; i < ids.size(); ++i) {
      const DocCategoryDef& def = data.categories.at(ids[i]).def;
      // Fills each column downwards before starting the next: index 10 lands in column 1, row 1,
      // so y is 2. The added 1 leaves room for the text above. The division must stay an integer
      // one.
      double x = double(int(i) / kButtonsPerColumn) * width, y = double(int(i) % kButtonsPerColumn) + 1;
      std::string field = "doc_button_category_" + ids[i];
      f += button(x, y, width, 1, field, def.name);
      if (def.description) f += tooltip(field, *def.description);
    }
    f += "checkbox[0,10;doc_setting_notify_on_reveal;" + esc(checkbox_label) + ";" + checkbox_state + "]";
    return f;
  }
  std::string rows;
  // Rows count from 1, so 0 can stand for no selection; the index is then left out of the element.
  int selected = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) rows += ",";
    rows += esc(data.categories.at(ids[i]).def.name);
    if (p && p->category == ids[i]) selected = int(i) + 1;
  }
  f += "textlist[0,1;" + num(G.WIDTH - 0.2) + "," + num(G.HEIGHT - 2) + ";doc_mainlist;" + rows;
  f += selected ? ";" + std::to_string(selected) + "]" : "]";
  f += button(0, 9.5, 3, 1, "doc_button_goto_category", S("Show category"));
  f += "checkbox[3.5,9.5;doc_setting_notify_on_reveal;" + esc(checkbox_label) + ";" + checkbox_state + "]";
  return f;
}

std::string Doc::entry_title(const DocEntryDef& def, const std::string& entry_id) const {
  if (def.name && !def.name->empty()) return *def.name;
  return S("Nameless entry (@1)", entry_id);
}

std::string Doc::generate_entry_list(const std::string& category_id, const std::string& player) {
  DocPlayer* p = this->player(player);
  if (!p) return "";
  // The cached text does not record its category, so code that changes p->category must also set
  // the update flag, as show_category and show_entry do. An empty list never counts as fresh and
  // is rebuilt on each call.
  bool fresh = p->entry_textlist && !p->catsel_list.empty() && p->category == category_id &&
               !p->entry_textlist_needs_updating;
  if (fresh) return *p->entry_textlist;
  p->entry_ids.clear();
  p->catsel_list.clear();
  std::string rows;
  const DocCategory* cat = nullptr;
  if (auto it = data.categories.find(category_id); it != data.categories.end()) cat = &it->second;
  if (cat) {
    for (const auto& eid : get_sorted_entry_names(category_id)) {
      // Hidden entries take no row, so a row number indexes entry_ids and not the full sorted
      // list. With a, b, c and b hidden, c is row 2.
      if (!entry_revealed(player, category_id, eid)) continue;
      const DocEntryDef& def = cat->entries.at(eid);
      p->entry_ids.push_back(eid);
      // Taken after the push, the size is the 1-based row of this entry.
      p->catsel_list[eid] = int(p->entry_ids.size());
      bool viewed = entry_viewed(player, category_id, eid);
      bool named = def.name && !def.name->empty();
      // Named entries are white once viewed and cyan before; nameless ones use a paler red once
      // viewed and full red before.
      const char* color = named ? (viewed ? "#FFFFFF" : "#00FFFF") : (viewed ? "#FF4444" : "#FF0000");
      if (p->entry_ids.size() > 1) rows += ",";
      // The colour goes in front of the escaped title because the list reads it as a prefix of the
      // row.
      rows += color + esc(entry_title(def, eid));
    }
  }
  // A reveal since the selection was made may have moved the current
  // entry's row: the selection follows the entry, not the row number.
  if (p->entry) {
    auto row = p->catsel_list.find(*p->entry);
    // An entry that is no longer listed loses its selection instead of leaving the mark on another
    // row.
    p->catsel = row == p->catsel_list.end() ? std::nullopt : std::optional<int>(row->second);
  }
  std::string f = "textlist[0,1;" + num(G.WIDTH - 0.2) + "," + num(G.HEIGHT - 2) + ";doc_catlist;" + rows;
  f += p->catsel ? ";" + std::to_string(*p->catsel) + "]" : "]";
  // The cached text includes the selected row as it stood at this build.
  p->entry_textlist = f;
  p->entry_textlist_needs_updating = false;
  return f;
}

std::string Doc::formspec_category(const std::optional<std::string>& category_id, const std::string& player) {
  auto it = category_id ? data.categories.find(*category_id) : data.categories.end();
  // An unset id and an unknown one both end up as end(), so one test covers them.
  if (it == data.categories.end()) return no_category_page();
  const DocCategory& cat = it->second;
  std::string f = label(0, 0, S("Help > @1", cat.def.name));
  if (cat.entry_count == 0) return f + label(0, 0.5, S("This category is empty.")) + go_to_main_button();
  int revealed = get_revealed_count(player, *category_id).value_or(0);
  // A player without help state also counts as having nothing revealed and gets this page instead
  // of an empty list.
  if (revealed == 0)
    return f +
           label(0, 0.5,
                 S("Currently all entries in this category are hidden from you.") + "\n" +
                     S("Unlock new entries by progressing in the game.")) +
           go_to_main_button();
  f += label(0, 0.5, S("This category has the following entries:"));
  f += generate_entry_list(*category_id, player);
  f += button(0, 9.5, 3, 1, "doc_button_goto_entry", S("Show entry"));
  int viewed = get_viewed_count(player, *category_id).value_or(0);
  std::string counts = S("Number of entries: @1", std::to_string(cat.entry_count));
  // With 10 entries, 7 revealed and 4 viewed, this shows 3 new and 3 hidden. "All entries read"
  // needs all 10 viewed; with 7 viewed and 7 revealed the page says 0 new and 3 hidden.
  if (viewed < cat.entry_count) {
    counts += "\n" + colorize_form_text("#00FFFF", S("New entries: @1", std::to_string(revealed - viewed)));
    int hidden = cat.entry_count - revealed;
    if (hidden > 0) counts += "\n" + colorize_form_text("#999999", S("Hidden entries: @1", std::to_string(hidden)));
  } else {
    counts += "\n" + S("All entries read.");
  }
  return f + label(G.WIDTH - 4, G.HEIGHT - 1.5, counts);
}

// The ids are ignored: the button fields have fixed names, so a press tells only the direction and
// the target must come from the player's stored selection.
std::string Doc::formspec_entry_navigation(const std::string&, const std::string&) const {
  return button(G.WIDTH - 2, G.HEIGHT - 0.5, 1, 1, "doc_button_goto_prev", "<") +
         button(G.WIDTH - 1, G.HEIGHT - 0.5, 1, 1, "doc_button_goto_next", ">") +
         tooltip("doc_button_goto_prev", S("Show previous entry")) +
         tooltip("doc_button_goto_next", S("Show next entry"));
}

std::string Doc::formspec_entry(const std::optional<std::string>& category_id,
                                const std::optional<std::string>& entry_id, const std::string& player) {
  auto it = category_id ? data.categories.find(*category_id) : data.categories.end();
  if (it == data.categories.end()) return no_category_page();
  const DocCategory& cat = it->second;
  auto found = entry_id ? get_entry(*category_id, *entry_id) : std::nullopt;
  if (!found) {
    std::string f = label(0, 0, S("Help > @1 > (No Entry)", cat.def.name));
    if (cat.entry_count > 0)
      return f + label(0, 0.5, S("You haven't chosen an entry yet. Please choose one in the entry list first.")) +
             button(0, 1.5, 3, 1, "doc_button_goto_category", S("Go to entry list"));
    return f + label(0, 0.5, S("This category does not have any entries.")) + go_to_main_button();
  }
  // An alias can lead to an entry in another category, so the definition is looked up again by the
  // found id; title, page builder and navigation then all belong to the base entry.
  const DocCategoryDef& def = data.categories.at(found->category_id).def;
  std::string f = label(0, 0, S("Help > @1 > @2", def.name, entry_title(*found->def, found->entry_id)));
  // The builder's result is inserted unescaped, so it must be valid form text. Without a builder
  // the page has just its title and navigation.
  if (def.build_formspec) f += def.build_formspec(found->def->data, player);
  return f + formspec_entry_navigation(found->category_id, found->entry_id);
}

std::string Doc::formspec_error_no_categories() const {
  std::string text = colorize_form_text("#FF0000", S("Error: No help available.")) + "\n\n" +
                     S("No categories have been registered, but they are required to provide help.") + "\n" +
                     S("The help framework brings no help content of its own; it needs further modules that "
                       "add help content. Please enable such modules for this world and try again.") +
                     "\n\n" + S("Recommended help content modules: doc_items.");
  return error_form(text);
}

std::string Doc::formspec_error_hidden(const std::string&, const std::string&) const {
  std::string text = colorize_form_text("#FF0000", S("Error: Access denied.")) + "\n\n" +
                     S("Access to the requested entry has been denied; this entry is secret. You may unlock "
                       "access by progressing in the game. Figure out on your own how to unlock this entry.");
  return error_form(text);
}

// ---- showing

void Doc::show_form(const std::string& player, const std::string& formname, const std::string& formspec) {
  if (host.show_form) host.show_form(player, formname, formspec);
}

void Doc::show_doc(const std::string& player) {
  // Tested before the player's state, so this error form reaches even a player who has none.
  if (data.categories.empty()) return show_form(player, "doc:error_no_categories", formspec_error_no_categories());
  if (!this->player(player)) return;
  show_form(player, "doc:main", formspec_core(1) + formspec_main(player));
}

void Doc::show_category(const std::string& player, const std::string& category_id) {
  if (data.categories.empty()) return show_form(player, "doc:error_no_categories", formspec_error_no_categories());
  DocPlayer* p = this->player(player);
  if (!p || !data.categories.count(category_id)) return;
  // Entry and row belong to the category being left, so both are cleared. The update flag must be
  // set before formspec_category runs, since that reuses a list it takes for fresh.
  p->catsel.reset();
  p->entry.reset();
  p->category = category_id;
  p->entry_textlist_needs_updating = true;
  show_form(player, "doc:category", formspec_core(2) + formspec_category(category_id, player));
}

void Doc::show_entry(const std::string& player, const std::string& category_id, const std::string& entry_id,
                     bool ignore_hidden) {
  if (data.categories.empty()) return show_form(player, "doc:error_no_categories", formspec_error_no_categories());
  DocPlayer* p = this->player(player);
  auto found = get_entry(category_id, entry_id);
  if (!p || !found) return;
  // Returning here leaves the previous selection and viewed marks untouched. Callers that pass
  // ignore_hidden skip the check.
  if (!ignore_hidden && !entry_revealed(player, category_id, entry_id))
    return show_form(player, "doc:error_hidden", formspec_error_hidden(category_id, entry_id));
  p->category = found->category_id;
  p->entry = found->entry_id;
  // Marked before the list is rebuilt, so that the entry's row already gets its viewed colour.
  mark_entry_as_viewed(player, found->category_id, found->entry_id);
  p->entry_textlist_needs_updating = true;
  // Called for its effect on entry_ids and catsel_list; the returned text is not needed here.
  generate_entry_list(found->category_id, player);
  auto row = p->catsel_list.find(found->entry_id);
  if (row == p->catsel_list.end()) p->catsel.reset();
  else p->catsel = row->second;
  // Every opened entry starts at its first image; this must precede formspec_entry, whose gallery
  // reads galidx.
  p->galidx = 1;
  show_form(player, "doc:entry", formspec_core(3) + formspec_entry(found->category_id, found->entry_id, player));
}

// ---- widgets

std::string DocWidgets::text(std::string_view text, std::optional<double> x, std::optional<double> y,
                             std::optional<double> width, std::optional<double> height) const {
  double X = x.value_or(G.ENTRY_START_X), Y = y.value_or(G.ENTRY_START_Y);
  double W = width.value_or(G.ENTRY_WIDTH), H = height.value_or(G.ENTRY_HEIGHT);
  // The box comes first so that the text is drawn over it.
  return "box[" + num(X - 0.175) + "," + num(Y) + ";" + num(W) + "," + num(H) + ";#000000]" +
         readonly_textarea(X + 0.35, Y, W, H + 1, text);
}

std::optional<DocGallery> DocWidgets::gallery(const std::vector<DocImage>& images, const std::string& player,
                                              std::optional<double> x, std::optional<double> y,
                                              std::optional<double> aspect_ratio, std::optional<double> width,
                                              std::optional<int> rows, bool align_left, bool align_top) const {
  DocPlayer* p = player.empty() ? nullptr : doc_.player(player);
  // Galleries page through per-player state, so without it there is nothing to build and callers
  // must handle the empty result.
  if (!p) return std::nullopt;
  double W = width.value_or(G.ENTRY_WIDTH);
  double X = x.value_or(align_left ? G.ENTRY_START_X : G.ENTRY_END_X);
  double Y = y.value_or(align_top ? G.ENTRY_START_Y : G.ENTRY_END_Y);
  double ratio = aspect_ratio.value_or(2.0 / 3.0);
  // At least one image per page, which also keeps the divisions by R below from dividing by zero.
  int R = std::max(1, rows.value_or(3));
  // When aligned right, x names the right edge and is turned into the left one here. The matching
  // shift for y has to wait until the image height is known.
  if (!align_left) X -= W;
  int count = int(images.size());
  p->maxgalidx = count;
  p->galrows = R;
  int first = std::max(1, p->galidx);
  DocGallery out;
  double image_w, start_x;
  if (count > R) {
    // Half a unit on each side is kept for the paging buttons: a width of 10 with R at 3 gives
    // images 3 wide, starting at X + 0.5.
    image_w = (W - 1) / R;
    start_x = X + 0.5;
  } else {
    // The width is split by R and not by the image count, so two images with R at 3 leave the last
    // third blank.
    image_w = W / R;
    start_x = X;
  }
  double image_h = image_w * ratio;
  if (!align_top) Y -= image_h;
  if (count > R) {
    bool single = R == 1;
    if (first != 1) {
      out.formspec += button(X, Y, 0.5, image_h, "doc_button_gallery_prev", "<");
      out.formspec += tooltip("doc_button_gallery_prev", single ? S("Show previous image") : S("Show previous gallery page"));
    }
    // Offered only while an image lies beyond this page. With 7 images and R at 3, first = 4 still
    // shows it (7 <= 7), first = 7 does not.
    if (first + R <= count) {
      out.formspec += button(X + W - 0.5, Y, 0.5, image_h, "doc_button_gallery_next", ">");
      out.formspec += tooltip("doc_button_gallery_next", single ? S("Show next image") : S("Show next gallery page"));
    }
  }
  // Trims a short last page: 7 images with first = 7 and R = 3 give min(7, 9) = 7, a single image.
  int last = std::min(count, first + R - 1);
  for (int i = first; i <= last; ++i) {
    const DocImage& img = images[size_t(i - 1)];
    double ix = start_x + (i - first) * image_w;
    std::string box = num(ix) + "," + num(Y) + ";" + num(image_w) + "," + num(image_h) + ";";
    out.formspec += (img.imagetype == "item" ? "item_image[" : "image[") + box + esc(img.image) + "]";
    // Numbers the image by its place in the whole gallery, not on the page.
    out.formspec += label(ix - 0.2, Y - 0.05, std::to_string(i));
  }
  out.image_height = image_h;
  return out;
}

// ---- entry builders

std::string DocEntryBuilders::text(const std::any& data, const std::string&) const {
  // The pointer form of any_cast gives null on another type instead of throwing, so mismatched
  // data yields an empty text box.
  const auto* text = std::any_cast<std::string>(&data);
  return doc_.widgets.text(text ? *text : "", G.ENTRY_START_X, G.ENTRY_START_Y, G.ENTRY_WIDTH - 0.4, G.ENTRY_HEIGHT);
}

std::string DocEntryBuilders::text_and_gallery(const std::any& data, const std::string& player) const {
  const auto* d = std::any_cast<DocTextAndGallery>(&data);
  if (!d) return text(std::any{}, player);
  std::string f;
  double height = G.ENTRY_HEIGHT;
  if (!d->images.empty()) {
    // With align_top false, y is the bottom edge, so the images grow upwards from just below the
    // entry area.
    if (auto g = doc_.widgets.gallery(d->images, player, std::nullopt, G.ENTRY_END_Y + 0.2, std::nullopt,
                                      std::nullopt, std::nullopt, true, false)) {
      f += g->formspec;
      // The text box gives up exactly the height of the images; if no gallery was built it keeps
      // the full height.
      height -= g->image_height;
    }
  }
  return f + doc_.widgets.text(d->text, G.ENTRY_START_X, G.ENTRY_START_Y, G.ENTRY_WIDTH - 0.4, height);
}

std::string DocEntryBuilders::formspec(const std::any& data, const std::string&) const {
  const auto* text = std::any_cast<std::string>(&data);
  // The string goes into the page as it is, so the entry's data must already be escaped form text.
  return text ? *text : "";
}

} // namespace vk
