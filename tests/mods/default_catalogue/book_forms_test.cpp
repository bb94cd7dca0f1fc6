/*
 * Drives the book form as a player would: on_use of the wielded book shows the form, and submitted
 * fields go through Forms and change the wielded stack. The tests read the outcome from the
 * wielded item, the main list or the text of the shown form. Both players share one world, so a
 * book written by ann can be put into bob's hand to check what a reader may do. Title, text, owner
 * and current page are kept in the metadata of the item.
 */
#include <gtest/gtest.h>

#include "engine/core/string_warnings.h"
#include "engine/players/forms.h"
#include "engine/players/player_manager.h"
#include "world_fixture.h"

using namespace vk;

namespace {

class BookForms : public ::testing::Test {
protected:
  // Uses the wielded book and submits the form's fields.
  void use(Player& p) {
    // The callback gets this local copy, so the stack it returns has to be put back into the hand
    // for a change, such as converted old data, to last.
    ItemStack held = p.wielded_item();
    auto out = w.def(held.name()).on_use(held, &p, PointedThing::nothing());
    ASSERT_TRUE(out);
    p.set_wielded_item(*out);
  }
  // Submits fields of the book form, which the player has open (opened from
  // whatever item the player held when it was shown).
  void submit(Player& p, const FormFields& fields) {
    Forms& forms = w.c.ts.engine().forms;
    // A book form that is still open is left alone. Otherwise a stub is shown first, so a test can
    // submit without calling use and the fields still meet an open form.
    if (!p.shown_form().open || p.shown_form().formname != "default:book")
      forms.show_formspec(p.player_name(), "default:book", "size[8,8.5]");
    ASSERT_TRUE(forms.receive_fields(p, "default:book", fields).accepted);
  }
  void wield(Player& p, ItemStack stack) { p.set_wielded_item(std::move(stack)); }
  std::string form_of(Player& p) { return p.shown_form().formspec; }
  const InventoryList& main(Player& p) { return *p.inventory().list("main"); }

  test::CatalogueWorld w;
  PlayerPtr ann = w.c.ts.engine().players.join("ann");
  PlayerPtr bob = w.c.ts.engine().players.join("bob");
};

} // namespace

TEST_F(BookForms, SavingABlankBookFromAStack) {
  wield(*ann, ItemStack("default:book", 3));
  use(*ann);
  EXPECT_EQ(ann->shown_form().formname, "default:book");
  EXPECT_NE(form_of(*ann).find("field[0.5,1;7.5,0;title;Title:;]"), std::string::npos);
  submit(*ann, {{"save", ""}, {"title", "Diary"}, {"text", "day one\r\nday two"}});
  // One book of the three became the written one, which had to go to another slot since the hand
  // still holds the other two.
  EXPECT_EQ(ann->wielded_item().to_string(), "default:book 2");
  ItemStack written;
  for (const auto& s : main(*ann).stacks())
    if (s.name() == "default:book_written") written = s;
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.get_meta("title"), "Diary");
  EXPECT_EQ(written.get_meta("text"), "day one\nday two");
  EXPECT_EQ(written.get_meta("owner"), "ann");
  EXPECT_EQ(written.get_meta("description"), "\"Diary\" by ann");
  EXPECT_EQ(written.get_meta("page"), "1");
  EXPECT_EQ(written.get_meta("page_max"), "1");
}

TEST_F(BookForms, ASingleBookBecomesTheWrittenBookAndAFullListDropsIt) {
  wield(*ann, ItemStack("default:book"));
  submit(*ann, {{"save", ""}, {"title", std::string(100, 't')}, {"text", "x"}});
  EXPECT_EQ(ann->wielded_item().name(), "default:book_written");
  EXPECT_EQ(ann->wielded_item().get_meta("title").size(), 80u);
  // The text is cut to 10000 bytes before its CR LF pairs become LF.
  std::string crlf;
  for (int i = 0; i < 5001; ++i) crlf += "\r\n";
  // Ann owns the book she just wrote, so saving again overwrites it in place. 5001 pairs are 10002
  // bytes; the cut at 10000 leaves 5000 pairs and so 5000 line feeds.
  submit(*ann, {{"save", ""}, {"title", "T"}, {"text", crlf}});
  EXPECT_EQ(ann->wielded_item().get_meta("text"), std::string(5000, '\n'));

  std::vector<ItemStack> dropped;
  w.world.set_item_dropper([&](const Vec3d&, const ItemStack& s) { dropped.push_back(s); });
  InventoryList& list = *bob->inventory().list("main");
  for (int i = 0; i < list.size(); ++i) list.set(i, ItemStack("default:stone", 64));
  // This replaces one of the full slots. Saving takes one book and leaves one, so no slot becomes
  // free for the written book and it reaches the dropper.
  wield(*bob, ItemStack("default:book", 2));
  submit(*bob, {{"save", ""}, {"title", "T"}, {"text", "x"}});
  EXPECT_EQ(bob->wielded_item().to_string(), "default:book");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].name(), "default:book_written");
}

