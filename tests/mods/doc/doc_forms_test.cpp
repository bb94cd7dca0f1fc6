// The help browser's forms and the handling of submitted fields.
#include <gtest/gtest.h>

#include "engine/forms/escape.h"
#include "mods/doc/doc.h"
#include "support/doc_fake_host.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Checks the help browser through the text of its forms and the fields a client would send back. A
// fake host attached to the doc module records the shown forms, so a test feeds fields to
// process_form and then reads the last form, the player's position (category, entry, catsel,
// galidx) or the stored viewed and revealed state. Help state starts with on_join, and the rows a
// player gets depend on what is revealed to that player. Forms are compared by substring, so
// expected fragments carry the form language's backslash escapes.
bool has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// Steps one character past each hit, so overlapping matches count too: "aa" is found twice in
// "aaa". The needle also matches inside longer element names that end in it.
size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

class DocForms : public ::testing::Test {
protected:
  test::TestServer ts{{.modules = std::vector<std::string>{"doc"}}};
  // A reference into the server above, so ts has to stay declared first: members are built in
  // declaration order and destroyed in reverse.
  Doc& doc = *find_doc(ts.api());
  test::FakeDocHost host;

  void SetUp() override { host.attach(doc); }

  // Categories made here render their pages with the text builder, which receives the entry's
  // std::any; the string stored by add_entry is what shows up on the page. A test that needs
  // another builder replaces it afterwards in doc.data.
  void add_category(const std::string& id, const std::string& name, bool hidden_default = false) {
    DocCategoryDef c;
    c.name = name;
    c.description = name + " tooltip";
    c.hide_entries_by_default = hidden_default;
    c.build_formspec = [this](const std::any& data, const std::string& player) {
      return doc.entry_builders.text(data, player);
    };
    doc.add_category(id, c);
  }
  // A hidden of nullopt leaves the choice to the category's hide_entries_by_default, and a name of
  // nullopt makes a nameless entry, whose row shows its id instead.
  void add_entry(const std::string& cat, const std::string& id, std::optional<std::string> name,
                 std::optional<bool> hidden = std::nullopt) {
    DocEntryDef e;
    e.name = name;
    e.hidden = hidden;
    e.data = std::string("Page of " + id);
    doc.add_entry(cat, id, e);
  }
  // Entries "e0".."e9" named "Entry 0".., the first three hidden.
  void add_ten() {
    add_category("things", "Things");
    // With e0 to e2 hidden, the visible rows run from 1 for e3 to 7 for e9, so a row is the
    // entry's number less 2. The row numbers in the tests below rest on this.
    for (int i = 0; i < 10; ++i)
      add_entry("things", std::string("e") + std::to_string(i), std::string("Entry ") + std::to_string(i),
                i < 3 ? std::optional(true) : std::nullopt);
  }
  // Passes the fields on as if ann had sent them, whether or not the named form was ever shown,
  // which lets a test forge input.
  void submit(const std::string& form, std::map<std::string, std::string> fields) {
    doc.process_form("ann", form, fields);
  }
};

} // namespace

TEST_F(DocForms, NoCategoriesGivesTheErrorForm) {
  doc.on_join("ann");
  doc.show_doc("ann");
  ASSERT_NE(host.last_form(), nullptr);
  EXPECT_EQ(host.last_form()->name, "doc:error_no_categories");
  const std::string& f = host.last_form()->formspec;
  EXPECT_TRUE(has(f, "size[8,6]"));
  EXPECT_TRUE(has(f, colorize_form_text("#FF0000", "Error: No help available.")));
  // A bare comma separates items in the form language, so the one in this sentence must arrive
  // with a backslash before it.
  EXPECT_TRUE(has(f, "No categories have been registered\\, but they are required to provide help."));
  EXPECT_TRUE(has(f, "button_exit[3,5;2,1;okay;OK]"));
}

