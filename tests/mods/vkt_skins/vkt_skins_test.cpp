/*
 * Starts test servers with the skins module and drives it as a player would, through joins, the
 * setskin command and submitted form fields. Results are read back from the stored skin id, the
 * textures the player wears, the preview, the open form and the log. Tests about persistence start
 * a second server on the same world folder, so what it knows about a player has to come from saved
 * data.
 */
#include <gtest/gtest.h>

#include "engine/players/player_manager.h"
#include "mods/vkt_player/vkt_player_table.h"
#include "mods/vkt_skins/vkt_skins_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;
const std::vector<std::string> kModules = {"player_api", "default", "crafting", "vkt_player", "vkt_skins"};

// The module's own media: skins 1 ("Miner") and 2 ("Farmer") besides skin 0 ("Sam").
struct Skins : ::testing::Test {
  std::unique_ptr<test::TestServer> s;
  void start(Settings settings = {}, std::string world = "") {
    // The new server is built before the assignment destroys the old one. A test that restarts on
    // the same world therefore has to run "save" first, because anything written while the old
    // server is being destroyed would come too late.
    s = std::make_unique<test::TestServer>(
        test::TestServerOptions{.modules = kModules, .settings = std::move(settings), .world_dir = std::move(world)});
  }
  VktSkins& skins() { return *find_vkt_skins(s->api()); }
  Player& player(const std::string& name) { return *s->engine().players.get(name); }
  Json textures(const std::string& name) { return s->cmd("player " + name)["properties"]["textures"]; }
  // Gives the stored id as text. It is empty when no skin was ever applied, which differs from
  // "0", the id of the built-in skin.
  std::string stored(const std::string& name) { return s->cmd("pmeta " + name + " vkt_skins:skin_id")["value"]; }
  Json chat(const std::string& name, const std::string& line) { return s->cmd("chat " + name + " " + line); }
};

TEST_F(Skins, JoinAppliesASkinThePlayerWearsAndTheInventoryShows) {
  start();
  EXPECT_EQ(skins().skin_count, 2);
  s->cmd("join alice");
  const std::string id = stored("alice");
  // The skin a new player gets is not fixed, so the test accepts each of the three ids and derives
  // the expected texture and preview from the one stored. Id 0 breaks the naming pattern: its
  // files are character.png and player.png, while id 2 gives vkt_skins_character_2.png and
  // vkt_skins_preview_2.png.
  ASSERT_TRUE(id == "0" || id == "1" || id == "2") << id;
  const std::string skin = id == "0" ? "character" : "vkt_skins_character_" + id;
  EXPECT_EQ(textures("alice"), Json::array({skin + ".png"}));
  EXPECT_EQ(skins().skins.at("alice"), skin);
  const std::string preview = id == "0" ? "player.png" : "vkt_skins_preview_" + id + ".png";
  EXPECT_EQ(find_vkt_player(s->api())->player_get_preview(player("alice")), preview);
  EXPECT_NE(player("alice").inventory_formspec().find(preview), std::string::npos);
  EXPECT_TRUE(s->log.contains("[vkt_skins] Player skin for alice set to skin #" + id));
  // This line appears when player_skin_id is not configured; AConfiguredSkinReplacesEveryNumber
  // checks that it is absent otherwise.
  EXPECT_TRUE(s->log.contains("[vkt_skins] Error to get pavunoPlayerSkinId"));
}

TEST_F(Skins, ASkinSurvivesRejoinAndRestart) {
  test::TempDir world;
  start({}, world.path());
  s->cmd("join alice");
  ASSERT_EQ(chat("alice", "/setskin 2")["message"], "Your skin has been set to: Farmer (#2)");
  // Leaving and joining again covers a rejoin on a running server; the save and second start below
  // cover a restart.
  s->cmd("leave alice");
  s->cmd("join alice");
  EXPECT_EQ(textures("alice"), Json::array({"vkt_skins_character_2.png"}));
  s->cmd("save");
  start({}, world.path());
  s->cmd("join alice");
  EXPECT_EQ(stored("alice"), "2");
  EXPECT_EQ(textures("alice"), Json::array({"vkt_skins_character_2.png"}));
}

