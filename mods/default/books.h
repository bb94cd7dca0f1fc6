#pragma once
// Books: a blank book that its writer turns into a written book, read page
// by page by everyone else and copied at the craft grid.
#include <cstddef>
#include <string>
#include <string_view>

namespace vk {
class Api;
}

namespace vk::base_catalogue {

constexpr size_t kBookTitleMax = 80;
constexpr size_t kBookTextMax = 10000;
constexpr int kBookLinesPerPage = 14;

// The longest prefix of at most `max_bytes` bytes that does not split a
// UTF-8 character.
std::string cut_utf8(std::string_view text, size_t max_bytes);
// CR LF, then every remaining CR, become LF.
std::string normalise_line_breaks(std::string_view text);
// The shown name of a written book: the title in double quotes (its first 35
// bytes and "..." when it is longer than 38 bytes), " by " and the owner.
std::string book_description(const std::string& title, const std::string& owner);
// Pages of 14 lines; a text without line break has one page.
int book_page_count(const std::string& text);
// The lines of page `page` (from 1), each followed by a line break.
std::string book_page_text(const std::string& text, int page);

// "default:book" and "default:book_written" with their use operation, the
// form handler and the copy recipe with its craft callback.
void register_books(Api& api);

} // namespace vk::base_catalogue
