// Categories, entries, aliases, sorting, and the per-player viewed and
// revealed state of the help framework.
#include <gtest/gtest.h>

#include "mods/doc/doc.h"
#include "support/doc_fake_host.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Checks the data behind the help browser: how categories and entries are stored and sorted, how
// aliases resolve, and what counts as viewed or revealed for a player. Tests fill doc directly,
// call on_join to create or rebuild a player's state, and read back counts, definitions and logged
// warnings. The order matters, because entries added after a join enter that player's counts only
// with the next on_join. A fake host records sounds and forms, and the server supplies the log and
// the clock.
DocEntryDef entry(const std::string& name, std::optional<bool> hidden = std::nullopt) {
  DocEntryDef e;
  e.name = name;
  e.hidden = hidden;
  e.data = std::string("text of " + name);
  return e;
}

// Sets no page builder, as these tests never render an entry, and leaves the sorting at its
// default.
DocCategoryDef category(const std::string& name, bool hide_by_default = false) {
  DocCategoryDef c;
  c.name = name;
  c.hide_entries_by_default = hide_by_default;
  return c;
}

class DocState : public ::testing::Test {
protected:
  test::TestServer ts{{.modules = std::vector<std::string>{"doc"}}};
  // Refers into ts, which therefore has to be declared before it.
  Doc& doc = *find_doc(ts.api());
  test::FakeDocHost host;

  void SetUp() override { host.attach(doc); }

  // A category of 10 entries "e0".."e9", the first three hidden.
  void add_ten(const std::string& id = "things") {
    // A failed ASSERT returns from this helper only; the calling test would carry on without the
    // category.
    ASSERT_TRUE(doc.add_category(id, category("Things")));
    // The comparison i < 3 gives an explicit true or false for hidden, so the category's default
    // plays no part here.
    for (int i = 0; i < 10; ++i)
      doc.add_entry(id, std::string("e") + std::to_string(i), entry(std::string("Entry ") + std::to_string(i), i < 3));
  }
};

} // namespace

TEST_F(DocState, CategoriesKeepTheFirstDefinitionAndTheirOrderPosition) {
  EXPECT_TRUE(doc.add_category("tools", category("Tools")));
  EXPECT_TRUE(doc.add_category("nodes", category("Blocks")));
  EXPECT_TRUE(doc.add_category("craftitems", category("Misc")));
  EXPECT_FALSE(doc.add_category("nodes", category("Other")));
  EXPECT_FALSE(doc.add_category("", category("Nothing")));
  EXPECT_EQ(doc.get_category_definition("nodes")->name, "Blocks");
  // Positions come from a preset order and not from the order of the calls: tools was added first
  // but stands after nodes. An id that the preset lacks goes to the end, which puts extra at 6.
  EXPECT_EQ(doc.data.categories.at("nodes").order_position, 2);
  EXPECT_EQ(doc.data.categories.at("tools").order_position, 3);
  EXPECT_EQ(doc.data.categories.at("craftitems").order_position, 4);
  EXPECT_TRUE(doc.add_category("extra", category("Extra")));
  EXPECT_EQ(doc.data.categories.at("extra").order_position, 6);
  EXPECT_EQ(doc.get_category_count(), 4);
  EXPECT_EQ(doc.get_category_definition("missing"), nullptr);
}

TEST_F(DocState, SetCategoryOrderAppendsMissingCategoriesAndWarnsFromTheSecondCall) {
  doc.add_category("a", category("A"));
  doc.add_category("b", category("B"));
  doc.set_category_order({"b", "x"});
  EXPECT_FALSE(ts.log.contains("set_category_order was called again"));
  // The unknown "x" keeps its place although no such category exists, and "a", which the call left
  // out, is appended so that it does not get lost.
  EXPECT_EQ(doc.data.category_order, (std::vector<std::string>{"b", "x", "a"}));
  doc.set_category_order({"a", "b"});
  EXPECT_TRUE(ts.log.contains("[doc] doc.set_category_order was called again!"));
  EXPECT_EQ(doc.data.categories.at("a").order_position, 1);
  EXPECT_EQ(doc.data.categories.at("b").order_position, 2);
}