TEST_F(Skins, StoredNumbersThatAreNoSkinFallBack) {
  struct Row {
    const char* stored;
    bool warned; // applying it failed, so a second draw was logged
  };
  // Valid ids run from 0 to 2. The values 9 and -1 are whole numbers, so they are tried, fail and
  // cause the logged fallback. The values 1.5 and two are not whole numbers, so they count as no
  // stored skin and a skin is drawn without that message.
  for (Row r : {Row{"9", true}, Row{"-1", true}, Row{"1.5", false}, Row{"two", false}}) {
    test::TempDir world;
    start({}, world.path());
    s->cmd("join alice");
    s->cmd(std::string("pmeta alice vkt_skins:skin_id ") + r.stored);
    s->cmd("save");
    // The second server has a log of its own, so the check below sees only messages from after the
    // restart.
    start({}, world.path());
    s->cmd("join alice");
    const std::string id = stored("alice");
    EXPECT_TRUE(id == "0" || id == "1" || id == "2") << r.stored << " -> " << id;
    EXPECT_EQ(s->log.contains("[vkt_skins] Player skin for alice not found, falling back to skin #" + id), r.warned)
        << r.stored;
  }
}

TEST_F(Skins, AConfiguredSkinReplacesEveryNumber) {
  start({{"player_skin_id", "2"}});
  s->cmd("join alice");
  EXPECT_EQ(stored("alice"), "2");
  // The configured number replaces the typed one before the range check, so 5 is accepted although
  // the last skin is 2. The reply joins the name of the skin applied, Farmer, with the number
  // typed.
  EXPECT_EQ(chat("alice", "/setskin 5")["message"], "Your skin has been set to: Farmer (#5)");
  EXPECT_EQ(stored("alice"), "2");
  EXPECT_FALSE(s->log.contains("pavunoPlayerSkinId"));
}

TEST_F(Skins, AConfiguredValueThatIsNoWholeNumberAppliesNothing) {
  // The value 7 is a whole number but lies outside 0 to 2, and it ends like the two unreadable
  // ones: nothing is stored and the player keeps the default look.
  for (const char* forced : {"2.5", "x", "7"}) {
    start({{"player_skin_id", forced}});
    s->cmd("join alice");
    EXPECT_EQ(stored("alice"), "") << forced;
    EXPECT_EQ(textures("alice"), Json::array({"character.png"})) << forced;
    EXPECT_EQ(find_vkt_player(s->api())->player_get_preview(player("alice")), "player.png");
    // Number 1 would be valid by itself, but the configured value takes its place and is refused.
    EXPECT_EQ(chat("alice", "/setskin 1")["error"], "Invalid skin number! Valid numbers: 0 to 2") << forced;
    chat("alice", "/setskin");
    Json form = s->cmd("form alice");
    EXPECT_EQ(form["formname"], "vkt_skins:skin_select");
    EXPECT_NE(form["formspec"].get<std::string>().find("image[0,0;2,4;player.png]"), std::string::npos);
    // Rows count from 1, so with no skin applied the form selects row 1, which is skin 0.
    EXPECT_NE(form["formspec"].get<std::string>().find(";1;false]"), std::string::npos) << "the first row";
  }
}

