/*
 * Gives the weapon tests a running server and a record of hits. Tests launch projectiles through
 * console commands or add them directly, let time pass with ts.step, and then read either the
 * punches list, which the two registered test entities append to, or the entities and items left
 * in the world. Punches pile up over a test until it clears the list.
 */
#pragma once
// A server with the ranged weapons over the base module on an empty world
// (air under open sky), a creature stand-in and a plain entity that count
// the punches they take, and helpers to throw and fire from the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "mods/rangedweapons/rangedweapons_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions ranged_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  settings.emplace_back("mg_name", "singlenode");
  settings.emplace_back("server_unload_unused_data_timeout", "1000000");
  return {.modules = std::vector<std::string>{"default", "rangedweapons"}, .settings = std::move(settings)};
}

class RangedTest : public ::testing::Test {
protected:
  explicit RangedTest(TestServerOptions options = ranged_options()) : ts(std::move(options)) {
    for (const char* name : {"test:mob", "test:thing"}) {
      EntityDef def;
      def.name = name;
      if (std::string(name) == "test:mob") def.fields = {{"_pfe_is_mob", true}};
      // With 1000 points a target outlives repeated punches, and the health it has lost equals the
      // summed damage.
      def.on_activate = [](Entity& self, const std::string&, double) { self.store_hp(1000); };
      def.on_punch = [this](Entity& self, ObjectRef* puncher, double tflp, const ToolCapabilities* caps,
                            std::optional<Vec3d>, int damage) {
        // A missing puncher is recorded as an empty name and missing capabilities as interval 0.
        // Returning false still lets the damage reach the target's health, which the tests read as
        // well.
        punches.push_back({self.id(), puncher ? puncher->type_name() : "", tflp,
                           caps ? caps->full_punch_interval : 0, damage});
        return false;
      };
      ts.api().objects().register_entity(def);
    }
    ts.cmd("emerge -32,-16,-32 47,31,31");
  }

  struct Punch {
    uint64_t target;
    std::string by;
    double time, interval;
    int damage;
  };

  Rangedweapons& rw() { return *ts.api().modules().table<Rangedweapons>("rangedweapons"); }
  Player& player(const std::string& name = "alice") { return *ts.api().players().get(name); }
  void shooter(const std::string& name, Vec3d pos, const std::string& weapon) {
    ts.cmd("join " + name);
    ts.cmd("pos " + name + " " + pos_to_string(pos));
    ts.cmd("setstack " + name + " main 1 " + weapon);
    ts.cmd("wield " + name + " 1");
  }
  std::vector<Entity*> of_type(const std::string& type) {
    std::vector<Entity*> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (Entity* e = entity_of(o); e && e->type_name() == type) out.push_back(e);
    // Sorting by id makes the result independent of the order of the object table. The pointers
    // own nothing, so they have to be fetched again after a step that may have removed an entity.
    std::sort(out.begin(), out.end(), [](const Entity* a, const Entity* b) { return a->id() < b->id(); });
    return out;
  }
  std::vector<std::string> dropped() {
    std::vector<std::string> out;
    for (Entity* e : of_type(kItemEntityName)) out.push_back(item_entity::get_item(*e).to_string());
    std::sort(out.begin(), out.end());
    return out;
  }
  size_t entity_count() {
    size_t n = 0;
    for (const ObjectPtr& o : ts.api().objects().table().all()) n += entity_of(o) != nullptr;
    return n;
  }
  // Removes through a handle: the table may hold the last one.
  void discard(const Entity* e) { ts.api().objects().remove(ts.api().objects().get(e->id())); }
  ObjectPtr add(const std::string& type, Vec3d pos) { return ts.api().objects().add_entity(pos, type); }
  // Both corners are included, so equal corners set one node.
  void fill(const Pos& a, const Pos& b, const std::string& node) {
    for (int x = a.x; x <= b.x; ++x)
      for (int y = a.y; y <= b.y; ++y)
        for (int z = a.z; z <= b.z; ++z) ts.api().world().set_node({x, y, z}, Node{node});
  }
  std::string slot(int index, const std::string& name = "alice") {
    // Slots count from 1 as in the console commands, the list from 0: slot(5) reads index 4.
    return player(name).inventory().list("main")->get(index - 1).to_string();
  }

  // Declared before the server and so destroyed after it: the punch callbacks registered there
  // hold this fixture and write to the list.
  std::vector<Punch> punches;
  TestServer ts;
};

} // namespace vk::test
