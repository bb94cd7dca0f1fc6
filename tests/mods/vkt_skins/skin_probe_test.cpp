/*
 * Runs probe_skins directly on a temporary folder, without a server, and checks the catalogue it
 * returns together with the lines it logs. The tests first write image and description files
 * through the fixture and then probe the folder once. The image files hold only a short text, so
 * the results depend on which files exist, not on picture data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "mods/vkt_skins/vkt_skins_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

// A temporary module folder holding only the files a test writes.
struct SkinFolder : ::testing::Test {
  test::TempDir dir;
  Log log;
  LogCapture captured;
  // The capture must be attached before the probe runs, or its messages would be missed. Both
  // subfolders have to exist before write is called, since std::ofstream creates no directories
  // and would fail without a word.
  void SetUp() override {
    log.set_stderr(false);
    captured.attach(log);
    std::filesystem::create_directories(dir.file("textures"));
    std::filesystem::create_directories(dir.file("meta"));
  }
  void write(const std::string& name, const std::string& content = "png") { std::ofstream(dir.file(name)) << content; }
  void skin(int n, bool preview = true) {
    write("textures/vkt_skins_character_" + std::to_string(n) + ".png");
    if (preview) write("textures/vkt_skins_preview_" + std::to_string(n) + ".png");
  }
};

TEST_F(SkinFolder, WithoutSkinOneOnlyTheBuiltInSkinExists) {
  // Numbering starts at 1, so a lone skin 2 is not found and the count stays 0. Skin 0 is listed
  // with a preview although no file was written for it.
  skin(2);
  SkinCatalogue c = probe_skins(dir.path(), log);
  EXPECT_EQ(c.skin_count, 0);
  EXPECT_EQ(c.list, (std::map<int64_t, std::string>{{0, "character"}}));
  EXPECT_TRUE(c.has_preview.at(0));
  EXPECT_TRUE(captured.contains("[vkt_skins] Mod initialized with 0 custom skin(s)"));
}

TEST_F(SkinFolder, TheProbeStopsAtTheFirstGap) {
  skin(1);
  skin(2, false);
  skin(4);
  SkinCatalogue c = probe_skins(dir.path(), log);
  EXPECT_EQ(c.skin_count, 2);
  EXPECT_EQ(c.list.at(2), "vkt_skins_character_2");
  // Skin 3 is absent, so the probe ends with a count of 2 and file 4 stays out of the list.
  EXPECT_FALSE(c.list.count(4));
  EXPECT_TRUE(c.has_preview.at(1));
  EXPECT_FALSE(c.has_preview.at(2));
  EXPECT_TRUE(captured.contains("[vkt_skins] Player skin #2 does not have preview image (player_2.png)"));
  EXPECT_TRUE(captured.contains("[vkt_skins] Mod initialized with 2 custom skin(s)"));
}

TEST_F(SkinFolder, DescriptionsAreDataOnlyAndBrokenOnesGiveEmptyTexts) {
  skin(1);
  skin(2);
  skin(3);
  skin(4);
  // The description files hold the fields of a record without the braces around them.
  write("meta/vkt_skins_character.txt", R"("name": "Sam", "author": "Jordach")");
  write("meta/vkt_skins_character_1.txt", R"("name": "Miner")");                       // no author
  write("meta/vkt_skins_character_2.txt", R"("name": "A"}, {"name": "B", "author": "C")"); // closes the record
  write("meta/vkt_skins_character_3.txt", R"("name": 5, "author": "x")");
  SkinCatalogue c = probe_skins(dir.path(), log);
  EXPECT_EQ(c.meta.at("character").name, "Sam");
  EXPECT_EQ(c.meta.at("character").author, "Jordach");
  // A description counts as a whole or not at all: skin 3 has a valid author, but its numeric name
  // empties both texts.
  for (const char* skin : {"vkt_skins_character_1", "vkt_skins_character_2", "vkt_skins_character_3",
                           "vkt_skins_character_4"}) {
    EXPECT_EQ(c.meta.at(skin).name, "") << skin;
    EXPECT_EQ(c.meta.at(skin).author, "") << skin;
  }
  EXPECT_TRUE(captured.contains("vkt_skins_character_2.txt is not a record of name and author"));
  EXPECT_FALSE(captured.contains("vkt_skins_character_4.txt")) << "a missing file is no fault";
}

} // namespace
} // namespace vk
