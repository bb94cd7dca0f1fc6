/*
 * Connects the hunger table to the server: loading creates it, sets the eating routine and
 * registers callbacks for joining, digging, respawning, punching, losing hit points and the server
 * step. Most of these callbacks end in exhaust, which wears down saturation and then hunger. The
 * step in turn reads hunger to heal or starve players. When damage is disabled, only the eating
 * routine and the join callback are set.
 */
#include "mods/vkt_hunger/vkt_hunger.h"

#include <memory>

#include "engine/actions/actions.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/hudbars/builtin_bars.h"
#include "mods/hudbars/hb.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"

namespace vk {

namespace {

// Damage and exhaust count for each tick, not for the whole poisoning. Rotten flesh, with 30 ticks
// of 100 exhaustion, adds 3000 in all, in steps that exhaust handles one by one.
struct PoisonousFood {
  const char* name;
  double points;
  int ticks;
  double damage, exhaust;
  // Compared with a draw from 0 to 100; nullopt means that the food poisons each time.
  std::optional<double> chance;
};

const PoisonousFood kPoisonousFoods[] = {
    {"vkt_farming:potato_item_poison", 2, 4, 1, 0, 60},
    {"vkt_mobitems:rotten_flesh", 4, 30, 0, 100, 80},
    {"vkt_mobitems:chicken", 2, 30, 0, 100, 30},
    {"vkt_mobitems:spider_eye", 2, 4, 1, 0, std::nullopt},
    {"vkt_fishing:pufferfish_raw", 1, 60, 1, 300, std::nullopt},
};

// The numbers given here are only starting values; on_join sets each player's own value and
// maximum, such as the present hunger as the maximum of the saturation bar.
void register_bars(Hb& hb, bool debug) {
  hb.register_hudbar("hunger", 0xFFFFFF, "Food", {"hbhunger_icon.png", "hbhunger_bgicon.png", "hbhunger_bar.png"},
                     20, 20, false);
  if (!debug) return;
  hb.register_hudbar("saturation", 0xFFFFFF, "Saturation",
                     {"vkt_hunger_icon_saturation.png", "vkt_hunger_bgicon_saturation.png",
                      "vkt_hunger_bar_saturation.png"},
                     VktHunger::SATURATION_INIT, 200, false, std::string("%s: %.1f/%d"));
  hb.register_hudbar("exhaustion", 0xFFFFFF, "Exhaust.",
                     {"vkt_hunger_icon_exhaustion.png", "vkt_hunger_bgicon_exhaustion.png",
                      "vkt_hunger_bar_exhaustion.png"},
                     0, VktHunger::EXHAUST_LVL, false, std::string("%s: %d/%d"));
}

} // namespace

// The metadata defaults are written first, because the bars below are started from the stored
// values.
void VktHunger::on_join(Player& p) {
  const std::string& name = p.player_name();
  init_player(&p);
  // A negative time opens the meal gate, so a player can eat right after joining.
  last_eat[name] = -1;
  if (!active) return;
  if (hb_) {
    hb_->init_hudbar(&p, "hunger", get_hunger(&p), HUNGER_MAX);
    if (debug) {
      hb_->init_hudbar(&p, "saturation", get_saturation(&p), get_hunger(&p));
      hb_->init_hudbar(&p, "exhaustion", get_exhaustion(&p), EXHAUST_LVL);
    }
  }
  poison_damage[name] = 0;
  poison_hunger[name] = 0;
}

// Nodes dug without a player, such as flowers removed by the pop-out rule, cost nobody anything.
void VktHunger::on_dignode(ObjectRef* digger) {
  if (digger && digger->is_player()) exhaust(digger->player_name(), EXHAUST_DIG);
}

// Poison is stopped first, so no waiting tick goes on hurting the revived player. The setters
// leave the bars alone, and each bar is redrawn once at the end.
void VktHunger::on_respawn(Player& p) {
  stop_poison(&p);
  last_eat[p.player_name()] = -1;
  // Must come before the saturation, which is clamped to the stored hunger: after starving at 0 it
  // would otherwise be written as 0.
  set_hunger(&p, HUNGER_MAX, false);
  set_saturation(&p, SATURATION_INIT, false);
  set_exhaustion(&p, 0, false);
  if (hb_) hb_->change_hudbar(&p, "hunger", HUNGER_MAX);
  update_saturation_hud(&p, SATURATION_INIT, HUNGER_MAX);
  update_exhaustion_hud(&p, 0);
}

// From hunger 18 up a wounded player gains one hit point and pays for it with exhaustion. At
// exactly 0 one is lost, but not the last: 2 goes to 1, and 1 stays. Anything between, even 0.5,
// does neither.
void VktHunger::regenerate_or_starve(Player& p) {
  double hunger = get_hunger(&p);
  int hp = p.hp();
  // The test for more than 0 hit points keeps this from bringing a dead player back.
  if (hunger >= 18 && hp > 0 && hp < 20) {
    api_.players().set_hp(p, hp + 1);
    exhaust(p.player_name(), EXHAUST_REGEN);
  } else if (hunger == 0 && hp - 1 >= 1) {
    api_.players().set_hp(p, hp - 1);
  }
}

// Acts on every eighth pass of a timer that needs more than 0.5 seconds. With steps of 0.2 the
// timer fires at 0.6, so players are treated every 4.8 seconds; the excess over 0.5 is dropped,
// not carried over.
void VktHunger::step(double dtime) {
  step_timer_ += dtime;
  if (step_timer_ <= 0.5) return;
  step_timer_ = 0;
  // Tested before the counter moves on, so the very first pass already treats the players.
  bool treat = step_count_ == 0;
  step_count_ = (step_count_ + 1) % 8;
  if (!treat) return;
  // Copy: a callback of a changed hit point may let a player leave.
  auto players = api_.players().connected();
  for (const auto& p : players) regenerate_or_starve(*p);
}

// The order matters: the bar table must exist before the hunger object is made, and that object
// before the foods are registered, as register_food looks at its active flag.
void load_vkt_hunger(Api& api) {
  Hb* hb = find_hb(api);
  if (!hb) api.modules().fatal("hb is missing: hudbars must load before vkt_hunger");
  bool active = damage_enabled(api);
  bool debug = active && api.settings().get_bool("vkt_hunger_debug", false);
  auto hunger = std::make_shared<VktHunger>(api, hb, active, debug);
  // The callbacks below all keep this reference, so the object in the module table has to live as
  // long as they can be called.
  VktHunger& h = api.modules().set_table("vkt_hunger", hunger);

  // Set even when hunger is inactive, so eating still takes the item, plays its effects and gives
  // the replacement.
  api.eating().set_routine([&h](std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                                ObjectRef* user, const PointedThing& pointed) {
    return h.eating_routine(hp_change, replace_with, std::move(stack), user, pointed);
  });

  PlayerManager& players = api.players();
  players.register_on_joinplayer([&h](Player& p) { h.on_join(p); });
  if (!active) return;
  api.actions().register_on_dignode([&h](Pos, const Node&, ObjectRef* digger) { h.on_dignode(digger); });

  for (const auto& f : kPoisonousFoods) h.register_food(f.name, f.points, "", f.ticks, f.damage, f.exhaust, f.chance);
  register_bars(*hb, debug);
  players.register_on_respawnplayer([&h](Player& p) {
    h.on_respawn(p);
    return false;
  });
  players.register_on_punchplayer(
      [&h](Player&, ObjectRef* hitter, double, const ToolCapabilities&, Vec3d, int) {
        // The one who strikes pays here; the one who is struck pays through the hit point callback
        // below, if points are really lost.
        if (hitter && hitter->is_player()) h.exhaust(hitter->player_name(), VktHunger::EXHAUST_ATTACK);
        return false;
      });
  players.register_on_player_hpchange([&h](Player& p, int change, const HpChangeReason&) {
    // Only losses count. Healing has a positive change, and regenerate_or_starve charges for it on
    // its own.
    if (change < 0) h.exhaust(p.player_name(), VktHunger::EXHAUST_DAMAGE);
  });
  api.server().register_step([&h](double dtime) { h.step(dtime); });
}

} // namespace vk
