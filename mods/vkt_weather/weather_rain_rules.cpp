/*
 * Registers periodic node rules from a table, each row pairing node names and timing with an
 * action. One shared wrapper tests for rain and open sky before it runs an action, so the actions
 * don't test for these themselves. The rain flag is also set during thunder, so the rules work
 * then too.
 */
#include "mods/vkt_weather/weather_rain_rules.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

namespace {

using RainAction = std::function<void(Api&, VktWeather&, const Pos&, const Node&)>;

struct RainRule {
  const char* label;
  std::vector<std::string> nodenames;
  double interval;
  int chance;
  RainAction action;
};

// The next fill level of a cauldron.
const std::map<std::string, std::string> kCauldronFill = {
    {"vkt_cauldrons:cauldron", "vkt_cauldrons:cauldron_1"},
    {"vkt_cauldrons:cauldron_1", "vkt_cauldrons:cauldron_2"},
    {"vkt_cauldrons:cauldron_2", "vkt_cauldrons:cauldron_3"},
};

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<RainRule>& rain_rules() {
  static const std::vector<RainRule> rules = {
      {.label = "Rain extinguishes fire",
       .nodenames = {"vkt_fire:fire"},
       .interval = 2.0,
       .chance = 2,
       .action =
           [](Api& api, VktWeather& weather, const Pos& pos, const Node&) {
             // Switching the flag off takes effect at once, since it is read on each run and not
             // at registration.
             if (!weather.rain.extinguish_fire) return;
             api.world().remove_node(pos);
             SoundParams at;
             at.pos = to_real(pos);
             at.max_hear_distance = 8;
             api.effects().sound_play({"fire_extinguish_flame", 0.1}, at);
           }},
      {.label = "Rain fills cauldrons with water",
       .nodenames = {"vkt_cauldrons:cauldron", "vkt_cauldrons:cauldron_1", "vkt_cauldrons:cauldron_2"},
       .interval = 56.0,
       .chance = 1,
       .action =
           [](Api& api, VktWeather&, const Pos& pos, const Node& node) {
             // Each run raises the level by one, from cauldron to cauldron_1 and so on. cauldron_3
             // is not in the rule's node names, so a full one is left alone.
             auto next = kCauldronFill.find(node.name);
             if (next != kCauldronFill.end()) api.world().set_node(pos, Node{next->second, 0, node.param2});
           }},
      {.label = "Rain hydrates farmland",
       .nodenames = {"vkt_farming:soil"},
       .interval = 22.0,
       .chance = 3,
       .action =
           [](Api& api, VktWeather&, const Pos& pos, const Node& node) {
             // The wet node has another name, so this rule does not touch it again while it stays
             // wet.
             api.world().set_node(pos, Node{"vkt_farming:soil_wet", 0, node.param2});
           }},
  };
  return rules;
}

} // namespace

void register_rain_rules(Api& api, VktWeather& weather) {
  for (const RainRule& r : rain_rules()) {
    PeriodicRule rule;
    rule.label = r.label;
    rule.nodenames = r.nodenames;
    rule.interval = r.interval;
    rule.chance = r.chance;
    // The action is copied into the rule, but api and weather are held by reference and must
    // outlive it. is_outdoor reads the light one node above, so it also works for solid nodes such
    // as soil.
    rule.action = [&api, &weather, act = r.action](const Pos& pos, const Node& node) {
      if (weather.rain.raining && weather.is_outdoor(to_real(pos))) act(api, weather, pos, node);
    };
    api.world().register_abm(std::move(rule));
  }
}

} // namespace vk