TEST_F(DocState, HiddenRuleAndNamelessEntries) {
  doc.add_category("secret", category("Secret", true));
  EXPECT_FALSE(doc.add_entry("missing", "x", entry("X")));
  EXPECT_TRUE(doc.add_entry("secret", "shown", entry("Shown", false)));
  EXPECT_TRUE(doc.add_entry("secret", "unset", entry("Unset")));
  DocEntryDef nameless;
  EXPECT_TRUE(doc.add_entry("secret", "anon", nameless));
  EXPECT_TRUE(ts.log.contains("[doc] Nameless entry added. Entry ID: anon"));
  const DocCategory& cat = doc.data.categories.at("secret");
  EXPECT_EQ(cat.entry_count, 3);
  // The two hidden ones are "unset" and the nameless entry, which both take the category's
  // default; "shown" overrides it with false.
  EXPECT_EQ(cat.hidden_count, 2);
  // The default is written into the stored definition when the entry is added, so hidden reads as
  // true here and not as unset.
  EXPECT_EQ(doc.get_entry_definition("secret", "unset")->hidden, true);
  EXPECT_EQ(doc.get_entry_definition("secret", "shown")->hidden, false);
  // A second entry under the same id is refused, so the counts stay true.
  EXPECT_FALSE(doc.add_entry("secret", "unset", entry("Again")));
  EXPECT_EQ(cat.entry_count, 3);
  doc.on_join("ann");
  EXPECT_TRUE(doc.entry_revealed("ann", "secret", "shown"));
  EXPECT_FALSE(doc.entry_revealed("ann", "secret", "unset"));
}

TEST_F(DocState, AliasesAreFollowedOneStepAndADirectEntryWins) {
  // Added while modules load, before the category or entry exists.
  doc.add_entry_alias("nodes", "vkt_core:water_source", "nodes", "vkt_core:water_flowing");
  // This alias points to another alias. Lookup takes a single step and finds no real entry named
  // vkt_core:water_flowing, so alias_of_alias does not exist.
  doc.add_entry_alias("nodes", "vkt_core:water_flowing", "nodes", "alias_of_alias");
  doc.add_entry_alias("nodes", "missing", "nodes", "dangling");
  // An entry named "direct" is added below as well, and that entry must win over this alias.
  doc.add_entry_alias("nodes", "vkt_core:water_source", "nodes", "direct");
  doc.add_category("nodes", category("Blocks", true));
  doc.add_entry("nodes", "vkt_core:water_source", entry("Water Source"));
  doc.add_entry("nodes", "direct", entry("Direct"));

  auto found = doc.get_entry("nodes", "vkt_core:water_flowing");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->entry_id, "vkt_core:water_source");
  EXPECT_EQ(doc.get_entry("nodes", "direct")->entry_id, "direct");
  EXPECT_FALSE(doc.entry_exists("nodes", "alias_of_alias"));
  EXPECT_FALSE(doc.entry_exists("nodes", "dangling"));

  doc.on_join("ann");
  EXPECT_EQ(doc.get_revealed_count("ann", "nodes"), 0);
  doc.mark_entry_as_revealed("ann", "nodes", "vkt_core:water_flowing");
  doc.mark_entry_as_revealed("ann", "nodes", "vkt_core:water_source");
  // Both marks land on the original entry's id, so the alias and the original count as one.
  EXPECT_EQ(doc.get_revealed_count("ann", "nodes"), 1);
  EXPECT_TRUE(doc.entry_revealed("ann", "nodes", "vkt_core:water_source"));
  doc.mark_entry_as_viewed("ann", "nodes", "vkt_core:water_flowing");
  doc.mark_entry_as_viewed("ann", "nodes", "vkt_core:water_source");
  EXPECT_EQ(doc.get_viewed_count("ann", "nodes"), 1);
  EXPECT_TRUE(doc.entry_viewed("ann", "nodes", "vkt_core:water_flowing"));
}