TEST_F(BookForms, EmptyFieldsAndForeignItemsChangeNothing) {
  wield(*ann, ItemStack("default:book"));
  // A save needs both a title and a text; each of these two submits leaves one of them empty.
  submit(*ann, {{"save", ""}, {"title", ""}, {"text", "x"}});
  submit(*ann, {{"save", ""}, {"title", "T"}, {"text", ""}});
  EXPECT_EQ(ann->wielded_item().to_string(), "default:book");
  // Only a book takes the text: a wielded diamond stays a diamond.
  wield(*ann, ItemStack("default:diamond", 2));
  submit(*ann, {{"save", ""}, {"title", "T"}, {"text", "x"}});
  EXPECT_EQ(ann->wielded_item().to_string(), "default:diamond 2");
  wield(*ann, ItemStack());
  submit(*ann, {{"save", ""}, {"title", "T"}, {"text", "x"}});
  EXPECT_TRUE(ann->wielded_item().empty());
  for (const auto& s : main(*ann).stacks()) EXPECT_NE(s.name(), "default:book_written");
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
TEST_F(BookForms, OthersReadPageByPageAndCannotSave) {
  std::string text;
  // Fifteen lines, one more than the 14 a page holds, so the text takes two pages; the last line
  // has no line break of its own.
  for (int i = 1; i <= 15; ++i) text += "l" + std::to_string(i) + (i < 15 ? "\n" : "");
  wield(*ann, ItemStack("default:book"));
  submit(*ann, {{"save", ""}, {"title", "Two [pages]"}, {"text", text}});
  const ItemStack book = ann->wielded_item();
  EXPECT_EQ(book.get_meta("page_max"), "2");
  // The writer always gets the editor with the whole text.
  use(*ann);
  EXPECT_NE(form_of(*ann).find("textarea[0.5,1.5;7.5,7;text;Contents:;l1\nl2"), std::string::npos);

  wield(*bob, book);
  use(*bob);
  const std::string reader = form_of(*bob);
  EXPECT_NE(reader.find("label[0.5,0.5;by ann]"), std::string::npos);
  EXPECT_NE(reader.find("#FFFF00,Two \\[pages\\]]"), std::string::npos); // the title is escaped
  EXPECT_NE(reader.find("Page 1 of 2"), std::string::npos);
  EXPECT_EQ(reader.find("l15"), std::string::npos);
  submit(*bob, {{"book_next", ""}});
  EXPECT_NE(form_of(*bob).find("Page 2 of 2"), std::string::npos);
  EXPECT_NE(form_of(*bob).find("l15\n"), std::string::npos);
  // Turning wraps round: next on page 2 of 2 goes to page 1, and previous from there goes to page
  // 2.
  submit(*bob, {{"book_next", ""}});
  EXPECT_EQ(bob->wielded_item().get_meta("page"), "1");
  submit(*bob, {{"book_prev", ""}});
  EXPECT_EQ(bob->wielded_item().get_meta("page"), "2");

  submit(*bob, {{"save", ""}, {"title", "Mine now"}, {"text", "y"}});
  EXPECT_EQ(bob->wielded_item().get_meta("owner"), "ann");
  EXPECT_EQ(bob->wielded_item().get_meta("title"), "Two [pages]");
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST_F(BookForms, OlderBooksAreConvertedWhenUsed) {
  ItemStack old("default:book_written");
  old.set_legacy_data(R"({"title":"Old","text":"a\nb","owner":"ann","page":1,"page_max":1,"scale":1.5})");
  wield(*bob, old);
  use(*bob);
  const ItemStack now = bob->wielded_item();
  EXPECT_EQ(now.legacy_data(), "");
  EXPECT_EQ(now.get_meta("title"), "Old");
  EXPECT_EQ(now.get_meta("page"), "1");
  EXPECT_EQ(now.get_meta("scale"), "1.5"); // no field of the old data is lost
  EXPECT_NE(form_of(*bob).find("by ann"), std::string::npos);
  // Nobody else writes over an old book that was never opened since.
  wield(*bob, old);
  // This copy still has its legacy data and no owner in its metadata, so ann's ownership can only
  // be known from the old data.
  submit(*bob, {{"save", ""}, {"title", "Mine now"}, {"text", "y"}});
  EXPECT_EQ(bob->wielded_item().legacy_data(), old.legacy_data());
  EXPECT_EQ(bob->wielded_item().get_meta("owner"), "");
  wield(*ann, old);
  // The owner's save also converts the book: the title is replaced, while an old field the form
  // does not know, such as scale, is carried over.
  submit(*ann, {{"save", ""}, {"title", "New"}, {"text", "c"}});
  EXPECT_EQ(ann->wielded_item().get_meta("title"), "New");
  EXPECT_EQ(ann->wielded_item().get_meta("owner"), "ann");
  EXPECT_EQ(ann->wielded_item().get_meta("scale"), "1.5");
  EXPECT_EQ(ann->wielded_item().legacy_data(), "");
  // Data that is not a table stays as it was and the book reads as blank.
  ItemStack broken("default:book_written");
  // Lua source rather than JSON, so there is nothing to convert and the stored string has to come
  // through unchanged.
  broken.set_legacy_data("return {title = os.exit()}");
  wield(*bob, broken);
  use(*bob);
  EXPECT_EQ(bob->wielded_item().legacy_data(), broken.legacy_data());
}