TEST_F(DocForms, StartFormButtonColumnsAndTheListBeyondThirtySix) {
  doc.on_join("ann");
  add_category("nodes", "Blocks");
  add_category("tools", "Tools");
  add_category("craftitems", "Misc");
  std::string f = doc.formspec_main("ann");
  EXPECT_TRUE(has(f, "button[0,1;15,1;doc_button_category_nodes;Blocks]"));
  EXPECT_TRUE(has(f, "button[0,2;15,1;doc_button_category_tools;Tools]"));
  EXPECT_TRUE(has(f, "button[0,3;15,1;doc_button_category_craftitems;Misc]"));
  EXPECT_TRUE(has(f, "tooltip[doc_button_category_nodes;Blocks tooltip]"));
  EXPECT_TRUE(has(f, "checkbox[0,10;doc_setting_notify_on_reveal;Play notification sound when new help is "
                     "available;false]"));
  // Makes ten categories. Nine buttons fill the first column, so the tenth, c6, starts the second
  // at x 7.5, and both columns share the width of 15 as 7.5 each.
  for (int i = 0; i < 7; ++i) add_category(std::string("c") + std::to_string(i), std::string("C") + std::to_string(i));
  f = doc.formspec_main("ann");
  EXPECT_EQ(count(f, "button["), 10u);
  EXPECT_TRUE(has(f, "button[0,1;7.5,1;doc_button_category_nodes;Blocks]"));
  EXPECT_TRUE(has(f, "button[7.5,1;7.5,1;doc_button_category_c6;C6]"));
  // 3 + 7 + 27 = 37 categories, one more than four columns of nine buttons can hold, so the form
  // switches from buttons to a list.
  for (int i = 7; i < 34; ++i) add_category(std::string("c") + std::to_string(i), std::string("C") + std::to_string(i));
  ASSERT_EQ(doc.get_category_count(), 37);
  f = doc.formspec_main("ann");
  EXPECT_EQ(count(f, "doc_button_category_"), 0u);
  EXPECT_TRUE(has(f, "textlist[0,1;14.8,8.5;doc_mainlist;Blocks,Tools,Misc,C0,"));
  EXPECT_TRUE(has(f, "button[0,9.5;3,1;doc_button_goto_category;Show category]"));
  EXPECT_TRUE(has(f, "checkbox[3.5,9.5;doc_setting_notify_on_reveal;"));
  // A double click on row 2 opens the category shown there, skipping ids without a category.
  submit("doc:main", {{"doc_mainlist", "DCL:2"}});
  ASSERT_NE(host.last_form(), nullptr);
  EXPECT_EQ(host.last_form()->name, "doc:category");
  EXPECT_EQ(doc.player("ann")->category, "tools");
  // Rows past the end of the list change nothing.
  host.forms.clear();
  // Row 38 is one past the 37 rows, row 0 lies below the first because rows count from 1, and
  // "two" is not a number. Each must leave both the forms and the chosen category as they were.
  submit("doc:main", {{"doc_mainlist", "DCL:38"}});
  submit("doc:main", {{"doc_mainlist", "CHG:0"}});
  submit("doc:main", {{"doc_mainlist", "DCL:two"}});
  EXPECT_TRUE(host.forms.empty());
  EXPECT_EQ(doc.player("ann")->category, "tools");
}

