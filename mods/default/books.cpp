/*
 * Registers the blank and the written book and serves both through one form. Using either item
 * shows an editor or a reader, and the player's answer comes to book_fields, which works on the
 * stack held at that moment and puts the result back in the hand. Title, text, owner and page
 * numbers live in the stack's metadata as strings, so copying the metadata at the craft grid
 * copies the whole book. Books in the older data form are converted before their fields are shown
 * or their owner is checked on saving.
 */
#include "mods/default/books.h"

#include <algorithm>
#include <vector>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "engine/craft/craft_registry.h"
#include "engine/forms/escape.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/server/api.h"

namespace vk::base_catalogue {

namespace {

// Two limits, because 35 bytes and "..." make 38: cutting a title of 36 bytes would lengthen it.
constexpr size_t kShortTitle = 35, kShortTitleLimit = 38;

// The views point into `text`, which must outlive them. An empty text gives one empty line and
// "a\n" gives two lines, in step with the count of breaks plus one in book_page_count.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

const char* const kBookForm = "default:book";

// The cast is unchecked and relies on is_player() being true for Player objects alone.
Player* as_player(ObjectRef* o) { return o && o->is_player() ? static_cast<Player*>(o) : nullptr; }

// A missing or unreadable number reads as 0, which turn_page and book_page_text both allow for.
int meta_int(const ItemStack& stack, const std::string& key) {
  return int(parse_int(stack.get_meta(key)).value_or(0));
}

// Books of older versions keep their fields as a serialized table in the
// older data text; they become ordinary metadata. Unreadable data stays as it is.
void convert_old_book(ItemStack& stack) {
  if (stack.legacy_data().empty()) return;
  const auto table = deserialize_table(stack.legacy_data());
  if (!table || !table->is_object()) return;
  // Cleared only once the table has been read, so a failed read loses nothing and a good one does
  // not mix with earlier metadata.
  stack.meta().clear();
  for (const auto& [key, value] : table->items()) {
    // Values of other kinds, such as booleans and nested tables, match no branch and are dropped.
    if (value.is_string())
      stack.set_meta(key, value.get<std::string>());
    else if (value.is_number_integer())
      stack.set_meta(key, std::to_string(value.get<int64_t>()));
    else if (value.is_number())
      stack.set_meta(key, format_real(value.get<double>()));
  }
  // With the old text gone, a later call returns at once instead of overwriting newer metadata
  // with the old fields.
  stack.set_legacy_data("");
}

// The names title, text and save are the keys book_fields looks for. Both values are escaped
// because a bare bracket or semicolon in them would end the form element early.
std::string editor_form(const std::string& title, const std::string& text) {
  return "size[8,8.5]field[0.5,1;7.5,0;title;Title:;" + escape_form_text(title) +
         "]textarea[0.5,1.5;7.5,7;text;Contents:;" + escape_form_text(text) +
         "]button_exit[2.5,7.5;3,1;save;Save]";
}

// The paging buttons are plain ones that leave the form open for show_book to replace with the new
// page, whereas the editor's Save closes its form.
std::string reader_form(const std::string& owner, const std::string& title, const std::string& shown, int page,
                        int page_max) {
  return "size[8,8.5]label[0.5,0.5;by " + escape_form_text(owner) +
         "]tablecolumns[color;text]tableoptions[background=#00000000;highlight=#00000000;border=false]"
         "table[0.4,0;7,0.5;title;#FFFF00," +
         escape_form_text(title) + "]textarea[0.5,1.5;7.5,7;;" + escape_form_text(shown) +
         ";]button[2.4,7.6;0.8,0.8;book_prev;<]label[3.2,7.7;Page " + std::to_string(page) + " of " +
         std::to_string(page_max) + "]button[4.9,7.6;0.8,0.8;book_next;>]";
}

// Shows the editor to the book's writer (or anybody, for a blank book) and
// the reader at the stored page to everyone else.
void show_book(Api& api, ItemStack& stack, const Player& user) {
  // Must come first: until then an older book has its owner and text outside the metadata. The
  // caller's stack is changed too, so it can be stored converted.
  convert_old_book(stack);
  // Starting with the user as owner makes a book without one pass the comparison below and open in
  // the editor.
  std::string title, text, owner = user.player_name(), shown;
  int page = 1, page_max = 1;
  if (!stack.get_meta("owner").empty()) {
    title = stack.get_meta("title");
    text = stack.get_meta("text");
    owner = stack.get_meta("owner");
    if (!stack.get_meta("page").empty()) {
      page = meta_int(stack, "page");
      page_max = meta_int(stack, "page_max");
      shown = book_page_text(text, page);
    }
  }
  // `shown` is empty when there is no page data or the stored page lies past the end; the reader
  // then gets the whole text.
  const std::string form = owner == user.player_name()
                               ? editor_form(title, text)
                               : reader_form(owner, title, shown.empty() ? text : shown, page, page_max);
  api.forms().show_formspec(user.player_name(), kBookForm, form);
}

void write_book(ItemStack& book, const Player& player, const std::string& title_field, const std::string& text_field) {
  const std::string title = cut_utf8(title_field, kBookTitleMax);
  // Cut first, then normalise: a CR LF pair counts as two bytes of the allowance.
  const std::string text = normalise_line_breaks(cut_utf8(text_field, kBookTextMax));
  book.set_meta("title", title);
  book.set_meta("owner", player.player_name());
  book.set_meta("description", book_description(title, player.player_name()));
  book.set_meta("text", text);
  // Back to the first page, as the old page number may exceed the new page count.
  book.set_meta("page", "1");
  book.set_meta("page_max", std::to_string(book_page_count(text)));
}

// Saving: only a blank book, or a written book of this player, takes the text.
void save_book(Api& api, Player& player, ItemStack& stack, const FormFields& fields) {
  // at() throws on a missing key; book_fields has checked that both are present.
  const std::string& title = fields.at("title");
  const std::string& text = fields.at("text");
  if (title.empty() || text.empty()) return;
  if (stack.name() == "default:book_written") {
    // A book still in the older data form keeps its owner there: read it
    // from the converted book, so that nobody writes over a foreign old book.
    ItemStack current = stack;
    convert_old_book(current);
    const std::string owner = current.get_meta("owner");
    // Only the copy has been converted here, so a refused save leaves the stack as it was.
    if (!owner.empty() && owner != player.player_name()) return;
    stack = std::move(current);
    write_book(stack, player, title, text);
    return;
  }
  if (stack.name() != "default:book") return;
  if (stack.count() == 1) {
    stack.set_name("default:book_written");
    write_book(stack, player, title, text);
    return;
  }
  // From a stack of 5, 4 blank books stay in `stack` for the hand and one written book is handed
  // out separately.
  stack.take(1);
  ItemStack book("default:book_written");
  write_book(book, player, title, text);
  // Starts as the whole book, so that a player without a main list finds it dropped at their
  // position.
  ItemStack left = book;
  if (InventoryList* main = player.inventory().list("main")) left = add_item(*main, book, api.items());
  if (!left.empty()) api.world().drop_item(player.pos(), left);
}

// Paging wraps at both ends; answers false for a book without page data.
bool turn_page(ItemStack& stack, bool next) {
  if (stack.get_meta("page").empty()) return false;
  // At least 1, so a missing or zero page count still leaves a valid page. With 3 pages, next from
  // 3 gives 4 and wraps to 1; back from 1 gives 0 and wraps to 3.
  const int page_max = std::max(meta_int(stack, "page_max"), 1);
  int page = meta_int(stack, "page") + (next ? 1 : -1);
  if (page > page_max) page = 1;
  if (page < 1) page = page_max;
  stack.set_meta("page", std::to_string(page));
  return true;
}

bool book_fields(Api& api, Player& player, const std::string& formname, const FormFields& fields) {
  if (formname != kBookForm) return false;
  // The answer does not say which book the form was opened for, so the stack now in hand is taken,
  // and save_book checks its name again.
  ItemStack stack = player.wielded_item();
  if (fields.count("save") && fields.count("title") && fields.count("text")) {
    save_book(api, player, stack, fields);
  } else if (fields.count("book_next") || fields.count("book_prev")) {
    if (!turn_page(stack, fields.count("book_next") != 0)) return true;
    show_book(api, stack, player);
  }
  // Everything above changed a local copy; this stores the new text, the turned page or a
  // conversion done by show_book.
  player.set_wielded_item(stack);
  return true;
}

} // namespace

std::string cut_utf8(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // `end` is the first byte left out. Cutting "aé" (3 bytes) to 2 finds a continuation byte there,
  // steps back to 1 and keeps "a".
  size_t end = max_bytes;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string normalise_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skipping the LF of a pair keeps one break from becoming two: "a\r\nb\rc" gives "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string book_description(const std::string& title, const std::string& owner) {
  const std::string shown = title.size() > kShortTitleLimit ? cut_utf8(title, kShortTitle) + "..." : title;
  return "\"" + shown + "\" by " + owner;
}

int book_page_count(const std::string& text) {
  const auto breaks = std::count(text.begin(), text.end(), '\n');
  // Rounds up: 13 breaks are 14 lines and one page, 14 breaks are 15 lines and two pages.
  return int((breaks + 1 + kBookLinesPerPage - 1) / kBookLinesPerPage);
}

std::string book_page_text(const std::string& text, int page) {
  const auto lines = lines_of(text);
  std::string out;
  // Page 2 starts at index 14; zero and negative pages count as the first.
  const size_t first = size_t(std::max(page - 1, 0)) * kBookLinesPerPage;
  for (size_t i = first; i < lines.size() && i < first + kBookLinesPerPage; ++i) {
    out += lines[i];
    out += '\n';
  }
  return out;
}

void register_books(Api& api) {
  ItemDef book;
  book.name = "default:book";
  book.description = "Book";
  book.inventory_image = "default_book.png";
  book.groups = {{"book", 1}, {"flammable", 3}};
  // Both items share this operation. It returns the stack because show_book may have converted it,
  // and it holds `api` by reference, so `api` must outlive the registered items.
  auto use = [&api](ItemStack stack, ObjectRef* user, const PointedThing&) -> std::optional<ItemStack> {
    Player* player = as_player(user);
    if (!player) return std::nullopt;
    show_book(api, stack, *player);
    return stack;
  };
  book.on_use = use;
  api.items().register_craftitem(std::move(book));

  ItemDef written;
  written.name = "default:book_written";
  written.description = "Book With Text";
  written.inventory_image = "default_book_written.png";
  written.groups = {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}};
  // save_book rewrites a written book without looking at its count, so one stack must be one book.
  written.stack_max = 1;
  written.on_use = use;
  api.items().register_craftitem(std::move(written));
  api.forms().register_on_player_receive_fields(
      [&api](Player& player, const std::string& formname, const FormFields& fields) {
        return book_fields(api, player, formname, fields);
      });

  api.crafts().add(CraftRecipe::shapeless("default:book_written", {"default:book", "default:book_written"}));
  // Copying keeps the written book: the result takes its metadata and the
  // book goes back into its slot, so only the blank book is used up.
  api.crafts().register_on_craft([](const ItemStack& result, ObjectRef*, const std::vector<ItemStack>& old_grid,
                                    InventoryList& craft_list) -> std::optional<ItemStack> {
    if (result.name() != "default:book_written") return std::nullopt;
    int source = -1;
    // The grid from before the craft is searched, as the book has been used up in the current one.
    for (size_t i = 0; i < old_grid.size(); ++i)
      if (old_grid[i].name() == "default:book_written") source = int(i);
    if (source < 0) return std::nullopt;
    ItemStack copy = result;
    copy.meta() = old_grid[source].meta();
    // A source still in the older form passes that form on, and the copy is converted when it is
    // first opened.
    copy.set_legacy_data(old_grid[source].legacy_data());
    craft_list.set(source, old_grid[source]);
    return copy;
  });
}

} // namespace vk::base_catalogue
