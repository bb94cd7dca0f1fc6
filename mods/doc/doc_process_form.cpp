// Submitted fields of the help forms. Every value comes from the client, so
// each one is parsed strictly and checked against what the player was
// shown: rows outside the visible list, unknown categories and entries the
// player may not see are ignored without any change.
#include <optional>

#include "engine/core/text.h"
#include "engine/forms/text_list_event.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"

namespace vk {

namespace {

using Fields = std::map<std::string, std::string>;

// Returns a pointer into `fields`, valid only while that map lives. A null result means the field
// was not submitted, which differs from a field submitted with an empty value.
const std::string* field(const Fields& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? nullptr : &it->second;
}

// The category id is carried in the button's name after this prefix, not in the field's value.
constexpr std::string_view kCategoryButton = "doc_button_category_";

} // namespace

// Builds page 3 from the stored category and entry. The visibility check applies only when both
// are set. With either missing the page is still drawn, and formspec_entry receives the empty
// optional.
void Doc::show_entry_page(const std::string& player, DocPlayer& state) {
  // The current entry came from a row the player could see; check again so
  // that nothing else can open a hidden page.
  if (state.category && state.entry && !entry_revealed(player, *state.category, *state.entry)) return;
  show_form(player, "doc:entry", formspec_core(3) + formspec_entry(state.category, state.entry, player));
}

// A header tab is handled first and ends the call, so other fields sent along with a tab change
// have no effect. Otherwise the form's name selects the one handler that reads the fields.
void Doc::process_form(const std::string& player, const std::string& formname, const Fields& fields) {
  DocPlayer* state = this->player(player);
  if (!state) return;
  bool ours = formname == "doc:main" || formname == "doc:category" || formname == "doc:entry";
  if (!ours) {
    // This button sits in a form that is not one of the three help forms, so it is looked for
    // before the early return and works only while that module is present.
    if (field(fields, "doc_inventory_plus") && api_.modules().present("inventory_plus")) show_doc(player);
    return;
  }
  if (const std::string* tab = field(fields, "doc_header")) {
    // The result is an optional: text that is no number compares unequal to 1, 2 and 3, and the
    // submission then ends without a change.
    auto n = parse_int(*tab);
    if (n == 1) {
      show_form(player, "doc:main", formspec_core(1) + formspec_main(player));
    } else if (n == 2) {
      show_form(player, "doc:category", formspec_core(2) + formspec_category(state->category, player));
    } else if (n == 3) {
      // The gallery position must be reset before the page is built, or the entry would open at
      // the position left by an earlier visit.
      state->galidx = 1;
      show_entry_page(player, *state);
      // show_entry_page returns without telling whether it showed anything, so the same condition
      // is tested again. A hidden entry must not be recorded as viewed.
      if (state->category && state->entry && entry_revealed(player, *state->category, *state->entry))
        mark_entry_as_viewed(player, *state->category, *state->entry);
    }
    return;
  }
  if (formname == "doc:main") process_main(player, *state, fields);
  else if (formname == "doc:category") process_category(player, *state, fields);
  else process_entry(player, *state, fields);
}

void Doc::process_main(const std::string& player, DocPlayer& state, const Fields& fields) {
  // Changing the category drops the selected row and entry, because both refer to the list of the
  // previous category.
  auto choose = [&](const std::string& id) {
    state.catsel.reset();
    state.entry.reset();
    state.category = id;
    state.entry_textlist_needs_updating = true;
  };
  // The map is walked in name order and the first button naming a known category wins. For example
  // "doc_button_category_abc" yields the id "abc"; an unknown id is skipped and the search goes
  // on.
  for (const auto& [name, value] : fields) {
    if (!starts_with(name, kCategoryButton)) continue;
    std::string id = name.substr(kCategoryButton.size());
    if (!data.categories.count(id)) continue;
    choose(id);
    show_form(player, "doc:category", formspec_core(2) + formspec_category(id, player));
    break;
  }
  if (const std::string* list = field(fields, "doc_mainlist")) {
    auto event = parse_text_list_event(*list);
    auto ids = shown_category_ids();
    if (event && event->row <= int(ids.size())) {
      // Rows count from 1, so row 1 is ids[0]. A single click only stores the choice, while a
      // double click opens the category page as well.
      const std::string& id = ids[size_t(event->row - 1)];
      choose(id);
      if (event->double_click) show_form(player, "doc:category", formspec_core(2) + formspec_category(id, player));
    }
  }
  // The category stays as chosen earlier; only the row and entry selected inside it are cleared.
  if (field(fields, "doc_button_goto_category")) {
    state.catsel.reset();
    state.entry.reset();
    state.entry_textlist_needs_updating = true;
    show_form(player, "doc:category", formspec_core(2) + formspec_category(state.category, player));
  }
  if (const std::string* notify = field(fields, "doc_setting_notify_on_reveal"))
    state.stored_data.notify_on_reveal = *notify == "true";
}

void Doc::process_category(const std::string& player, DocPlayer& state, const Fields& fields) {
  // Rows refer to the list as it was last built, which is the list the
  // player was shown: a reveal since then must not shift what a click on a
  // row opens. A row must still be a visible entry of the current category.
  auto row_entry = [&](int row) -> std::optional<std::string> {
    if (!state.category || row < 1 || row > int(state.entry_ids.size())) return std::nullopt;
    const std::string& id = state.entry_ids[size_t(row - 1)];
    auto cat = data.categories.find(*state.category);
    if (cat == data.categories.end() || !cat->second.entries.count(id) ||
        !entry_revealed(player, *state.category, id))
      return std::nullopt;
    return id;
  };
  // Without a selected row, or when that row is no longer visible, the entry page opens with no
  // entry and nothing is marked as viewed.
  if (field(fields, "doc_button_goto_entry") && state.category) {
    std::optional<std::string> entry = state.catsel ? row_entry(*state.catsel) : std::nullopt;
    state.galidx = 1;
    show_form(player, "doc:entry", formspec_core(3) + formspec_entry(state.category, entry, player));
    if (entry) mark_entry_as_viewed(player, *state.category, *entry);
  }
  if (field(fields, "doc_button_goto_main")) show_form(player, "doc:main", formspec_core(1) + formspec_main(player));
  if (const std::string* list = field(fields, "doc_catlist")) {
    auto event = parse_text_list_event(*list);
    // A set entry implies that both the event and the category are set, and the dereferences below
    // depend on that.
    auto entry = event && state.category ? row_entry(event->row) : std::nullopt;
    if (!entry) return;
    if (!event->double_click) {
      // The stored row is also the starting point from which the next and previous buttons of the
      // entry page step.
      state.catsel = event->row;
      state.entry = entry;
      state.entry_textlist_needs_updating = true;
    } else {
      mark_entry_as_viewed(player, *state.category, *entry);
      state.entry_textlist_needs_updating = true;
      state.galidx = 1;
      show_form(player, "doc:entry", formspec_core(3) + formspec_entry(state.category, entry, player));
    }
  }
}

// The buttons form one else-if chain, so one submission triggers at most one action, with the
// navigation to other pages ahead of the gallery.
void Doc::process_entry(const std::string& player, DocPlayer& state, const Fields& fields) {
  if (field(fields, "doc_button_goto_main")) {
    show_form(player, "doc:main", formspec_core(1) + formspec_main(player));
  } else if (field(fields, "doc_button_goto_category")) {
    show_form(player, "doc:category", formspec_core(2) + formspec_category(state.category, player));
  } else if (field(fields, "doc_button_goto_next") || field(fields, "doc_button_goto_prev")) {
    if (!state.catsel || !state.category) return;
    int step = field(fields, "doc_button_goto_next") ? 1 : -1;
    int row = *state.catsel + step;
    // Stepping stops at both ends instead of wrapping round: in a list of 5, "next" on row 5 gives
    // 6 and returns with the state untouched.
    if (state.entry_ids.size() <= 1 || row < 1 || row > int(state.entry_ids.size())) return;
    // Copied rather than referenced, so the id stays valid whatever the calls below do to
    // entry_ids.
    const std::string entry = state.entry_ids[size_t(row - 1)];
    mark_entry_as_viewed(player, *state.category, entry);
    state.catsel = row;
    state.entry = entry;
    state.entry_textlist_needs_updating = true;
    state.galidx = 1;
    show_entry_page(player, state);
  } else if (field(fields, "doc_button_gallery_prev")) {
    // galidx counts from 1 and moves by galrows. With 3 rows, 4 goes back to 1, but 1 would become
    // -2 and therefore stays.
    if (state.galidx - state.galrows > 0) state.galidx -= state.galrows;
    show_entry_page(player, state);
  } else if (field(fields, "doc_button_gallery_next")) {
    // With 3 rows and a maxgalidx of 7 the position runs 1, 4, 7 and stops there, since 10 exceeds
    // the maximum. The page is redrawn either way.
    if (state.galidx + state.galrows <= state.maxgalidx) state.galidx += state.galrows;
    show_entry_page(player, state);
  }
}

} // namespace vk
