#pragma once
// A server with the bow module on an empty world (air under open sky), a
// stand-in stone and water, a creature stand-in flagged `_pfe_is_mob`, and
// helpers to draw a bow through the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "mods/vkt_bows/vkt_bows_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions bows_options(std::vector<std::pair<std::string, std::string>> settings = {},
                                      std::string world_dir = "") {
  settings.emplace_back("mg_name", "singlenode");
  settings.emplace_back("server_unload_unused_data_timeout", "1000000");
  return {.modules = std::vector<std::string>{"vkt_bows"}, .settings = std::move(settings),
          .world_dir = std::move(world_dir)};
}

class BowsTest : public ::testing::Test {
public:
  // The stand-ins and the test area, in a server of the bow module.
  static void prepare(TestServer& s) {
    ItemRegistry& items = s.api().items();
    ItemDef stone;
    stone.name = "test:stone";
    items.register_node(stone);
    ItemDef water;
    water.name = "test:water";
    water.drawtype = DrawType::liquid;
    water.liquidtype = LiquidType::source;
    water.liquid_viscosity = 1;
    water.walkable = false;
    items.register_node(water);
    EntityDef mob;
    mob.name = "test:mob";
    mob.fields = {{"_pfe_is_mob", true}};
    mob.on_activate = [](Entity& self, const std::string&, double) { self.store_hp(100); };
    s.api().objects().register_entity(mob);
    EntityDef thing;
    thing.name = "test:thing";
    thing.on_activate = [](Entity& self, const std::string&, double) { self.store_hp(100); };
    s.api().objects().register_entity(thing);
    s.cmd("emerge -32,-16,-32 47,31,31");
  }

protected:
  explicit BowsTest(TestServerOptions options = bows_options()) : ts(std::move(options)) { prepare(ts); }

  VktBows& bows() { return *ts.api().modules().table<VktBows>("vkt_bows"); }
  Player& player(const std::string& name = "alice") { return *ts.api().players().get(name); }
  // A player at the position holding a bow in slot 1, with `arrows` arrows in slot 2.
  void archer(const std::string& name, Vec3d pos, int arrows = 1, const std::string& bow = "vkt_bows:bow") {
    ts.cmd("join " + name);
    ts.cmd("pos " + name + " " + pos_to_string(pos));
    ts.cmd("setstack " + name + " main 1 " + bow);
    if (arrows > 0) ts.cmd("setstack " + name + " main 2 vkt_bows:arrow " + std::to_string(arrows));
    ts.cmd("wield " + name + " 1");
  }
  // Holds the place button for `steps` hold reports, then releases it.
  void draw_and_release(const std::string& name, int steps) {
    ts.cmd("controls " + name + " place=1");
    ts.step(0.1 * (steps + 1)); // the press, then the hold reports
    ts.cmd("controls " + name + " place=0");
    ts.step(0.1);
  }
  std::string wielded(const std::string& name = "alice") { return player(name).wielded_item().to_string(); }
  std::vector<Entity*> of_type(const std::string& type) {
    std::vector<Entity*> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (Entity* e = entity_of(o); e && e->type_name() == type) out.push_back(e);
    std::sort(out.begin(), out.end(), [](const Entity* a, const Entity* b) { return a->id() < b->id(); });
    return out;
  }
  std::vector<Entity*> arrows() { return of_type(VktBows::kArrowEntity); }
  // Removes through a handle: the table may hold the last one.
  void discard(const Entity* e) { ts.api().objects().remove(ts.api().objects().get(e->id())); }
  ObjectPtr add(const std::string& type, Vec3d pos, const std::string& state = "") {
    return ts.api().objects().add_entity(pos, type, state);
  }
  void fill(const Pos& a, const Pos& b, const std::string& node) {
    for (int x = a.x; x <= b.x; ++x)
      for (int y = a.y; y <= b.y; ++y)
        for (int z = a.z; z <= b.z; ++z) ts.api().world().set_node({x, y, z}, Node{node});
  }

  TestServer ts;
};

} // namespace vk::test
