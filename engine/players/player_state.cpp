/*
 * Builds the JSON record of a player's look, view and controls from the player's current state.
 * Small helpers each turn one structure into JSON, and player_state_json puts their results under
 * its own keys, then merges in the sky and clouds. It only reads the player.
 */
#include "engine/players/player_state.h"

#include "engine/players/player.h"
#include "engine/players/player_sky.h"

namespace vk {

namespace {
// Vectors become plain arrays here, so (1, 2, 3) is written as [1,2,3] without axis names.
Json vec_json(const Vec3d& v) { return Json::array({v.x, v.y, v.z}); }
Json range_json(const Vec2d& r) { return Json::array({r.x, r.y}); }

Json visual_json(const ObjectProperties& p) {
  return Json{{"visual", p.visual},
              {"mesh", p.mesh},
              {"textures", p.textures},
              {"visual_size", vec_json(p.visual_size)},
              {"collisionbox", p.collisionbox},
              {"stepheight", p.stepheight},
              {"eye_height", p.eye_height}};
}

Json animation_json(const ObjectAnimation& a) {
  return Json{{"frames", Json::array({a.frame_start, a.frame_end})},
              {"speed", a.speed},
              {"blend", a.blend},
              {"loop", a.loop}};
}

Json local_animation_json(const LocalAnimation& a) {
  return Json{{"idle", range_json(a.idle)},
              {"walk", range_json(a.walk)},
              {"dig", range_json(a.dig)},
              {"walk_dig", range_json(a.walk_dig)},
              {"speed", a.speed}};
}
} // namespace

Json player_state_json(const Player& p) {
  // Empty when no override is set; the key is then still written, with null, so a reader can tell
  // that from a ratio of 0.
  auto ratio = p.day_night_ratio();
  Json state{{"name", p.player_name()},
              {"properties", visual_json(p.properties())},
              {"animation", animation_json(p.animation())},
              {"local_animation", local_animation_json(p.local_animation())},
              {"eye_offset", Json{{"first", vec_json(p.eye_offset_first())}, {"third", vec_json(p.eye_offset_third())}}},
              {"physics", physics_to_json(p.physics_override())},
              {"hud_flags", p.hud_flags()},
              {"light_override", ratio ? Json(*ratio) : Json(nullptr)},
              {"hotbar", Json{{"image", p.hotbar_image()}, {"selected_image", p.hotbar_selected_image()}}},
              {"yaw", p.yaw()}};
  // Merges at the top level: a key already in the record would be replaced, so new fields need
  // names that differ from these.
  state.update(sky_and_clouds_json(p));
  return state;
}

} // namespace vk
