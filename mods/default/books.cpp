#include "mods/default/books.h"

#include <algorithm>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"

namespace vk::base_catalogue {

namespace {

constexpr size_t kShortTitle = 35, kShortTitleLimit = 38;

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

} // namespace

std::string cut_utf8(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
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
  return int((breaks + 1 + kBookLinesPerPage - 1) / kBookLinesPerPage);
}

std::string book_page_text(const std::string& text, int page) {
  const auto lines = lines_of(text);
  std::string out;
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
  api.items().register_craftitem(std::move(book));

  ItemDef written;
  written.name = "default:book_written";
  written.description = "Book With Text";
  written.inventory_image = "default_book_written.png";
  written.groups = {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}};
  written.stack_max = 1;
  api.items().register_craftitem(std::move(written));

  api.crafts().add(CraftRecipe::shapeless("default:book_written", {"default:book", "default:book_written"}));
  // Copying keeps the written book: the result takes its metadata and the
  // book goes back into its slot, so only the blank book is used up.
  api.crafts().register_on_craft([](const ItemStack& result, ObjectRef*, const std::vector<ItemStack>& old_grid,
                                    InventoryList& craft_list) -> std::optional<ItemStack> {
    if (result.name() != "default:book_written") return std::nullopt;
    int source = -1;
    for (size_t i = 0; i < old_grid.size(); ++i)
      if (old_grid[i].name() == "default:book_written") source = int(i);
    if (source < 0) return std::nullopt;
    ItemStack copy = result;
    copy.meta() = old_grid[source].meta();
    copy.set_legacy_data(old_grid[source].legacy_data());
    craft_list.set(source, old_grid[source]);
    return copy;
  });
}

} // namespace vk::base_catalogue
