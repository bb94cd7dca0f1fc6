/*
 * Checks how a player's model, textures and animation follow joining, held controls, death,
 * attachment and leaving. A test changes state through console commands or directly through the
 * PlayerApi table, then reads back what the server reports for the player. Held controls take
 * effect on the animation in a server step, so those tests step before they read. The last test
 * goes through the default module's table, which shares the same data when both modules are
 * loaded.
 */
#include <gtest/gtest.h>

#include "engine/players/player_manager.h"
#include "mods/default/default_table.h"
#include "mods/player_api/player_api_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

struct PlayerModelFixture : ::testing::Test {
  test::TestServer s{test::TestServerOptions{.modules = std::vector<std::string>{"player_api", "default"}}};
  PlayerApi& model() { return *find_player_api(s.api()); }
  Player& alice() { return *s.engine().players.get("alice"); }
  // alice() dereferences the lookup, so the join has to succeed before a test body runs; a failed
  // ASSERT in SetUp skips the body.
  void SetUp() override { ASSERT_EQ(s.cmd("join alice")["ok"], true); }
  Json animation() { return s.cmd("player alice")["animation"]; }
  // Compares one snapshot of the animation. Loop and blend are not parameters, because the
  // animations checked here all repeat and start without blending.
  void expect_animation(int first, int last, double speed, const std::string& why) {
    Json a = animation();
    EXPECT_EQ(a["frames"], Json::array({first, last})) << why;
    EXPECT_EQ(a["speed"], speed) << why;
    EXPECT_EQ(a["loop"], true) << why;
    EXPECT_EQ(a["blend"], 0) << why;
  }
};

TEST_F(PlayerModelFixture, JoinGivesTheCharacterModelStandingAndTheOwnView) {
  Json p = s.cmd("player alice");
  EXPECT_EQ(p["properties"]["visual"], "mesh");
  EXPECT_EQ(p["properties"]["mesh"], "character.b3d");
  EXPECT_EQ(p["properties"]["textures"], Json::array({"character.png"}));
  EXPECT_EQ(p["properties"]["collisionbox"], Json::array({-0.3, 0.0, -0.3, 0.3, 1.7, 0.3}));
  EXPECT_EQ(p["properties"]["stepheight"], 0.6);
  EXPECT_EQ(p["properties"]["eye_height"], 1.47);
  expect_animation(0, 79, 30, "join");
  EXPECT_EQ(p["local_animation"]["idle"], Json::array({0, 79}));
  EXPECT_EQ(p["local_animation"]["walk"], Json::array({168, 187}));
  EXPECT_EQ(p["local_animation"]["dig"], Json::array({189, 198}));
  EXPECT_EQ(p["local_animation"]["walk_dig"], Json::array({200, 219}));
  EXPECT_EQ(p["local_animation"]["speed"], 30);
  EXPECT_EQ(p["hotbar"]["image"], "gui_hotbar.png");
  EXPECT_EQ(p["hotbar"]["selected_image"], "gui_hotbar_selected.png");
  EXPECT_EQ(model().player_attached.at("alice"), false);
}

TEST_F(PlayerModelFixture, TheStepPlaysTheAnimationOfTheControls) {
  // Each row changes the held controls from the row before.
  struct Row {
    const char* controls;
    int first, last;
    double speed;
  };
  // The order of the rows matters, since controls stay held: after sneak=1 the speed is 30 / 2 =
  // 15, and dig=1 keeps that 15 because up and sneak are both still down. Moving or removing a row
  // changes what the later ones test.
  const Row rows[] = {
      {"up=1", 168, 187, 30},          // walk
      {"sneak=1", 168, 187, 15},       // sneaking while walking halves the speed at once
      {"dig=1", 200, 219, 15},         // walk_mine at the walking speed
      {"up=0", 189, 198, 30},          // mine is never halved
      {"dig=0", 0, 79, 15},            // stand at the sneaking speed
      {"sneak=0", 0, 79, 15},          // a standing player keeps the speed stand began with
      {"right=1 sneak=0", 168, 187, 30},
      {"right=0 left=1", 168, 187, 30}, // still walking: nothing restarts
      {"left=0 down=1 dig=1", 200, 219, 30},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(s.cmd(std::string("controls alice ") + r.controls)["ok"], true);
    s.step(0.1);
    expect_animation(r.first, r.last, r.speed, r.controls);
  }
}

TEST_F(PlayerModelFixture, ADeadPlayerLiesWhateverTheControlsUnlessAttached) {
  s.cmd("controls alice up=1 dig=1 sneak=1");
  s.cmd("hp alice 0");
  s.step(0.1);
  expect_animation(162, 166, 30, "dead");
  // Respawning does not restart an animation by itself, and the flag is set before the next step
  // runs. The held up, dig and sneak would otherwise select frames 200 to 219 in that step, so
  // frames still at 162 to 166 show that it passed the player over.
  s.cmd("respawn alice");
  model().player_attached["alice"] = true;
  s.step(0.5);
  expect_animation(162, 166, 30, "attached: the step leaves the animation alone");
}

