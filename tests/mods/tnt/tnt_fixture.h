#pragma once
// The base blocks, the base fire and TNT over an empty world (air from -32
// to 47 on each axis), with the player "sam" far from the blasts, helpers
// to build, light and count, and a test entity that answers blasts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/tnt/tnt_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions tnt_options(std::vector<std::pair<std::string, std::string>> settings = {},
                                     std::string world_dir = "") {
  settings.insert(settings.begin(), {{"enable_tnt", "true"}, {"enable_fire", "true"}});
  settings.emplace_back("mg_name", "singlenode");
  return {.modules = std::vector<std::string>{"default", "tabdeck", "creative", "fire", "tnt"},
          .settings = std::move(settings),
          .world_dir = std::move(world_dir)};
}

inline std::string xyz(const Pos& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

class TntTest : public ::testing::Test {
protected:
  explicit TntTest(TestServerOptions options = tnt_options()) : ts(std::move(options)) {
    ts.cmd("emerge -32,-32,-32 47,47,47");
    ts.cmd("join sam");
    ts.cmd("pos sam 40.5,40,40.5");
    ts.step(0.1); // the node table is built after loading
  }

  World& world() { return ts.api().world(); }
  TntTable& tnt() { return *ts.api().modules().table<TntTable>("tnt"); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name) { world().set_node(p, Node{name}); }
  // Fills the box in one write, nothing constructed.
  void fill(const Pos& a, const Pos& b, const std::string& name) {
    VoxelBuffer v = world().read_area(a, b);
    std::fill(v.content.begin(), v.content.end(), ts.api().items().content_id(name));
    world().write_area(v);
  }
  // An explosion of the game's TNT (radius 3 by default).
  int boom(const Pos& p) { return tnt().boom(to_real(p), tnt().kinds["tnt:tnt"]); }
  int count_in(const Pos& a, const Pos& b, const std::string& name) {
    return int(world().find_nodes_in_area(a, b, {name}).positions.size());
  }
  // The log lines that hold the fragment.
  std::vector<std::string> log_lines(const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& [level, text] : ts.log.lines)
      if (text.find(fragment) != std::string::npos) out.push_back(text);
    return out;
  }
  // Dropped items near a point, by item name (counts summed).
  std::map<std::string, int> items_near(const Vec3d& c, double r) {
    std::map<std::string, int> out;
    for (const auto& obj : ts.api().objects().objects_in_radius(c, r)) {
      if (obj->type_name() != "__builtin:item") continue;
      const ItemStack s = item_entity::get_item(*dynamic_cast<Entity*>(obj.get()));
      out[s.name()] += s.count();
    }
    return out;
  }
  // Registers "test:target", an entity whose blast answer the test chooses;
  // a null answer leaves it without a blast operation.
  void register_target(std::function<BlastResult(Entity&, double)> answer) {
    EntityDef def;
    def.name = "test:target";
    def.initial_properties.physical = false;
    def.on_blast = std::move(answer);
    ts.api().objects().register_entity(std::move(def));
  }

  TestServer ts;
};

} // namespace vk::test
