/*
 * Shows health and breath through Hb bars instead of the engine's own. Registration defines the
 * two bars first and then hooks the player events: joining creates a player's bars and adds the
 * name to hb.players, leaving removes it, and the step callback refreshes the players in that set.
 * The callbacks hold references to api and hb, so both must outlive them.
 */
#include "mods/hudbars/builtin_bars.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/hudbars/hb.h"

namespace vk {

namespace {

constexpr double kHealthMax = 20, kBreathMax = 10;
constexpr int kFullBreath = 11;

// Full breath is 11 but the bar ends at 10, so 11 and 10 look alike; the test for hiding uses the
// raw value.
double breath_shown(const Player& p) { return std::min<double>(p.breath(), kBreathMax); }

} // namespace

bool damage_enabled(Api& api) { return api.settings().get_bool("enable_damage", true); }

// Brings both bars in line with the player. Frequent calls are cheap, as change_hudbar sends just
// what differs.
void Hb::update_builtin_bars(ObjectRef* obj) {
  Player* player = as_player(obj);
  if (!player) return;
  Player& p = *player;
  if (damage_enabled(api_)) {
    if (settings.forceload_default_hudbars) unhide_hudbar(&p, "health");
    if (p.breath() == kFullBreath && settings.autohide_breath) {
      hide_hudbar(&p, "breath");
    } else {
      unhide_hudbar(&p, "breath");
      change_hudbar(&p, "breath", breath_shown(p));
    }
    change_hudbar(&p, "health", p.hp());
  } else if (settings.forceload_default_hudbars) {
    // With damage off the bars exist only if force-loaded, and then they stay hidden.
    hide_hudbar(&p, "health");
    hide_hudbar(&p, "breath");
  }
}

void Hb::step(double dtime) {
  tick_timer_ += dtime;
  four_second_timer_ += dtime;
  // The second timer forces a refresh after 4 seconds even if settings.tick is longer. Both
  // restart from zero and drop the excess.
  if (tick_timer_ > settings.tick || four_second_timer_ > 4) {
    if (tick_timer_ > settings.tick) tick_timer_ = 0;
    if (damage_enabled(api_) || settings.forceload_default_hudbars) {
      for (const auto& name : players)
        if (auto p = api_.players().get(name)) update_builtin_bars(p.get());
    }
  }
  if (four_second_timer_ > 4) four_second_timer_ = 0;
}

void register_builtin_bars(Api& api, Hb& hb) {
  if (damage_enabled(api) || hb.settings.forceload_default_hudbars) {
    hb.register_hudbar("health", 0xFFFFFF, "Health",
                       {"hudbars_icon_health.png", "hudbars_bgicon_health.png", "hudbars_bar_health.png"},
                       kHealthMax, kHealthMax, false);
    hb.register_hudbar("breath", 0xFFFFFF, "Breath",
                       {"hudbars_icon_breath.png", "hudbars_bgicon_breath.png", "hudbars_bar_breath.png"},
                       kBreathMax, kBreathMax, true);
  }

  PlayerManager& players = api.players();
  players.register_on_joinplayer([&api, &hb](Player& p) {
    // The engine's bars go away even when damage is off and no replacement is created.
    p.set_hud_flags({{"healthbar", false}, {"breathbar", false}});
    bool damage = damage_enabled(api);
    if (damage || hb.settings.forceload_default_hudbars) {
      // No maximum is passed, so the bar takes its registered default of 20.
      hb.init_hudbar(&p, "health", p.hp(), std::nullopt, !damage);
      bool hide_breath = (p.breath() == kFullBreath && hb.settings.autohide_breath) || !damage;
      hb.init_hudbar(&p, "breath", breath_shown(p), std::nullopt, hide_breath);
    }
    // Comes after the bars are set up, so step and the hp callback leave the player alone until
    // then.
    hb.players.insert(p.player_name());
  });
  players.register_on_leaveplayer([&hb](Player& p, bool) { hb.players.erase(p.player_name()); });
  players.register_on_respawnplayer([&hb](Player& p) {
    hb.change_hudbar(&p, "health", p.hp());
    hb.hide_hudbar(&p, "breath");
    // False lets the usual choice of a respawn position go on.
    return false;
  });
  players.register_on_player_hpchange([&hb](Player& p, int, const HpChangeReason&) {
    if (hb.players.count(p.player_name())) hb.change_hudbar(&p, "health", p.hp());
  });
  api.server().register_step([&hb](double dtime) { hb.step(dtime); });
}

} // namespace vk
