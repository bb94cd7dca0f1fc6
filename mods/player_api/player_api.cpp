/*
 * Keeps a record of model, textures and running animation under each player's name and applies
 * changes to the player object. Joining sets the character model, which also starts its stand
 * animation; from then on every server step runs animate, which picks an animation from hit points
 * and controls and passes it to set_animation. That method ignores a name already on record, so
 * clearing the recorded name is what makes the same animation start again. A model has to be
 * registered before set_model can treat it as a mesh.
 */
#include "mods/player_api/player_api.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

namespace {

// on_join repeats the stand, walk, mine and walk_mine ranges and the speed for the local
// animation, so change both places together.
PlayerModel character_model() {
  PlayerModel m;
  m.animation_speed = kDefaultAnimationSpeed;
  m.textures = {"character.png"};
  m.animations = {
      {"stand", {0, 79}},  {"sit", {81, 160}},  {"lay", {162, 166}},
      {"walk", {168, 187}}, {"mine", {189, 198}}, {"walk_mine", {200, 219}},
  };
  return m;
}

} // namespace

PlayerApi* find_player_api(Api& api) { return api.modules().table<PlayerApi>("player_api"); }

// Null when the recorded name is not registered, so callers must check. The pointer stays valid
// while the entry exists, because std::map does not move its nodes.
const PlayerModel* PlayerApi::model_of(const PlayerState& s) const {
  auto it = registered_models.find(s.model);
  return it == registered_models.end() ? nullptr : &it->second;
}

PlayerApi::AnimationState PlayerApi::get_animation(const Player& player) const {
  // Looks up without inserting, so a query about an unknown player leaves no record behind.
  auto it = players_.find(player.player_name());
  if (it == players_.end()) return {};
  return {it->second.model, it->second.textures, it->second.animation};
}

void PlayerApi::set_model(Player& player, const std::string& model_name) {
  PlayerState& s = players_[player.player_name()];
  auto it = registered_models.find(model_name);
  ObjectProperties props = player.properties();
  if (it != registered_models.end()) {
    // Setting the recorded model again does nothing, not even after its definition was registered
    // anew.
    if (s.model == model_name) return;
    const PlayerModel& m = it->second;
    props.mesh = model_name;
    // Textures remembered from set_textures outrank the model's own.
    props.textures = s.textures ? *s.textures : m.textures;
    props.visual = "mesh";
    props.visual_size = {m.visual_size.x, m.visual_size.y, m.visual_size.x};
    props.collisionbox = m.collisionbox;
    props.stepheight = m.stepheight;
    props.eye_height = m.eye_height;
    player.set_properties(props);
    // Must come before set_animation, which finds the frame ranges through the recorded model.
    s.model = model_name;
    set_animation(player, "stand");
    return;
  }
  // An unknown model: a flat two-sided picture standing upright.
  props.visual = "upright_sprite";
  props.mesh.clear();
  props.textures = {"player.png", "player_back.png"};
  props.visual_size = {1, 2, 1};
  props.collisionbox = {-0.3, 0.0, -0.3, 0.3, 1.75, 0.3};
  props.stepheight = 0.6;
  props.eye_height = 1.625;
  player.set_properties(props);
  s.model = model_name;
}

void PlayerApi::set_textures(Player& player, std::optional<std::vector<std::string>> textures) {
  PlayerState& s = players_[player.player_name()];
  const PlayerModel* m = model_of(s);
  std::vector<std::string> shown = textures ? *textures : (m ? m->textures : std::vector<std::string>{});
  // Copied before the move below. The record is filled even when no textures were given, so a
  // later set_model shows these too.
  s.textures = shown;
  ObjectProperties props = player.properties();
  props.textures = std::move(shown);
  player.set_properties(props);
}

void PlayerApi::set_animation(Player& player, const std::string& name, std::optional<double> speed) {
  PlayerState& s = players_[player.player_name()];
  // Compares the name only: a new speed for the running animation has no effect unless the record
  // is cleared first.
  if (s.animation == name) return;
  const PlayerModel* m = model_of(s);
  if (!m) return;
  auto range = m->animations.find(name);
  if (range == m->animations.end()) return;
  // Recorded only after both lookups succeed, so an unknown name leaves the former animation on
  // record.
  s.animation = name;
  ObjectAnimation a;
  a.frame_start = range->second.x;
  a.frame_end = range->second.y;
  if (speed) a.speed = *speed;
  else if (m->animation_speed) a.speed = *m->animation_speed;
  a.blend = 0;
  a.loop = true;
  player.set_animation(a);
}

void PlayerApi::animate(Player& player) {
  const std::string& name = player.player_name();
  auto attached = player_attached.find(name);
  // A missing entry counts as not attached.
  if (attached != player_attached.end() && attached->second) return;
  PlayerState& s = players_[name];
  const PlayerModel* m = model_of(s);
  if (!m) return;
  const PlayerControls& c = player.controls();
  bool walking = c.up || c.down || c.left || c.right;
  double model_speed = m->animation_speed.value_or(kDefaultAnimationSpeed);
  // With the character model, sneaking lowers 30 frames per second to 15.
  double speed = c.sneak ? model_speed / 2 : model_speed;
  // Zero hit points win over every control, so a dead player lies still even with keys held.
  if (player.hp() == 0) {
    set_animation(player, "lay", model_speed);
  } else if (walking) {
    // Checked only while walking: without the reset, "walk" would still match the record and keep
    // its old speed.
    if (s.sneak != c.sneak) {
      s.animation.clear(); // the next start takes the new speed
      s.sneak = c.sneak;
    }
    set_animation(player, c.dig ? "walk_mine" : "walk", speed);
  } else if (c.dig) {
    set_animation(player, "mine", model_speed);
  } else {
    set_animation(player, "stand", speed);
  }
}

void PlayerApi::on_join(Player& player) {
  player_attached[player.player_name()] = false;
  set_model(player, "character.b3d");
  player.set_local_animation({{0, 79}, {168, 187}, {189, 198}, {200, 219}, 30});
  player.set_hotbar_image("gui_hotbar.png");
  player.set_hotbar_selected_image("gui_hotbar_selected.png");
}

void PlayerApi::on_leave(const Player& player) {
  auto it = players_.find(player.player_name());
  if (it == players_.end()) return;
  // Without this, set_model would return early when the player rejoins and the new player object
  // would never get its mesh.
  it->second.model.clear();
  it->second.textures.reset();
  it->second.animation.clear();
}

void load_player_api(Api& api) {
  // The callbacks below keep plain references to the table and api, so both must outlive them.
  auto& table = api.modules().set_table("player_api", std::make_shared<PlayerApi>());
  table.register_model("character.b3d", character_model());
  api.players().register_on_joinplayer([&table](Player& p) { table.on_join(p); });
  api.players().register_on_leaveplayer([&table](Player& p, bool) { table.on_leave(p); });
  api.server().register_step([&table, &api](double) {
    for (const auto& p : api.players().connected()) table.animate(*p);
  });
}

} // namespace vk
