// Poison: one chain of one-second ticks per poisoning, sharing the player's
// two counters, and the bar images that show it.
#include <algorithm>

#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/hudbars/hb.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"

namespace vk {

namespace {

// Sets only the two pictures and leaves the other fields of the change at their defaults, as the
// callers want to alter the look and not the value.
HudBarChange images(const std::string& icon, const std::string& bar) {
  HudBarChange c;
  c.icon = icon;
  c.bar = bar;
  return c;
}

} // namespace

// Registering a name again replaces its record. While hunger is inactive nothing is stored, so eat
// then works from the arguments of the item's own handler.
void VktHunger::register_food(const std::string& name, double points, const std::string& replace,
                              std::optional<int> poisontime, double poison, double exhaust_per_tick,
                              std::optional<double> poisonchance, const std::string& sound) {
  if (!active) return;
  registered_foods[name] = FoodRecord{points, replace, poisontime, poison, exhaust_per_tick, poisonchance, sound};
}

void VktHunger::reset_bars_poison_damage(ObjectRef* player) {
  if (hb_) hb_->change_hudbar(player, "health", images("hudbars_icon_health.png", "hudbars_bar_health.png"));
}

void VktHunger::reset_bars_poison_hunger(ObjectRef* player) {
  if (!hb_) return;
  hb_->change_hudbar(player, "hunger", images("hbhunger_icon.png", "hbhunger_bar.png"));
  if (debug) {
    HudBarChange c;
    c.bar = "vkt_hunger_bar_exhaustion.png";
    hb_->change_hudbar(player, "exhaustion", c);
  }
}

// Ends all poisonings of a player at once. Zero counters alone would not do: a new poisoning would
// raise them again, and a tick still waiting from an earlier chain would carry on. The raised
// generation makes such ticks stop.
void VktHunger::stop_poison(ObjectRef* obj) {
  Player* p = as_player(obj);
  if (!active || !p) return;
  const std::string& name = p->player_name();
  poison_damage[name] = 0;
  poison_hunger[name] = 0;
  ++poison_generation_[name];
  reset_bars_poison_damage(p);
  reset_bars_poison_hunger(p);
}

// The two counters hold how many running chains hurt the player and how many drain hunger; the
// poisoned bar pictures stay until the matching counter is back at 0. The food must have a
// poisontime, which meal checks before calling.
void VktHunger::start_poison(Player& p, const FoodRecord& food) {
  const std::string& name = p.player_name();
  if (food.poison > 0) {
    if (hb_)
      hb_->change_hudbar(&p, "health",
                         images("hbhunger_icon_health_poison.png", "hbhunger_bar_health_poison.png"));
    ++poison_damage[name];
  }
  if (food.exhaust > 0) {
    if (hb_) {
      hb_->change_hudbar(&p, "hunger", images("vkt_hunger_icon_foodpoison.png", "vkt_hunger_bar_foodpoison.png"));
      if (debug) {
        HudBarChange c;
        c.bar = "vkt_hunger_bar_foodpoison.png";
        hb_->change_hudbar(&p, "exhaustion", c);
      }
    }
    ++poison_hunger[name];
  }
  // The first tick runs at once, not after a second, and the chain remembers the generation it was
  // started in.
  poison_tick({name, *food.poisontime, 0, food.poison, food.exhaust, poison_generation_[name]});
}

// One step of a chain, which schedules the next step itself. With a time of 4 and damage 1 it runs
// at 0, 1, 2 and 3 seconds and takes up to 4 hit points. A player who has left ends the chain.
void VktHunger::poison_tick(Poisoning chain) {
  Player* p = online(chain.player);
  if (!active || !p) return;
  const std::string& name = chain.player;
  int& damage_count = poison_damage[name];
  int& hunger_count = poison_hunger[name];
  if (chain.generation != poison_generation_[name]) return;
  // Both counters are also zeroed by on_join, so a chain from before a quick rejoin ends here
  // although its generation still matches.
  if (damage_count == 0 && hunger_count == 0) return;

  ++chain.elapsed;
  if (chain.elapsed < chain.time) {
    // The chain is captured by value, so the waiting step carries its own elapsed count.
    api_.server().after(1, [this, chain] { poison_tick(chain); });
  } else {
    // The last step gives back only what start_poison counted for this chain. With two damaging
    // chains the counter goes from 2 to 1 and the poisoned picture stays until the second one
    // ends.
    if (chain.damage > 0) damage_count = std::max(damage_count - 1, 0);
    if (chain.exhaust > 0) hunger_count = std::max(hunger_count - 1, 0);
    if (damage_count <= 0) reset_bars_poison_damage(p);
    if (hunger_count <= 0) reset_bars_poison_hunger(p);
  }
  int hp = p->hp();
  // Poison does not kill: at 2 hit points a damage of 1 leaves 1, and at 1 it is skipped. The
  // final step still does its damage and exhaustion.
  if (hp - chain.damage >= 1) api_.players().set_hp(*p, hp - static_cast<int>(chain.damage));
  exhaust(name, chain.exhaust);
}

} // namespace vk