TEST_F(DocState, RevealCountsAndTheOneSoundPerSecondRule) {
  add_ten();
  doc.on_join("ann");
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 7);
  EXPECT_EQ(doc.get_hidden_count("ann", "things"), 3);
  doc.mark_entry_as_revealed("ann", "things", "e5"); // not hidden: nothing changes
  doc.mark_entry_as_revealed("ann", "things", "e0");
  doc.mark_entry_as_revealed("ann", "things", "e0");
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 8);
  EXPECT_TRUE(host.sounds.empty()) << "a new player has notifications off";

  doc.player("ann")->stored_data.notify_on_reveal = true;
  double wall = 1000.2;
  // The source reads wall by reference, so each later assignment moves the clock.
  ts.engine().clock.set_wall_source([&] { return wall; });
  doc.mark_entry_as_revealed("ann", "things", "e1");
  wall = 1000.9;
  doc.mark_entry_as_revealed("ann", "things", "e2");
  // 1000.2 and 1000.9 fall in the same whole second, so the two reveals share one sound. 1001.0
  // below is in the next second, where late1 plays the second sound and late2 stays silent.
  ASSERT_EQ(host.sounds.size(), 1u);
  EXPECT_EQ(host.sounds[0].name, "doc_reveal");
  EXPECT_DOUBLE_EQ(host.sounds[0].gain, 0.2);
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 10);
  EXPECT_EQ(doc.get_hidden_count("ann", "things"), 0);

  doc.add_entry("things", "late1", entry("Late 1", true));
  doc.add_entry("things", "late2", entry("Late 2", true));
  doc.on_join("ann"); // the rebuild counts the new entries
  wall = 1001.0;
  doc.mark_entry_as_revealed("ann", "things", "late1");
  doc.mark_entry_as_revealed("ann", "things", "late2");
  EXPECT_EQ(host.sounds.size(), 2u);
}

TEST_F(DocState, PlayerFunctionsIgnoreNamesWithoutHelpState) {
  add_ten();
  // A name without help state gives nullopt and not 0, so it can be told apart from a player who
  // has viewed nothing.
  EXPECT_EQ(doc.get_viewed_count("ghost", "things"), std::nullopt);
  EXPECT_EQ(doc.get_revealed_count("ghost", "things"), std::nullopt);
  EXPECT_EQ(doc.get_hidden_count("ghost", "things"), std::nullopt);
  doc.mark_entry_as_revealed("ghost", "things", "e0");
  doc.mark_entry_as_viewed("ghost", "things", "e0");
  EXPECT_FALSE(doc.mark_all_entries_as_revealed("ghost"));
  // The calls above must not create state as a side effect, as a plain map lookup with operator[]
  // would.
  EXPECT_TRUE(doc.data.players.empty());
}

TEST_F(DocState, HelpRevealCommandTexts) {
  add_ten();
  doc.add_category("empty", category("Empty"));
  doc.on_join("ann");
  auto commands = doc_chat_commands(doc);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].name, "helpform");
  EXPECT_EQ(commands[0].privilege, "");
  EXPECT_EQ(commands[0].description, "Open a window providing help entries about Pavuno and more");
  const DocChatCommand& reveal = commands[1];
  EXPECT_EQ(reveal.name, "help_reveal");
  EXPECT_EQ(reveal.privilege, "help_reveal");
  EXPECT_EQ(reveal.description, "Reveal all hidden help entries to you");
  DocPrivilege priv = doc_reveal_privilege();
  EXPECT_EQ(priv.name, "help_reveal");
  EXPECT_EQ(priv.description, "Allows you to reveal all hidden help entries with /help_reveal");
  EXPECT_FALSE(priv.give_to_singleplayer);

  EXPECT_EQ(reveal.run("ann", "ignored words"), "All help entries revealed!");
  EXPECT_EQ(host.sounds.size(), 1u) << "the sound plays even with notifications off";
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 10);
  EXPECT_EQ(doc.get_hidden_count("ann", "things"), 0);
  // The reply depends on whether anything was still hidden. A second run finds nothing, so it
  // changes its text and plays no sound.
  EXPECT_EQ(reveal.run("ann", ""), "All help entries are already revealed.");
  EXPECT_EQ(host.sounds.size(), 1u);

  // The command answers through the form it opens, so its chat reply is empty.
  EXPECT_EQ(commands[0].run("ann", "whatever"), "");
  ASSERT_NE(host.last_form(), nullptr);
  EXPECT_EQ(host.last_form()->name, "doc:main");
}

