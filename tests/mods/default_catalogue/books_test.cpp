/*
 * Tests the text helpers behind written books on plain strings, with no world: title shortening,
 * cutting at a byte limit, line breaks and paging. The last test goes through the crafting
 * registry to check that copying a book hands on its metadata.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "engine/craft/craft_registry.h"
#include "mods/default/books.h"

using namespace vk;
using namespace vk::base_catalogue;

TEST(BaseBooks, DescriptionShortensLongTitles) {
  const std::string t38(38, 'a'), t40(40, 'b');
  EXPECT_EQ(book_description(t38, "sam"), "\"" + t38 + "\" by sam");
  // A title of 38 bytes stays whole; of 40 bytes the first 35 are kept and three dots added, which
  // makes 38 again.
  EXPECT_EQ(book_description(t40, "sam"), "\"" + std::string(35, 'b') + "...\" by sam");
  // A cut never splits a character: "é" is two bytes, the 35th byte would fall inside one.
  std::string accented = std::string(34, 'x') + "\xC3\xA9" + std::string(10, 'y');
  EXPECT_EQ(book_description(accented, "o"), "\"" + std::string(34, 'x') + "...\" by o");
}

TEST(BaseBooks, CuttingAndLineBreaks) {
  EXPECT_EQ(cut_utf8("abc", 80), "abc");
  EXPECT_EQ(cut_utf8(std::string(100, 't'), 80).size(), 80u);
  EXPECT_EQ(cut_utf8("ab\xE2\x82\xAC", 4), "ab");         // a three-byte character that does not fit
  EXPECT_EQ(cut_utf8("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");
  // A CR LF pair is one break and so is a lone CR, so the line feed and the pair after c give two
  // line feeds.
  EXPECT_EQ(normalise_line_breaks("a\r\nb\rc\n\r\nd"), "a\nb\nc\n\nd");
}

TEST(BaseBooks, Pages) {
  std::string fifteen;
  for (int i = 1; i <= 15; ++i) fifteen += "line" + std::to_string(i) + (i < 15 ? "\n" : "");
  EXPECT_EQ(book_page_count(fifteen), 2);
  EXPECT_EQ(book_page_count("no break"), 1);
  EXPECT_EQ(book_page_count(""), 1);
  EXPECT_EQ(book_page_count(std::string(13, '\n')), 1);
  // Breaks separate lines: 13 of them make 14 lines, a full page, and the 14th opens a fifteenth
  // line on page 2.
  EXPECT_EQ(book_page_count(std::string(14, '\n')), 2);
  EXPECT_EQ(book_page_text(fifteen, 2), "line15\n");
  const std::string first = book_page_text(fifteen, 1);
  EXPECT_EQ(first.substr(0, 6), "line1\n");
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 14);
  // A page past the end gives an empty string.
  EXPECT_EQ(book_page_text(fifteen, 3), "");
  // Empty lines count as lines.
  EXPECT_EQ(book_page_text("a\n\nb", 1), "a\n\nb\n");
}

TEST(BaseBooks, CopyKeepsTheWrittenBookAndCopiesItsData) {
  test::Catalogue c;
  ItemStack written("default:book_written");
  written.set_meta("title", "Notes");
  written.set_meta("text", "hello");
  written.set_meta("owner", "ann");
  written.set_meta("description", "\"Notes\" by ann");
  written.set_meta("page", "1");
  written.set_meta("page_max", "1");
  InventoryList list(9, 3);
  list.set(0, ItemStack("default:book", 3));
  list.set(4, written);
  auto taken = c.ts.api().crafts().take_craft(list, nullptr);
  EXPECT_EQ(taken.item.name(), "default:book_written");
  // The whole metadata is compared, so the copy also keeps the owner and the page.
  EXPECT_EQ(taken.item.meta(), written.meta());
  EXPECT_EQ(list.get(4), written);                 // the source stays
  EXPECT_EQ(list.get(0).to_string(), "default:book 2"); // one blank book used
}
