/*
 * Sends text commands to the server console and checks the JSON answers together with the state
 * they leave behind. The fixture registers one item and joins one player, so each test starts with
 * an empty inventory and known defaults. Accepted commands answer with the new value; refused ones
 * answer with ok false and an error text, and leave inventory, privileges, health and position as
 * they were. Some tests also call the engine directly, to set up state or to confirm that the
 * console and the engine agree.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

struct PlayerConsole : ::testing::Test {
  // No game modules: their join callbacks would resize the lists.
  TestServer s{test::TestServerOptions{.modules = std::vector<std::string>{}}};
  // The item has to be registered before any test gives it out, since the console refuses names it
  // does not know.
  void SetUp() override {
    ItemDef dirt;
    dirt.name = "test:dirt";
    dirt.type = ItemType::node;
    s.engine().items.register_item(dirt);
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
  }
};

TEST_F(PlayerConsole, AnswersInTheDocumentedShapes) {
  EXPECT_EQ(s.cmd("give alice test:dirt 5")["leftover"], "");
  auto inv = s.cmd("inv alice main");
  EXPECT_EQ(inv["lists"]["main"]["size"], 32);
  EXPECT_EQ(inv["lists"]["main"]["items"][0], "test:dirt 5");
  // Slots count from 1, so this fills items[1] and leaves the five dirt in items[0] alone.
  EXPECT_EQ(s.cmd("setstack alice main 2 test:dirt 3")["ok"], true);
  EXPECT_EQ(s.cmd("wield alice 2")["item"], "test:dirt 3");
  EXPECT_EQ(s.cmd("pos alice 1,2.5,3")["pos"], Json::array({1, 2.5, 3}));
  EXPECT_EQ(s.cmd("look alice 1.5 0.25")["yaw"], 1.5);
  EXPECT_EQ(s.cmd("controls alice sneak=1 up=1")["controls"]["sneak"], true);
  // Starting from interact and shout, adding fly and taking shout leaves fly and interact.
  EXPECT_EQ(s.cmd("privs alice +fly -shout")["privs"], Json::array({"fly", "interact"}));
  // The value is the rest of the line, so it may contain spaces.
  EXPECT_EQ(s.cmd("pmeta alice k some value")["value"], "some value");
  EXPECT_EQ(s.cmd("pmeta alice")["fields"]["k"], "some value");
  // An attribute that was not set answers null, not an empty string.
  EXPECT_EQ(s.cmd("pattr alice mod:home")["value"], Json());
  EXPECT_EQ(s.cmd("pattr alice mod:home (1,2.5,-3)")["value"], "(1,2.5,-3)");
  EXPECT_EQ(s.cmd("pattr alice")["fields"], (Json{{"mod:home", "(1,2.5,-3)"}}));
  EXPECT_EQ(s.engine().players.get("alice")->attributes().at("mod:home"), "(1,2.5,-3)");
  EXPECT_FALSE(s.cmd("pmeta alice")["fields"].contains("mod:home"));
  EXPECT_EQ(s.cmd("hp alice 7")["hp"], 7);
  EXPECT_EQ(s.cmd("die alice")["hp"], 0);
  // Works only because the player has just died; the same command for a living player is refused.
  EXPECT_EQ(s.cmd("respawn alice")["hp"], 20);
  s.engine().forms.show_formspec("alice", "test:f", "label[0,0;hi]");
  EXPECT_EQ(s.cmd("form alice")["formspec"], "label[0,0;hi]");
  int handled = 0;
  std::string seen;
  s.engine().forms.register_on_player_receive_fields([&](Player&, const std::string&, const FormFields& f) {
    seen = f.at("text");
    return ++handled > 0;
  });
  // The form shown above must still be open for this to be accepted. The line is split at the
  // plain "=" first and decoded afterwards, so the "=" written as %3D ends up inside the value.
  EXPECT_EQ(s.cmd("fields alice test:f text=a%20b%3Dc")["handled"], true);
  EXPECT_EQ(seen, "a b=c");
  EXPECT_EQ(s.cmd("chat alice /privs")["ok"], true);
  EXPECT_EQ(s.cmd("leave alice")["ok"], true);
  EXPECT_EQ(s.cmd("join alice")["new"], false);
}

TEST_F(PlayerConsole, VerbsThatMakeAnItemRefuseAnUnknownName) {
  s.engine().items.register_alias("test:old_dirt", "test:dirt");
  for (const char* line : {"give alice nosuch:thing", "give alice nosuch:thing 5", "setstack alice main 1 nosuch:x",
                           "setstack alice main 1 nosuch:x 3 0 {\"k\":\"v\"}", "additem 1,2,3 nosuch:thing 2"}) {
    Json r = s.cmd(line);
    EXPECT_EQ(r["ok"], false) << line;
    // "nosuch:x" does not occur in "nosuch:thing", so the search tells the two unknown names
    // apart.
    const std::string name = std::string(line).find("nosuch:x") != std::string::npos ? "nosuch:x" : "nosuch:thing";
    EXPECT_EQ(r["error"], "unknown item " + name) << line;
  }
  EXPECT_EQ(s.cmd("inv alice main")["lists"]["main"]["items"][0], "") << "a refused line gives nothing";
  EXPECT_EQ(s.cmd("objects")["objects"].size(), 1u) << "only the player";

  EXPECT_EQ(s.cmd("give alice test:old_dirt 2")["leftover"], "") << "an alias is a known name";
  EXPECT_EQ(s.cmd("setstack alice main 2 test:old_dirt")["ok"], true);
  EXPECT_EQ(s.cmd("additem 1,2,3 test:old_dirt")["ok"], true);
  // Slot 1 holds the two dirt given through the alias above, so there is something to clear.
  EXPECT_EQ(s.cmd("setstack alice main 1")["item"], "") << "the empty item string still clears a slot";
  EXPECT_EQ(s.cmd("inv alice main")["lists"]["main"]["items"][0], "");
}

TEST_F(PlayerConsole, ForgedInputIsRefusedAndChangesNothing) {
  // Keeps test:f open, so the "fields" lines naming it are refused for their contents (a bad
  // escape, an empty key, a key given twice) and not because the form is closed.
  s.engine().forms.show_formspec("alice", "test:f", "x");
  const char* forged[] = {
      "join ../../etc",          "join alice",                  "join",
      "leave ghost",             "inv ghost",                   "inv alice nolist",
      "give alice",              "give alice test:dirt 0",      "give alice test:dirt x",
      "setstack alice main 0 test:dirt", "setstack alice main 33 test:dirt", "setstack alice nolist 1 test:dirt",
      "setstack alice main 1 test:dirt 70000", "wield alice 0", "wield alice 9", "wield alice x",
      "pos alice 1,2",           "pos alice 1,2,nan",           "pos alice 99999,0,0",
      "look alice nan 0",        "controls alice fly=1",        "controls alice up=2",
      "privs alice +nosuch",     "privs alice fly",             "privs ghost",
      "hp alice 21",             "hp alice -1",                 "respawn alice",
      "fields alice test:f a=%zz", "fields alice test:f =1",    "fields alice test:f a=1 a=2",
      "fields alice test:other a=1", "fields alice nodemeta:100,0,0 a=1", "chat alice /grant alice all",
      "chat alice /nosuch",      "pmeta ghost",                 "pattr ghost",
      "player ghost",
  };
  // Taken before the loop, so that one comparison afterwards shows whether any of the lines
  // changed something, even if its answer said it was refused.
  Json before = s.cmd("inv alice");
  Json privs_before = s.cmd("privs alice")["privs"];
  for (const char* line : forged) {
    Json answer = s.cmd(line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_TRUE(answer.contains("error") && !answer["error"].get<std::string>().empty()) << line;
  }
  EXPECT_EQ(s.cmd("inv alice"), before);
  EXPECT_EQ(s.cmd("privs alice")["privs"], privs_before);
  EXPECT_EQ(s.cmd("hp alice")["hp"], 20);
  EXPECT_EQ(s.cmd("pos alice")["pos"], Json::array({0, 0, 0}));
  EXPECT_EQ(s.engine().players.connected().size(), 1u);
}

TEST_F(PlayerConsole, PlayerAnswersTheBodyAndView) {
  Player& p = *s.engine().players.get("alice");
  p.set_eye_offset({0, -13, 0}, {0, 0, 0});
  p.set_hotbar_image("bar.png");
  p.set_look(1.25, 0);
  ObjectAnimation a;
  // The loop flag is left alone, so the true in the answer below is its default.
  a.frame_start = 162, a.frame_end = 166, a.speed = 0;
  p.set_animation(a);
  auto answer = s.cmd("player alice");
  EXPECT_EQ(answer["properties"]["visual"], "upright_sprite");
  EXPECT_EQ(answer["properties"]["eye_height"], 1.625);
  EXPECT_EQ(answer["animation"]["frames"], Json::array({162, 166}));
  EXPECT_EQ(answer["animation"]["speed"], 0);
  EXPECT_EQ(answer["animation"]["loop"], true);
  EXPECT_EQ(answer["eye_offset"]["first"], Json::array({0, -13, 0}));
  EXPECT_EQ(answer["physics"]["speed"], 1);
  EXPECT_EQ(answer["hud_flags"]["wielditem"], true);
  EXPECT_EQ(answer["hotbar"]["image"], "bar.png");
  // The key is answered as null while no override is set.
  EXPECT_EQ(answer["light_override"], nullptr);
  EXPECT_EQ(answer["yaw"], 1.25);
  // Checks only that the key is there, whatever its value.
  EXPECT_TRUE(answer.contains("local_animation"));
}

} // namespace
} // namespace vk