TEST_F(DocState, JoinRebuildKeepsViewedEntriesVisibleWhenTheyBecomeHidden) {
  doc.add_category("things", category("Things"));
  doc.add_entry("things", "a", entry("A", true));
  // operator[] creates the state before the join, and p refers to that same element, so the checks
  // at the end see what on_join did to it.
  DocPlayer& p = doc.data.players["ann"]; // as read from the world file
  p.stored_data.viewed["things"] = {"a"};
  p.stored_data.revealed["gone_category"] = {"x"};
  // A deliberately wrong count: the rebuild must derive it from the viewed set, which holds one
  // entry, and not keep 42.
  p.stored_data.viewed_count["things"] = 42;
  doc.on_join("ann");
  // The entry is hidden and was never stored as revealed; having been viewed is enough to reveal
  // it.
  EXPECT_TRUE(doc.entry_revealed("ann", "things", "a"));
  EXPECT_EQ(doc.get_viewed_count("ann", "things"), 1);
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 1);
  // Ids of a category that is not registered are kept and not dropped in the rebuild.
  EXPECT_EQ(p.stored_data.revealed.at("gone_category"), std::set<std::string>{"x"});
}

TEST_F(DocState, SortingKinds) {
  DocCategoryDef abc = category("Abc");
  doc.add_category("abc", abc);
  // Only the first element spells out std::pair; the list's type is deduced from it, and the
  // braces after it are converted to that type.
  for (auto [id, name] : {std::pair{"z", "Same"}, {"b", "Apple"}, {"a", "Same"}, {"c", "Banana"}})
    doc.add_entry("abc", id, entry(name));
  // Sorted by name, with the id deciding between equal names: Apple, Banana, then the two called
  // Same as a before z.
  EXPECT_EQ(doc.get_sorted_entry_names("abc"), (std::vector<std::string>{"b", "c", "a", "z"}));

  DocCategoryDef custom = category("Custom");
  custom.sorting = DocSorting::custom;
  custom.sorting_custom = {"m", "not_an_entry", "k"};
  doc.add_category("custom", custom);
  for (auto id : {"k", "l", "m", "j"}) doc.add_entry("custom", id, entry(id));
  auto ids = doc.get_sorted_entry_names("custom");
  // The unknown id in the custom list adds no row, and l and j, which that list leaves out, still
  // follow after the listed ones. Their order among themselves is not checked.
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], "m");
  EXPECT_EQ(ids[1], "k");

  // A comparison that says "before" for every pair is no order at all; the
  // sort still ends, keeps every entry and gives the same list each time.
  DocCategoryDef broken = category("Broken");
  broken.sorting = DocSorting::function;
  // std::sort requires a strict weak ordering and has undefined behaviour without one, so a
  // comparison like this cannot simply be handed to it.
  broken.sorting_function = [](const DocSortEntry&, const DocSortEntry&) { return true; };
  doc.add_category("broken", broken);
  for (int i = 0; i < 50; ++i) doc.add_entry("broken", std::string("id") + std::to_string(i), entry("n"));
  auto first = doc.get_sorted_entry_names("broken");
  EXPECT_EQ(first.size(), 50u);
  EXPECT_EQ(first, doc.get_sorted_entry_names("broken"));
  // With 50 ids in the list, a set of 50 proves that none was lost or doubled.
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 50u);
}
