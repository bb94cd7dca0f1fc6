/*
 * Checks the JSON that describes a player's sky and clouds, first with the defaults of a fresh
 * player and then after both were set.
 */
#include <gtest/gtest.h>

#include "engine/players/player_sky.h"
#include "support/test_server.h"

namespace vk {
namespace {

TEST(PlayerSky, AnswersTheSkyAndTheClouds) {
  test::TestServer s({.modules = std::vector<std::string>{}});
  auto p = s.engine().players.join("ann");
  Json fresh = sky_and_clouds_json(*p);
  EXPECT_EQ(fresh["sky"]["type"], "regular");
  EXPECT_EQ(fresh["clouds"]["height"], 120);
  SkyParams box{"skybox", "#000000", std::vector<std::string>(6, "end.png"), false};
  p->set_sky(box);
  // Starts from the current clouds, so fields not assigned here keep their values when the whole
  // set is written back.
  CloudParams clouds = p->clouds();
  clouds.color = "#5D5D5FE8";
  clouds.speed = {-2, 0};
  p->set_clouds(clouds);
  Json j = sky_and_clouds_json(*p);
  EXPECT_EQ(j["sky"], Json::parse(R"({"type":"skybox","base_color":"#000000","textures":
      ["end.png","end.png","end.png","end.png","end.png","end.png"],"clouds":false})"));
  EXPECT_EQ(j["clouds"]["color"], "#5D5D5FE8");
  EXPECT_EQ(j["clouds"]["speed"], Json::parse(R"({"x":-2.0,"y":0.0})"));
}

} // namespace
} // namespace vk
