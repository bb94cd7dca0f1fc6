// Lying down and standing up, the right-click by night, the bed form and
// the night skip once every connected player sleeps.
#include <cmath>
#include <numbers>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/forms/escape.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/beds/beds_table.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {

const Translator S("beds");

// The yaw of a player lying in a bed of that facing: the head towards the pillow.
double lying_yaw(uint8_t facing) {
  constexpr double pi = std::numbers::pi;
  static constexpr double yaws[4] = {pi, pi / 2, 0, -pi / 2};
  return yaws[facing % 4];
}

void set_attached(Api& api, const std::string& name, bool attached) {
  if (auto* base = api.modules().table<DefaultTable>("default"); base && base->player_attached)
    (*base->player_attached)[name] = attached;
}

void play(Api& api, Player& player, const std::string& animation, double speed) {
  if (auto* base = api.modules().table<DefaultTable>("default"); base && base->player_set_animation)
    base->player_set_animation(player, animation, speed);
}

// Everything lying down changed, back as it was: physics, view, wield item, animation.
void release_body(Api& api, Player& player) {
  player.set_eye_offset({0, 0, 0}, {0, 0, 0});
  set_attached(api, player.player_name(), false);
  PhysicsOverride physics = player.physics_override();
  physics.speed = physics.jump = physics.gravity = 1;
  player.set_physics_override(physics);
  player.set_hud_flags({{"wielditem", true}});
  play(api, player, "stand", 30);
}

} // namespace

bool Beds::night_skip_enabled() const { return api_.settings().get_bool("enable_bed_night_skip", true); }
bool Beds::singleplayer() const { return api_.settings().get_bool("singleplayer", false); }

void Beds::lay_down(Player& p, const Vec3d& before, const Pos& foot) {
  const std::string& name = p.player_name();
  pos[name] = before;
  bed_position[name] = foot;
  player.insert(name);
  p.set_eye_offset({0, -13, 0}, {0, 0, 0});
  const uint8_t facing = api_.world().get_node(foot).param2;
  p.set_look(lying_yaw(facing), p.pitch());
  PhysicsOverride physics = p.physics_override();
  physics.speed = physics.jump = physics.gravity = 0;
  p.set_physics_override(physics);
  const Pos dir = facedir_to_dir(facing % 4);
  p.set_pos(Vec3d{foot.x + dir.x * 0.5, double(foot.y), foot.z + dir.z * 0.5});
  set_attached(api_, name, true);
  p.set_hud_flags({{"wielditem", false}});
  play(api_, p, "lay", 0);
}

void Beds::stand_up(Player& p, bool leaving) {
  const std::string& name = p.player_name();
  player.erase(name);
  bed_position.erase(name);
  if (leaving) return;
  if (auto before = pos.find(name); before != pos.end()) p.set_pos(before->second);
  p.set_look(api_.random().range(1, 180) / 100.0, p.pitch());
  release_body(api_, p);
}

void Beds::on_die(Player& p) {
  if (!player.erase(p.player_name())) return;
  bed_position.erase(p.player_name());
  release_body(api_, p);
}

std::string Beds::form(bool good_morning) const {
  const size_t connected = api_.players().connected().size();
  std::string f = formspec;
  if (good_morning) return f + "label[2.7,11;" + escape_form_text(S(" Good morning.")) + "]";
  f += "label[2.2,11;" + escape_form_text(std::to_string(player.size()) + S(" of ") + std::to_string(connected) +
                                          S(" players are in bed")) + "]";
  if (double(player.size()) > double(connected) / 2 && night_skip_enabled())
    f += "button_exit[2,8;4,0.75;force;" + escape_form_text(S("Force night skip")) + "]";
  return f;
}

void Beds::show_form_to_sleepers(bool good_morning) {
  const std::string f = form(good_morning);
  for (const std::string& name : std::set<std::string>(player)) api_.forms().show_formspec(name, kBedFormName, f);
}

bool Beds::everyone_in_bed() const {
  const auto& connected = api_.players().connected();
  if (connected.empty()) return false;
  for (const auto& p : connected)
    if (!player.count(p->player_name())) return false;
  return true;
}

// Nothing is checked again when it runs: whoever lies in bed then is woken.
void Beds::schedule_night_skip(bool even_alone) {
  api_.server().after(kNightSkipDelay, [this, even_alone] {
    const bool skip = night_skip_enabled();
    if (even_alone || !singleplayer()) show_form_to_sleepers(skip);
    if (skip) {
      skip_night();
      kick_players();
    }
  });
}

void Beds::on_rightclick(const Pos& foot, Player& p) {
  const std::string& name = p.player_name();
  const double tod = api_.clock().time_of_day();
  if (tod > 0.2 && tod < 0.805) {
    if (player.count(name)) stand_up(p, false);
    api_.chat().send_player(name, S("You can only sleep at night."));
    return;
  }
  if (!player.count(name)) {
    lay_down(p, p.pos(), foot);
    set_spawns();
  } else {
    stand_up(p, false);
  }
  if (!singleplayer()) show_form_to_sleepers(false);
  if (everyone_in_bed()) schedule_night_skip(false);
}

void Beds::on_fields(Player& p, const std::map<std::string, std::string>& fields) {
  const size_t in_bed = player.size();
  const bool sender_in_bed = player.count(p.player_name()) != 0;
  if (fields.count("quit") || fields.count("leave")) {
    stand_up(p, false);
    show_form_to_sleepers(false);
  }
  // Only a sleeper may force the skip: a stale or forged form changes nothing.
  if (fields.count("force") && sender_in_bed) {
    const double connected = double(api_.players().connected().size());
    if (connected / 2 < double(in_bed) && night_skip_enabled()) {
      show_form_to_sleepers(true);
      skip_night();
      kick_players();
    } else {
      show_form_to_sleepers(false);
    }
  }
}

void Beds::on_leave(Player& p) {
  stand_up(p, true);
  if (everyone_in_bed()) schedule_night_skip(true);
}

void Beds::kick_players() {
  for (const std::string& name : std::set<std::string>(player))
    if (PlayerPtr p = api_.players().get(name)) stand_up(*p, false);
}

void Beds::skip_night() { api_.clock().set_time_of_day(kMorning); }

bool Beds::on_respawn(Player& p) {
  auto it = spawn.find(p.player_name());
  if (it == spawn.end()) return false;
  p.set_pos(it->second);
  return true;
}

} // namespace vk