TEST_F(DocForms, CategoryFormCountsAndStates) {
  add_ten();
  add_category("empty", "Empty");
  add_category("secret", "Secret", true);
  add_entry("secret", "s", "S");
  doc.on_join("ann");
  doc.mark_entry_as_viewed("ann", "things", "e5");
  doc.mark_entry_as_viewed("ann", "things", "e6");
  std::string f = doc.formspec_category("things", "ann");
  EXPECT_TRUE(has(f, "label[0,0;Help > Things]"));
  // Ten entries less the three hidden leave seven visible, and two of those were viewed, which
  // leaves five new. The hidden ones are counted on their own line and not as new.
  EXPECT_TRUE(has(f, "Number of entries: 10\n" + colorize_form_text("#00FFFF", "New entries: 5") + "\n" +
                         colorize_form_text("#999999", "Hidden entries: 3")));
  // The row colour carries the state: #00FFFF for an entry not yet viewed, #FFFFFF for a viewed
  // one.
  EXPECT_TRUE(has(f, "doc_catlist;#00FFFFEntry 3,#00FFFFEntry 4,#FFFFFFEntry 5,#FFFFFFEntry 6,"));
  EXPECT_FALSE(has(f, "Entry 0")) << "hidden entries get no row";
  // Revealing comes first so that the three hidden entries can count as read as well. With nothing
  // hidden and nothing new, both count lines give way to a single sentence.
  doc.mark_all_entries_as_revealed("ann");
  for (int i = 0; i < 10; ++i) doc.mark_entry_as_viewed("ann", "things", std::string("e") + std::to_string(i));
  EXPECT_TRUE(has(doc.formspec_category("things", "ann"), "Number of entries: 10\nAll entries read."));
  EXPECT_TRUE(has(doc.formspec_category("empty", "ann"), "This category is empty."));
  // A second player is needed because the call above revealed the secret category's entry to ann
  // too; for bob it is still hidden.
  doc.on_join("bob");
  std::string hidden = doc.formspec_category("secret", "bob");
  EXPECT_TRUE(has(hidden, "Currently all entries in this category are hidden from you.\nUnlock new entries by "
                          "progressing in the game."));
  EXPECT_FALSE(has(hidden, "doc_catlist"));
  // A missing category still yields a form with a placeholder in its heading, not a failure.
  EXPECT_TRUE(has(doc.formspec_category(std::nullopt, "bob"), "Help > (No Category)"));
}

TEST_F(DocForms, NamelessEntriesAreRedUntilViewed) {
  add_category("things", "Things");
  add_entry("things", "anon", std::nullopt);
  doc.on_join("ann");
  // Without a name the row shows the id in brackets. Its colours are a pair of their own: #FF0000
  // before viewing and #FF4444 after, in place of #00FFFF and #FFFFFF.
  EXPECT_TRUE(has(doc.formspec_category("things", "ann"), "#FF0000Nameless entry (anon)"));
  doc.mark_entry_as_viewed("ann", "things", "anon");
  EXPECT_TRUE(has(doc.formspec_category("things", "ann"), "#FF4444Nameless entry (anon)"));
}

