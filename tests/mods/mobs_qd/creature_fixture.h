/*
 * Extends the basic creature fixture with a fixed, short module list and a few nodes registered by
 * the constructor once the server is up. Tests derive from it, join players themselves, and then
 * use the helpers to look up a player or to count and remove objects of one type through the
 * server's object table.
 */
#pragma once
// The creature module with players, and stand-ins for the base-family nodes
// its spawn lists and item map name (water, savanna ground, fortress brick).
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "qd_fixture.h"

namespace vk::test {

inline TestServerOptions creature_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  TestServerOptions o = qd_options(std::move(settings));
  // Replaces the list from qd_options but keeps its settings. The default and vkt_nether modules
  // are not in it, which is why their nodes are registered by hand below.
  o.modules = std::vector<std::string>{"vkt_init",    "vkt_worlds", "player_api", "vkt_player",
                                       "vkt_weather", "vkt_mobs",   "mobs_qd"};
  return o;
}

class CreatureTest : public QdTest {
protected:
  explicit CreatureTest(TestServerOptions options = creature_options()) : QdTest(std::move(options)) {
    ItemRegistry& items = ts.api().items();
    for (const char* water : {"default:water_source", "default:river_water_source"}) {
      ItemDef d;
      d.name = water;
      // Set up as a liquid source in the water group that creatures can enter, so that rules
      // asking for water accept it.
      d.drawtype = DrawType::liquid;
      d.liquidtype = LiquidType::source;
      d.walkable = false;
      d.groups = {{"water", 3}, {"liquid", 3}};
      items.register_node(d);
    }
    for (const char* solid : {"default:dirt_with_dry_grass", "vkt_nether:nether_brick"}) {
      ItemDef d;
      d.name = solid;
      d.groups = {{"opaque", 1}};
      items.register_node(d);
    }
  }
  // The player must have joined already; the text names the missing one if the lookup fails.
  Player& player(const std::string& name) { return found(ts.api().players().get(name).get(), "player " + name); }
  int count_of(const std::string& type) {
    int n = 0;
    // Objects marked as removed can still be in the table, so they are skipped to count only live
    // ones.
    for (const ObjectPtr& o : ts.api().objects().table().all()) n += !o->removed() && o->type_name() == type;
    return n;
  }
  void remove_all(const std::string& type) {
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (o->type_name() == type) ts.api().objects().remove(o);
  }
};

} // namespace vk::test