TEST_F(Skins, SetskinParameters) {
  start();
  s->cmd("join alice");
  s->cmd("join bob");
  // Without this privilege alice may still name herself as the target, but not bob; the rows below
  // check both.
  s->cmd("privs alice -server");
  struct Row {
    const char* line;
    bool ok;
    const char* reply;
  };
  // The rows run in order on one server. A lone word must be a number, while of two words the
  // first is taken as a player name, so "skin 01" looks for a player called skin. The number with
  // 23 digits does not fit into 64 bits and is answered as out of range instead of wrapping round
  // to a valid id.
  const Row rows[] = {
      {"/setskin zero", false, "Insufficient or wrong parameters"},
      {"/setskin 1", true, "Your skin has been set to: Miner (#1)"},
      {"/setskin 0", true, "Your skin has been set to: Sam (#0)"},
      {"/setskin skin 01", false, "Player skin not online!"},
      {"/setskin 3", false, "Invalid skin number! Valid numbers: 0 to 2"},
      {"/setskin 99999999999999999999999", false, "Invalid skin number! Valid numbers: 0 to 2"},
      {"/setskin carol 1", false, "Player carol not online!"},
      {"/setskin bob 1", false, "You need the “server” privilege to change the skin of other players!"},
      {"/setskin alice 2", true, "Your skin has been set to: Farmer (#2)"},
  };
  for (const Row& r : rows) {
    Json answer = chat("alice", r.line);
    EXPECT_EQ(answer["ok"], r.ok) << r.line;
    EXPECT_EQ(r.ok ? answer["message"] : answer["error"], r.reply) << r.line;
  }
  s->cmd("privs alice +server");
  // Clearing the events makes sure that the message found for bob comes from the next command.
  s->events.clear();
  EXPECT_EQ(chat("alice", "/setskin bob 1")["message"], "Skin of bob set to: Miner (#1)");
  EXPECT_EQ(stored("bob"), "1");
  bool told = false;
  for (const Json& e : s->events)
    if (e.value("player", "") == "bob" && e.dump().find("Your skin has been set to: Miner (#1)") != std::string::npos)
      told = true;
  EXPECT_TRUE(told) << "the target is told in chat";
}

TEST_F(Skins, TheSelectionFormAndItsRows) {
  start();
  s->cmd("join alice");
  chat("alice", "/setskin 1");
  EXPECT_EQ(chat("alice", "/setskin")["ok"], true);
  std::string form = s->cmd("form alice")["formspec"];
  EXPECT_NE(form.find("size[7,8.5]"), std::string::npos);
  EXPECT_NE(form.find("label[2,0.1;Select player skin:]"), std::string::npos);
  // Skin n stands in row n + 1, so skin 1 selects row 2.
  EXPECT_NE(form.find("skins_set;Sam (#0),Miner (#1),Farmer (#2);2;false]"), std::string::npos) << form;
  EXPECT_NE(form.find("image[0,0;2,4;vkt_skins_preview_1.png]"), std::string::npos);
  EXPECT_NE(form.find("Name: Miner"), std::string::npos);
  // A double click on row 3 applies skin 3 - 1 = 2, and the form shown afterwards selects row 3.
  ASSERT_EQ(s->cmd("fields alice vkt_skins:skin_select skins_set=DCL:3")["ok"], true);
  EXPECT_EQ(stored("alice"), "2");
  EXPECT_NE(s->cmd("form alice")["formspec"].get<std::string>().find(";3;false]"), std::string::npos);
  // Rows 0 and -1, a row that is no number and an event of another type must all leave the stored
  // skin alone.
  for (const char* forged : {"skins_set=CHG:0", "skins_set=CHG:x", "skins_set=INV:1", "skins_set=CHG:-1"})
    s->cmd(std::string("fields alice vkt_skins:skin_select ") + forged);
  EXPECT_EQ(stored("alice"), "2");
  s->cmd("fields alice vkt_skins:skin_select skins_set=CHG:40"); // capped at the last skin
  EXPECT_EQ(stored("alice"), "2");
  // The first row maps to skin 1 - 1 = 0.
  s->cmd("fields alice vkt_skins:skin_select skins_set=CHG:1");
  EXPECT_EQ(stored("alice"), "0");
}

TEST_F(Skins, TheCyclingFieldOfAnyFormCycles) {
  start();
  s->cmd("join alice");
  chat("alice", "/setskin 1");
  // This form does not belong to the skins module, so it is the field __vkt_skins alone that makes
  // the skin advance.
  s->api().forms().show_formspec("alice", "other:form", "x");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    s->cmd("fields alice other:form __vkt_skins=1");
    seen.push_back(stored("alice"));
  }
  // From skin 1 the steps go to 2, wrap to 0 after the last skin and come back to 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "0", "1"}));
}

} // namespace
} // namespace vk