// The steps build on each other: the category, entry and row left by one submit are where the next
// one starts.
TEST_F(DocForms, NavigatingByRowsTabsAndButtons) {
  add_ten();
  doc.on_join("ann");
  submit("doc:main", {{"doc_button_category_things", "Things"}});
  ASSERT_EQ(host.last_form()->name, "doc:category");
  // "Show entry" without a selection opens the page without entry.
  submit("doc:category", {{"doc_button_goto_entry", "Show entry"}});
  EXPECT_EQ(host.last_form()->name, "doc:entry");
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > (No Entry)"));
  EXPECT_TRUE(has(host.last_form()->formspec, "button[0,1.5;3,1;doc_button_goto_category;Go to entry list]"));
  // Tab 3 without an entry marks nothing.
  submit("doc:category", {{"doc_header", "3"}});
  EXPECT_EQ(doc.get_viewed_count("ann", "things"), 0);
  // A single click only selects.
  size_t forms = host.forms.size();
  submit("doc:category", {{"doc_catlist", "CHG:2"}});
  EXPECT_EQ(host.forms.size(), forms);
  // Row 1 is e3, the first visible entry, so row 2 is e4. The selection is stored although no form
  // was shown.
  EXPECT_EQ(doc.player("ann")->entry, "e4");
  submit("doc:category", {{"doc_header", "3"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > Entry 4"));
  EXPECT_TRUE(has(host.last_form()->formspec, "Page of e4"));
  // Opening the page is what marks the entry as viewed; the single click before it did not show
  // the page.
  EXPECT_TRUE(doc.entry_viewed("ann", "things", "e4"));
  // ">" moves on; "<" on the first row does nothing.
  submit("doc:entry", {{"doc_button_goto_next", ">"}});
  EXPECT_EQ(doc.player("ann")->entry, "e5");
  EXPECT_EQ(doc.player("ann")->catsel, 3);
  EXPECT_TRUE(doc.entry_viewed("ann", "things", "e5"));
  // From row 3 two steps back lead over row 2 to row 1, where the third step below must have no
  // effect.
  submit("doc:entry", {{"doc_button_goto_prev", "<"}});
  submit("doc:entry", {{"doc_button_goto_prev", "<"}});
  EXPECT_EQ(doc.player("ann")->catsel, 1);
  forms = host.forms.size();
  submit("doc:entry", {{"doc_button_goto_prev", "<"}});
  EXPECT_EQ(host.forms.size(), forms);
  EXPECT_EQ(doc.player("ann")->entry, "e3");
  // The entry list shows the new selection.
  EXPECT_TRUE(has(doc.generate_entry_list("things", "ann"), ";1]"));
  // A double click opens the row's entry.
  submit("doc:category", {{"doc_catlist", "DCL:7"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > Entry 9"));
  // Forged: the last row is 7; the event names something the list never showed.
  forms = host.forms.size();
  // Covers rows past the end for both events, a negative and a missing number, an unknown event,
  // digits followed by other characters, and a number too large for a 32-bit int. None of them may
  // show a form or reveal an entry.
  for (const char* forged : {"DCL:8", "CHG:8", "DCL:-1", "DCL:", "XYZ:1", "DCL:1e3", "CHG:99999999999"})
    submit("doc:category", {{"doc_catlist", forged}});
  EXPECT_EQ(host.forms.size(), forms);
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 7);
  EXPECT_EQ(doc.player("ann")->entry, "e3");
}

TEST_F(DocForms, ForgedFieldsAreRefusedWithoutEffect) {
  add_ten();
  add_category("secret", "Secret", true);
  add_entry("secret", "s", "S");
  doc.on_join("ann");
  // A copy and not a reference, so that it keeps the old viewed set for the comparison at the end.
  DocStoredData before = doc.player("ann")->stored_data;
  submit("doc:main", {{"doc_button_category_nothing", "x"}});
  // The valid tabs are 1 to 3. "3x" must not pass as 3, so the whole field has to be a number.
  for (const char* tab : {"0", "4", "-1", "abc", "3x", ""}) submit("doc:main", {{"doc_header", tab}});
  EXPECT_TRUE(host.forms.empty());
  EXPECT_EQ(doc.player("ann")->category, std::nullopt);
  // A hidden entry cannot be opened: rows only cover what the player sees,
  // and the entry page checks again.
  submit("doc:main", {{"doc_button_category_secret", "x"}});
  // The category's single entry is hidden, so its list has no row 1 to open or select.
  submit("doc:category", {{"doc_catlist", "DCL:1"}});
  submit("doc:category", {{"doc_catlist", "CHG:1"}});
  DocPlayer& p = *doc.player("ann");
  p.entry = "s"; // as if the current entry were forged
  p.catsel = 1;
  // Opening the category has shown a form. Dropping it leaves only what the entry tab itself would
  // show.
  host.forms.clear();
  submit("doc:entry", {{"doc_header", "3"}});
  EXPECT_TRUE(host.forms.empty());
  EXPECT_FALSE(doc.entry_revealed("ann", "secret", "s"));
  EXPECT_EQ(p.stored_data.viewed, before.viewed);
  // The category's set may be missing or empty, and both mean that nothing was revealed. The count
  // guards at(), which throws for a missing key.
  EXPECT_EQ(p.stored_data.revealed.count("secret") ? p.stored_data.revealed.at("secret").size() : 0u, 0u);
  // Another module's form and the error forms are left alone.
  submit("doc:error_hidden", {{"okay", "OK"}, {"doc_inventory_plus", "x"}});
  EXPECT_TRUE(host.forms.empty());
  // Nobody without help state gets anything.
  doc.process_form("ghost", "doc:main", {{"doc_header", "1"}});
  EXPECT_TRUE(host.forms.empty());
}

TEST_F(DocForms, ShowEntryRefusesHiddenEntriesAndFollowsAliases) {
  add_ten();
  doc.add_entry_alias("things", "e4", "things", "e4_variant");
  doc.on_join("ann");
  doc.show_entry("ann", "things", "e0");
  EXPECT_EQ(host.last_form()->name, "doc:error_hidden");
  EXPECT_TRUE(has(host.last_form()->formspec, colorize_form_text("#FF0000", "Error: Access denied.")));
  EXPECT_FALSE(doc.entry_viewed("ann", "things", "e0"));
  doc.show_entry("ann", "things", "e4_variant");
  EXPECT_EQ(host.last_form()->name, "doc:entry");
  EXPECT_EQ(doc.player("ann")->entry, "e4");
  // The alias was resolved before the row was looked up: e4_variant has no row of its own, and e4
  // is the second visible entry.
  EXPECT_EQ(doc.player("ann")->catsel, 2);
  EXPECT_TRUE(has(host.last_form()->formspec, "tooltip[doc_button_goto_next;Show next entry]"));
  EXPECT_TRUE(has(host.last_form()->formspec, "button[13,10;1,1;doc_button_goto_prev;<]"));
}

TEST_F(DocForms, NotificationCheckboxChangesTheSettingSilently) {
  add_ten();
  doc.on_join("ann");
  submit("doc:main", {{"doc_setting_notify_on_reveal", "true"}});
  EXPECT_EQ(doc.player("ann")->stored_data.notify_on_reveal, true);
  // The setting changes without the form being shown again; the new state appears when the main
  // form is next built, as the following check does.
  EXPECT_TRUE(host.forms.empty());
  EXPECT_TRUE(has(doc.formspec_main("ann"), "available;true]"));
  // Only the value differs from the first submit: "anything" is not "true", so the setting goes
  // off.
  submit("doc:main", {{"doc_setting_notify_on_reveal", "anything"}});
  EXPECT_EQ(doc.player("ann")->stored_data.notify_on_reveal, false);
}

TEST_F(DocForms, TextIsEscapedForTheFormLanguage) {
  add_category("things", "Odd;name]");
  add_entry("things", "x", "a,b", false);
  doc.on_join("ann");
  EXPECT_TRUE(has(doc.formspec_category("things", "ann"), "Help > Odd\\;name\\]"));
  EXPECT_TRUE(has(doc.formspec_category("things", "ann"), "#00FFFFa\\,b"));
  // With x 0, y 0.5, width 10 and height 5, the box starts 0.175 left of x, while the text area
  // starts 0.35 right of it and is one unit taller, 6 instead of 5. The final bracket closes the
  // element and so stays unescaped.
  EXPECT_EQ(doc.widgets.text("x;y]", 0, 0.5, 10, 5), "box[-0.175,0.5;10,5;#000000]textarea[0.35,0.5;10,6;;;x\\;y\\]]");
}

TEST_F(DocForms, GalleryPagesThroughItsImages) {
  add_category("pics", "Pictures");
  // Replaces the text builder that add_category installed, since the data of this entry is a
  // DocTextAndGallery and not a string.
  doc.data.categories.at("pics").def.build_formspec = [this](const std::any& d, const std::string& p) {
    return doc.entry_builders.text_and_gallery(d, p);
  };
  DocTextAndGallery seven{"seven", {}};
  for (int i = 1; i <= 7; ++i) seven.images.push_back({"img" + std::to_string(i) + ".png", ""});
  DocEntryDef e;
  e.name = "Seven";
  e.data = seven;
  doc.add_entry("pics", "seven", e);
  doc.on_join("ann");
  doc.show_entry("ann", "pics", "seven");
  // Fetches the last form anew on each call, so the checks after a submit see the newly shown
  // page.
  auto shown = [&] { return host.last_form()->formspec; };
  EXPECT_TRUE(has(shown(), "img1.png") && has(shown(), "img3.png") && !has(shown(), "img4.png"));
  EXPECT_FALSE(has(shown(), "doc_button_gallery_prev"));
  EXPECT_TRUE(has(shown(), "tooltip[doc_button_gallery_next;Show next gallery page]"));
  submit("doc:entry", {{"doc_button_gallery_next", ">"}});
  EXPECT_TRUE(has(shown(), "img4.png") && has(shown(), "img6.png"));
  EXPECT_TRUE(has(shown(), "doc_button_gallery_prev") && has(shown(), "doc_button_gallery_next"));
  submit("doc:entry", {{"doc_button_gallery_next", ">"}});
  EXPECT_TRUE(has(shown(), "img7.png") && !has(shown(), "img6.png"));
  EXPECT_FALSE(has(shown(), "doc_button_gallery_next"));
  submit("doc:entry", {{"doc_button_gallery_next", ">"}});
  // galidx is the number of the first image on the page, not of the page. Three images fit, so
  // seven images give pages starting at 1, 4 and 7, and "next" on the last page stays at 7.
  EXPECT_EQ(doc.player("ann")->galidx, 7);
  submit("doc:entry", {{"doc_button_gallery_prev", "<"}});
  EXPECT_EQ(doc.player("ann")->galidx, 4);
  submit("doc:entry", {{"doc_button_gallery_prev", "<"}});
  EXPECT_EQ(doc.player("ann")->galidx, 1);

  // Exactly as many images as fit: no buttons, the images fill the width.
  auto g = doc.widgets.gallery({{"a", "item"}, {"b", ""}, {"c", ""}}, "ann");
  ASSERT_TRUE(g);
  EXPECT_FALSE(has(g->formspec, "doc_button_gallery"));
  // Three images share a width of 15, so each is 5 wide and the third starts at 10. An image of
  // type "item" becomes an item_image element.
  EXPECT_TRUE(has(g->formspec, "item_image[0,0.5;5,"));
  EXPECT_TRUE(has(g->formspec, "image[10,0.5;5,"));
  // An empty player name yields no gallery at all.
  EXPECT_FALSE(doc.widgets.gallery({{"a", ""}}, ""));
}

TEST_F(DocForms, NextEntryFollowsTheCurrentEntryWhenARevealShiftsTheRows) {
  add_ten();
  doc.on_join("ann");
  doc.show_entry("ann", "things", "e4");
  ASSERT_EQ(doc.player("ann")->catsel, 2);
  doc.mark_entry_as_revealed("ann", "things", "e0"); // sorts first: e4 is now row 3
  submit("doc:entry", {{"doc_button_goto_next", ">"}});
  // The step starts from where e4 is now, row 3, and lands on row 4, which is e5. Counting on from
  // the old catsel of 2 would reach row 3, e4 again.
  EXPECT_EQ(doc.player("ann")->entry, "e5");
  // The entry list, rebuilt when shown, selects the current entry's new row.
  submit("doc:entry", {{"doc_header", "2"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "doc_catlist;#00FFFFEntry 0,"));
  EXPECT_EQ(doc.player("ann")->catsel, 4);
  EXPECT_TRUE(has(host.last_form()->formspec, ";4]"));
  submit("doc:category", {{"doc_button_goto_entry", "Show entry"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > Entry 5"));
}

TEST_F(DocForms, ARowClickOpensTheRowAsShownEvenAfterARevealShiftsTheList) {
  add_ten();
  doc.on_join("ann");
  submit("doc:main", {{"doc_button_category_things", "Things"}}); // rows: Entry 3 .. Entry 9
  doc.mark_entry_as_revealed("ann", "things", "e0");               // would sort first
  // Row 1 of the list on ann's screen is Entry 3, while a list rebuilt now would start with Entry
  // 0. The click must be read against the rows that were shown.
  submit("doc:category", {{"doc_catlist", "DCL:1"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > Entry 3"));
  EXPECT_TRUE(doc.entry_viewed("ann", "things", "e3"));
  EXPECT_FALSE(doc.entry_viewed("ann", "things", "e0"));
  submit("doc:category", {{"doc_catlist", "CHG:2"}});
  // The list has not been shown again since, so row 2 still means e4; in a rebuilt list it would
  // be e3.
  EXPECT_EQ(doc.player("ann")->entry, "e4");
  submit("doc:category", {{"doc_button_goto_entry", "Show entry"}});
  EXPECT_TRUE(has(host.last_form()->formspec, "Help > Things > Entry 4"));
}
