#pragma once
// A server with the mob engine and its neighbours on an empty world (air
// under open sky), stand-in nodes for the ground, liquids and fire, and
// helpers to register mob types and read mobs through the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "mods/vkt_mobs/mobs_table.h"
#include "support/test_server.h"

namespace vk::test {

// What a lookup found; a test that reads something absent fails with `what`
// in its message instead of reading through an empty pointer or optional.
template <class T> T& found(T* thing, const std::string& what) {
  if (!thing) throw std::runtime_error(what + " not found");
  return *thing;
}
template <class T> T found(std::optional<T> thing, const std::string& what) {
  if (!thing) throw std::runtime_error(what + " not found");
  return *std::move(thing);
}

inline TestServerOptions mob_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  settings.emplace_back("mg_name", "singlenode");
  settings.emplace_back("server_unload_unused_data_timeout", "1000000"); // keep the test area loaded
  return {.modules = std::vector<std::string>{"vkt_init", "vkt_worlds", "vkt_weather", "vkt_mobs"},
          .settings = std::move(settings)};
}

class MobTest : public ::testing::Test {
protected:
  explicit MobTest(TestServerOptions options = mob_options()) : ts(std::move(options)) {
    register_nodes();
    ts.cmd("emerge -32,-16,-32 31,31,31");
  }

  Mobs& mobs() { return found(ts.api().modules().table<Mobs>("mobs"), "the table \"mobs\""); }

  // A plain mob type: the fields given over a small animal's.
  void register_mob(const std::string& name, Json fields = Json::object(), MobHooks hooks = {}) {
    Json def = {{"type", "animal"}, {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.6, 0.4}}};
    def.update(fields);
    mobs().register_mob(name, MobDefinition{def, std::move(hooks)});
  }
  // Adds a mob; answers its id (0 when it removed itself).
  uint64_t add(const std::string& name, Vec3d pos = {0.5, 1, 0.5}, const std::string& state = "") {
    Json r = ts.cmd("addentity " + pos_to_string(pos) + " " + name + (state.empty() ? "" : " " + state));
    return r["ok"] == true ? r["id"].get<uint64_t>() : 0;
  }
  Json entity(uint64_t id) { return ts.cmd("entity " + std::to_string(id)); }
  Json own(uint64_t id) { return entity(id)["own"]; }
  Mob mob(uint64_t id) { return found(mob_of(ts.api().objects().get(id).get(), mobs()), "mob " + std::to_string(id)); }
  bool alive(uint64_t id) {
    ObjectPtr o = ts.api().objects().get(id);
    return o && !o->removed();
  }
  void fill(const Pos& a, const Pos& b, const std::string& node) {
    for (int x = a.x; x <= b.x; ++x)
      for (int y = a.y; y <= b.y; ++y)
        for (int z = a.z; z <= b.z; ++z) ts.api().world().set_node({x, y, z}, Node{node});
  }
  // Flat stone in the layers top - 1 and top: its surface is at top + 0.5.
  void ground(int top = 0) { fill({-16, top - 1, -16}, {15, top, 15}, "test:stone"); }
  // The item strings of every dropped item, sorted.
  std::vector<std::string> dropped() {
    std::vector<std::string> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (Entity* e = entity_of(o); e && e->type_name() == kItemEntityName)
        out.push_back(item_entity::get_item(*e).to_string());
    std::sort(out.begin(), out.end());
    return out;
  }

  TestServer ts;

private:
  void register_nodes() {
    ItemRegistry& items = ts.api().items();
    auto node = [&items](const std::string& name, auto&& setup) {
      ItemDef d;
      d.name = name;
      setup(d);
      items.register_node(d);
    };
    node("test:stone", [](ItemDef& d) { d.groups = {{"opaque", 1}, {"cracky", 3}}; });
    node("test:glass", [](ItemDef& d) { d.drawtype = DrawType::glasslike; });
    node("test:grass", [](ItemDef& d) { d.drawtype = DrawType::plantlike; d.walkable = false; });
    node("test:water", [](ItemDef& d) {
      d.drawtype = DrawType::liquid;
      d.walkable = false;
      d.groups = {{"water", 3}, {"liquid", 3}};
    });
    node("test:lava", [](ItemDef& d) {
      d.drawtype = DrawType::liquid;
      d.walkable = false;
      d.damage_per_second = 4;
      d.groups = {{"lava", 3}, {"liquid", 2}};
    });
    node("vkt_fire:fire", [](ItemDef& d) {
      d.drawtype = DrawType::firelike;
      d.walkable = false;
      d.damage_per_second = 4;
    });
    node("test:thorns", [](ItemDef& d) {
      d.drawtype = DrawType::plantlike;
      d.walkable = false;
      d.damage_per_second = 2;
    });
    ItemDef meat;
    meat.name = "test:beef";
    items.register_craftitem(meat);
    meat.name = "test:cooked_beef";
    items.register_craftitem(meat);
    meat.name = "test:leather";
    items.register_craftitem(meat);
    ts.api().crafts().add(CraftRecipe::cooking("test:cooked_beef", "test:beef"));
  }
};

} // namespace vk::test
