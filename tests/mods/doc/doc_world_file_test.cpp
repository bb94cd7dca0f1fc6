// The world file "doc.mt": kept across restarts, replaced at every leave
// and at shutdown, and a damaged file never stops the world from loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "mods/doc/doc.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Starts a server with just the doc module on the given directory and adds three entries. Calling
// it again on the same directory, once the first server is gone, plays a restart. The category
// hides its entries by default, so a reveal seen in a test comes from a mark or from the file, not
// from the definition.
std::unique_ptr<test::TestServer> start_world(const test::TempDir& dir) {
  auto ts = std::make_unique<test::TestServer>(
      test::TestServerOptions{.modules = std::vector<std::string>{"doc"}, .world_dir = dir.path()});
  Doc& doc = *find_doc(ts->api());
  DocCategoryDef cat;
  cat.name = "Things";
  cat.hide_entries_by_default = true;
  doc.add_category("things", cat);
  for (const char* id : {"a", "b", "c"}) {
    DocEntryDef e;
    e.name = id;
    doc.add_entry("things", id, e);
  }
  return ts;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

TEST(DocWorldFile, HelpStateSurvivesARestart) {
  test::TempDir dir;
  {
    auto ts = start_world(dir);
    EXPECT_FALSE(ts->log.contains("doc.mt")) << "a missing file logs nothing";
    Doc& doc = *find_doc(ts->api());
    doc.on_join("ann");
    doc.on_join("bob");
    // Viewing "a" also reveals it: together with b and c it makes the count of 3 checked after the
    // restart.
    doc.mark_entry_as_viewed("ann", "things", "a");
    doc.mark_entry_as_revealed("ann", "things", "b");
    doc.process_form("ann", "doc:main", {{"doc_setting_notify_on_reveal", "true"}});
    doc.on_leave("bob");
    EXPECT_TRUE(ts->log.contains("[doc] Wrote player data into " + dir.file("doc.mt") + "."));
    // The file holds every player the server knows, not only the one who left.
    auto text = read_file(dir.file("doc.mt"));
    ASSERT_TRUE(text);
    // The table is a single line without a line break, which fits a reader that stops after the
    // first line.
    EXPECT_EQ(text->find('\n'), std::string::npos);
    auto table = deserialize_table(*text);
    ASSERT_TRUE(table);
    EXPECT_TRUE((*table)["players_stored_data"].contains("ann"));
    EXPECT_TRUE((*table)["players_stored_data"].contains("bob"));
    // Revealed after the save on leave, so the save at shutdown is what carries c into the next
    // run.
    doc.mark_entry_as_revealed("ann", "things", "c");
    ts->engine().shutdown();
    EXPECT_TRUE(ts->log.contains("[doc] Server shuts down. Player data is about to be saved."));
  }
  // The block above has destroyed the first server, so nothing but the file links the two runs.
  auto ts = start_world(dir);
  EXPECT_TRUE(ts->log.contains("[doc] doc.mt opened."));
  EXPECT_TRUE(ts->log.contains("[doc] doc.mt successfully read."));
  Doc& doc = *find_doc(ts->api());
  doc.on_join("ann");
  EXPECT_TRUE(doc.entry_viewed("ann", "things", "a"));
  EXPECT_TRUE(doc.entry_revealed("ann", "things", "b"));
  EXPECT_TRUE(doc.entry_revealed("ann", "things", "c"));
  EXPECT_EQ(doc.get_revealed_count("ann", "things"), 3);
  EXPECT_EQ(doc.player("ann")->stored_data.notify_on_reveal, true);
  // bob has not joined this time; his record comes from the file. A switch he never set reads back
  // as nullopt, not as false.
  EXPECT_EQ(doc.player("bob")->stored_data.notify_on_reveal, std::nullopt);
}

// A crash loses no reveal made before the last save round: the rounds write
// the file when the state changed, and only then.
TEST(DocWorldFile, SaveRoundsWriteTheFileWhenTheStateChanged) {
  test::TempDir dir;
  auto ts = start_world(dir);
  Doc& doc = *find_doc(ts->api());
  doc.on_join("ann");
  // With an interval of 1 s, a step of 1.2 s is enough for one save round, without a leave or a
  // shutdown.
  ts->engine().settings.set("server_map_save_interval", "1");
  doc.mark_entry_as_revealed("ann", "things", "b");
  ts->step(1.2);
  auto text = read_file(dir.file("doc.mt"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"b\":true"), std::string::npos) << *text;
  // An unchanged state is not written again.
  std::filesystem::remove(dir.file("doc.mt"));
  // save() succeeds though it writes nothing: the removed file stays away until the view below
  // changes the state again.
  EXPECT_TRUE(ts->engine().save().ok());
  EXPECT_FALSE(file_exists(dir.file("doc.mt")));
  doc.mark_entry_as_viewed("ann", "things", "a");
  EXPECT_TRUE(ts->engine().save().ok());
  EXPECT_TRUE(file_exists(dir.file("doc.mt")));
}

// One bad field discards the whole table, not just that player or flag. Text that parses still
// fails when its shape or types are wrong, as with the count of -5 or the missing
// players_stored_data. The text moves to doc.mt.bad unchanged, and the world starts with no
// players.
TEST(DocWorldFile, DamagedFilesGiveDefaultsAndAreKeptAside) {
  const std::string cases[] = {
      R"({"players_stored_data":{"ann":{"viewed":{"things":{"a":tr)",          // truncated
      "return {players_stored_data = {}}",                                        // old code text, never run
      R"({"players_stored_data":{"ann":{"viewed":{"things":{"a":"yes"}}}}})",     // flag of another type
      R"({"players_stored_data":{"ann":{"notify_on_reveal":1}}})",               // not a boolean
      R"({"players_stored_data":{"ann":{"revealed_count":{"things":-5}}}})",     // impossible count
      R"({"players_stored_data":{"ann":{"unexpected":{}}}})",                    // unknown field
      R"({"players_stored_data":[1,2,3]})",                                      // wrong shape
      R"({"nothing":"here"})",
      std::string(200, '[') + std::string(200, ']'),                             // too deep
  };
  for (const auto& text : cases) {
    test::TempDir dir;
    write(dir.file("doc.mt"), text + "\n");
    auto ts = start_world(dir);
    Doc& doc = *find_doc(ts->api());
    EXPECT_TRUE(doc.data.players.empty()) << text;
    // The message has to be at error level; the same words at a lower level would not count.
    bool logged = false;
    for (const auto& [level, line] : ts->log.lines)
      logged = logged || (level == LogLevel::error && line.find("doc.mt could not be read") != std::string::npos);
    EXPECT_TRUE(logged) << text;
    EXPECT_FALSE(file_exists(dir.file("doc.mt"))) << text;
    EXPECT_EQ(read_file(dir.file("doc.mt.bad")), text + "\n") << text;
    // The next save writes a fresh file and leaves the old one where it was kept.
    doc.on_join("ann");
    doc.on_leave("ann");
    EXPECT_TRUE(file_exists(dir.file("doc.mt")));
    EXPECT_EQ(read_file(dir.file("doc.mt.bad")), text + "\n");
  }
}

// With doc.mt.bad taken, the next damaged file gets a number, starting at 2.
TEST(DocWorldFile, AnEarlierKeptFileIsNotOverwritten) {
  test::TempDir dir;
  write(dir.file("doc.mt.bad"), "first");
  write(dir.file("doc.mt"), "second");
  auto ts = start_world(dir);
  EXPECT_EQ(read_file(dir.file("doc.mt.bad")), "first");
  EXPECT_EQ(read_file(dir.file("doc.mt.bad.2")), "second");
}

// Category "gone" is not registered, yet its flag is loaded and written back, so flags outlive a
// run without the module that owns the category.
TEST(DocWorldFile, OnlyTheFirstLineIsReadAndFlagsOfUnknownEntriesStay) {
  test::TempDir dir;
  write(dir.file("doc.mt"),
        R"({"players_stored_data":{"ann":{"viewed":{"gone":{"x":true}},"revealed":{"things":{"b":true}}}}})"
        "\nsecond line is not read");
  auto ts = start_world(dir);
  Doc& doc = *find_doc(ts->api());
  doc.on_join("ann");
  EXPECT_TRUE(doc.entry_revealed("ann", "things", "b"));
  doc.on_leave("ann");
  // Parsing the whole file works here because the save on leave rewrote it without the second
  // line.
  auto table = deserialize_table(*read_file(dir.file("doc.mt")));
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)["players_stored_data"]["ann"]["viewed"]["gone"]["x"], true);
}

TEST(DocWorldFile, AFailedWriteIsLoggedAndKeepsTheOldFile) {
  test::TempDir dir;
  auto ts = start_world(dir);
  Doc& doc = *find_doc(ts->api());
  doc.on_join("ann");
  doc.on_leave("ann");
  auto before = read_file(dir.file("doc.mt"));
  ASSERT_TRUE(before);
  // A directory in place of the temporary file makes the write fail.
  ASSERT_TRUE(make_dirs(dir.file("doc.mt.tmp")));
  // Changes the state, so the file would differ from before if the write got through.
  doc.mark_entry_as_revealed("ann", "things", "a");
  EXPECT_FALSE(doc.save_to_file());
  EXPECT_TRUE(ts->log.contains("[doc] Failed to write player data into " + dir.file("doc.mt") + "."));
  EXPECT_EQ(read_file(dir.file("doc.mt")), before);
}