TEST_F(PlayerModelFixture, ThePlatformIsOnlyCalledWhenTheAnimationChanges) {
  // The speed of 10 serves as a marker for the rest of the test: 40 would mean that the repeated
  // name had restarted the animation, and frames 0 to 79 that stand had begun.
  model().set_animation(alice(), "walk", 10);
  model().set_animation(alice(), "walk", 40); // a new speed does not restart it
  expect_animation(168, 187, 10, "same name");
  model().set_animation(alice(), "fly", 10); // the model has no such animation
  expect_animation(168, 187, 10, "unknown animation");
  model().set_model(alice(), "character.b3d"); // already set: "stand" does not start
  expect_animation(168, 187, 10, "same model");
  EXPECT_EQ(model().get_animation(alice()).animation, "walk");
}

TEST_F(PlayerModelFixture, TexturesAreRememberedAcrossModelChanges) {
  model().set_textures(alice(), std::vector<std::string>{"skin.png"});
  // With an unregistered model the player becomes a two-picture sprite with its own box and eye
  // height. The chosen skin is not shown on it but stays stored, and comes back with the next
  // registered model.
  model().set_model(alice(), "flat");
  Json props = s.cmd("player alice")["properties"];
  EXPECT_EQ(props["visual"], "upright_sprite");
  EXPECT_EQ(props["textures"], Json::array({"player.png", "player_back.png"}));
  EXPECT_EQ(props["collisionbox"], Json::array({-0.3, 0.0, -0.3, 0.3, 1.75, 0.3}));
  EXPECT_EQ(props["eye_height"], 1.625);
  s.cmd("controls alice up=1");
  s.step(0.1);
  EXPECT_EQ(animation()["frames"], Json::array({0, 79})) << "an unregistered model is not animated";
  model().set_model(alice(), "character.b3d");
  EXPECT_EQ(s.cmd("player alice")["properties"]["textures"], Json::array({"skin.png"}));
  // nullopt drops the chosen skin, so the model's own textures apply again.
  model().set_textures(alice(), std::nullopt);
  EXPECT_EQ(s.cmd("player alice")["properties"]["textures"], Json::array({"character.png"}));
  auto state = model().get_animation(alice());
  EXPECT_EQ(state.model, "character.b3d");
  EXPECT_EQ(state.textures, std::vector<std::string>{"character.png"});
}

TEST_F(PlayerModelFixture, LeavingForgetsTheModelButNotTheAttachment) {
  model().set_textures(alice(), std::vector<std::string>{"skin.png"});
  model().player_attached["alice"] = true;
  // The pointer keeps the player object alive past the leave, as get_animation needs a Player to
  // ask about.
  PlayerPtr left = s.engine().players.get("alice");
  s.cmd("leave alice");
  EXPECT_EQ(model().get_animation(*left).model, "");
  EXPECT_EQ(model().player_attached.at("alice"), true);
  s.cmd("join alice");
  EXPECT_EQ(model().player_attached.at("alice"), false) << "join marks the player unattached";
  EXPECT_EQ(s.cmd("player alice")["properties"]["textures"], Json::array({"character.png"}));
}

TEST_F(PlayerModelFixture, DefaultCarriesTheSevenPlayerModelNames) {
  auto* base = s.api().modules().table<DefaultTable>("default");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->registered_player_models, &model().registered_models) << "the same table, not a copy";
  EXPECT_EQ(base->player_attached, &model().player_attached) << "the same table, not a copy";
  base->player_register_model("test.b3d", PlayerModel{.textures = {"test.png"}});
  ASSERT_TRUE(model().registered_models.count("test.b3d"));
  base->player_set_model(alice(), "test.b3d");
  EXPECT_EQ(base->player_get_animation(alice()).model, "test.b3d");
  base->player_set_textures(alice(), std::vector<std::string>{"skin.png"});
  EXPECT_EQ(s.cmd("player alice")["properties"]["textures"], Json::array({"skin.png"}));
  base->player_set_model(alice(), "character.b3d");
  // A speed of 0 is kept as 0 and not replaced by the usual 30.
  base->player_set_animation(alice(), "lay", 0);
  expect_animation(162, 166, 0, "through default");

  // On a second server without player_api the two table pointers are null and the five functions
  // are empty, so a user of default's table has to test them before use.
  test::TestServer alone{test::TestServerOptions{.modules = std::vector<std::string>{"default"}}};
  auto* plain = alone.api().modules().table<DefaultTable>("default");
  ASSERT_NE(plain, nullptr) << "default loads without the player model";
  EXPECT_EQ(plain->registered_player_models, nullptr);
  EXPECT_FALSE(plain->player_register_model);
  EXPECT_EQ(plain->player_attached, nullptr);
  EXPECT_FALSE(plain->player_get_animation);
  EXPECT_FALSE(plain->player_set_model);
  EXPECT_FALSE(plain->player_set_textures);
  EXPECT_FALSE(plain->player_set_animation);
}

} // namespace
} // namespace vk
