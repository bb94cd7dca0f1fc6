#pragma once
// The table "vkt_hunger": hunger, saturation and exhaustion of every player
// in the player metadata, poison, the hunger bars and the game-wide eating
// routine. With damage off (`active` false) the hunger rules are off and
// the value queries answer fixed values; eating still works.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/random.h"
#include "engine/players/eating.h"

namespace vk {

class Api;
class Hb;
class ObjectRef;
class Player;

struct FoodRecord {
  double saturation = 0; // hunger points the food adds
  std::string replace;   // item string given back; "" gives nothing
  std::optional<int> poisontime; // poison ticks, one a second; none: no poison
  double poison = 0;     // hit points lost per tick
  double exhaust = 0;    // exhaustion added per tick
  std::optional<double> poisonchance; // percent; none: every time
  std::string sound;
};

class VktHunger {
public:
  static constexpr double EXHAUST_DIG = 5;
  static constexpr double EXHAUST_ATTACK = 100;
  static constexpr double EXHAUST_DAMAGE = 100;
  static constexpr double EXHAUST_REGEN = 6000;
  static constexpr double EXHAUST_LVL = 4000;
  static constexpr double SATURATION_INIT = 5;
  static constexpr double EXHAUST_JUMP = 50;
  static constexpr double EXHAUST_SPRINT_JUMP = 200;
  static constexpr double EXHAUST_SWIM = 10;
  static constexpr double EXHAUST_SPRINT = 100;
  static constexpr double HUD_TICK = 0.1;
  static constexpr double HUNGER_MAX = 20;

  VktHunger(Api& api, Hb* hb, bool active, bool debug);
  VktHunger(const VktHunger&) = delete;
  VktHunger& operator=(const VktHunger&) = delete;

  const bool active;
  const bool debug;
  std::map<std::string, FoodRecord> registered_foods;
  std::map<std::string, int64_t> last_eat; // whole wall-clock seconds; -1: the next meal may come at once
  std::map<std::string, int> poison_damage, poison_hunger;

  // ---- values (a player argument is a player object; others are refused)
  void init_player(ObjectRef* player);
  double get_hunger(ObjectRef* player) const;
  double get_saturation(ObjectRef* player) const;
  double get_exhaustion(ObjectRef* player) const;
  bool set_hunger(ObjectRef* player, double hunger, bool update_bars = true);
  bool set_saturation(ObjectRef* player, double saturation, bool update_bar = true);
  bool set_exhaustion(ObjectRef* player, double exhaustion, bool update_bar = true);
  bool exhaust(const std::string& player, double amount);
  bool saturate(const std::string& player, double amount, bool update_bar = true);

  // ---- foods and poison
  void register_food(const std::string& name, double points, const std::string& replace = "",
                     std::optional<int> poisontime = {}, double poison = 0, double exhaust = 0,
                     std::optional<double> poisonchance = {}, const std::string& sound = "");
  void stop_poison(ObjectRef* player);
  void reset_bars_poison_damage(ObjectRef* player);
  void reset_bars_poison_hunger(ObjectRef* player);

  // ---- eating
  // The game's eating routine, installed as the engine's at load.
  ItemStack eating_routine(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                           ObjectRef* user, const PointedThing& pointed);
  ItemStack eat(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack, ObjectRef* user,
                const PointedThing& pointed);
  EatHandler item_eat(const FoodRecord& food);

  // ---- debug bars
  void update_saturation_hud(ObjectRef* player, std::optional<double> saturation, std::optional<double> hunger);
  void update_exhaustion_hud(ObjectRef* player, double exhaustion);

  // ---- callbacks
  // A node dug by `digger`: a digging player is exhausted by EXHAUST_DIG.
  void on_dignode(ObjectRef* digger);
  void on_join(Player& player);
  void on_respawn(Player& player);
  void step(double dtime);

private:
  struct Poisoning {
    std::string player;
    int time = 0, elapsed = 0;
    double damage = 0, exhaust = 0;
    uint64_t generation = 0;
  };
  void poison_tick(Poisoning poisoning);
  void start_poison(Player& player, const FoodRecord& food);
  ItemStack meal(const FoodRecord& food, ItemStack stack, ObjectRef* user);
  void meal_effects(Player& player, const ItemStack& food, double points);
  void regenerate_or_starve(Player& player);
  bool creative() const;
  int64_t wall_second() const;
  Player* online(const std::string& name) const;

  Api& api_;
  Hb* hb_;
  PcgRandom random_;
  // stop_poison ends every running chain of the player: a chain only ticks
  // while the player's generation is the one it started under.
  std::map<std::string, uint64_t> poison_generation_;
  double step_timer_ = 0;
  int step_count_ = 1;
};

// The table, or nullptr when the module is absent.
VktHunger* find_vkt_hunger(Api& api);

} // namespace vk
