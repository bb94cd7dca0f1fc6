/*
 * Builds a server per test and, in the constructor, the items, floor and players that a death
 * needs. A test then fills a player's lists, kills the player and reads the outcome from the node,
 * its metadata, the dropped entities, the log or the chat events. Helpers that return a reference
 * dereference what they look up, so the list or metadata asked for must exist.
 */
#pragma once
// The bones module in a small loaded world with a stone floor at y = -1 and
// two players: "ann", who dies, and "bob", a stranger to her bones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "support/test_server.h"

namespace vk::test {

// Settings go in here because some are read once at load; setting them on a running server would
// be too late for those.
inline TestServerOptions bones_options(std::vector<std::pair<std::string, std::string>> settings = {},
                                       std::string world_dir = "") {
  settings.push_back({"mg_name", "singlenode"});
  return TestServerOptions{.modules = std::vector<std::string>{"vkt_init", "default", "crafting", "creative", "bones"},
                           .settings = std::move(settings),
                           .world_dir = std::move(world_dir)};
}

class BonesWorld : public ::testing::Test {
public:
  explicit BonesWorld(TestServerOptions options = bones_options()) : server(std::move(options)), world(server.api().world()) {
    // More names than the largest fill of 40 uses, so tests can take item40 and item41 as filler
    // that merges with no carried stack.
    for (int i = 0; i < 48; ++i) {
      ItemDef d;
      d.name = "test:item" + std::to_string(i);
      d.type = ItemType::craft;
      server.engine().items.register_craftitem(d);
    }
    // The area is loaded before nodes are set in it and before the players join.
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    for (int z = -8; z <= 8; ++z)
      for (int x = -8; x <= 8; ++x) world.set_node({x, -1, z}, Node{"default:stone"});
    ann = join("ann", {0, 0, 0});
    bob = join("bob", {1, 0, -2});
  }
  PlayerPtr join(const std::string& name, Vec3d pos) {
    PlayerPtr p = server.api().players().join(name);
    p->set_pos(pos);
    return p;
  }
  InventoryList& list(Player& p, const std::string& name) { return *p.inventory().list(name); }
  // `count` distinct stacks over main, then craft.
  void fill(Player& p, int count) {
    for (int i = 0; i < count; ++i) {
      // Index 35 is the last main slot; 36 becomes craft slot 0 and 39 becomes craft slot 3.
      InventoryList& l = i < 36 ? list(p, "main") : list(p, "craft");
      l.set(i < 36 ? i : i - 36, ItemStack("test:item" + std::to_string(i), 2));
    }
  }
  int stacks_in(Player& p) {
    int n = 0;
    for (const char* l : {"main", "craft"})
      for (const auto& s : list(p, l).stacks()) n += !s.empty();
    return n;
  }
  void die(Player& p) { server.api().players().set_hp(p, 0); }
  std::string at(Pos p) const { return world.get_node(p).name; }
  const NodeMeta& meta(Pos p) const { return *world.find_meta(p); }
  InventoryList& bones(Pos p) { return *world.meta_for_write(p)->inventory().list("main"); }
  std::vector<Entity*> dropped_items() {
    std::vector<Entity*> out;
    // Looks only within 30 nodes of the origin, and skips entities that are marked removed but
    // still listed.
    for (const auto& obj : server.engine().entities.objects_in_radius({0, 0, 0}, 30))
      if (Entity* e = entity_of(obj); e && e->def().name == kItemEntityName && !e->removed()) out.push_back(e);
    return out;
  }
  std::vector<std::string> dropped_names() {
    std::vector<std::string> out;
    for (Entity* e : dropped_items()) out.push_back(item_entity::get_item(*e).name());
    return out;
  }
  void protect(std::vector<Pos> cells, std::string owner = "") {
    // True means protected against name. The cells and the owner are captured by value, since the
    // handler outlives this call.
    world.set_protection_handler([cells, owner](const Pos& p, const std::string& name) {
      return name != owner && std::find(cells.begin(), cells.end(), p) != cells.end();
    });
  }
  // Items that remove themselves at once: no dropped item can be made.
  void refuse_dropped_items() {
    // Replaces the item entity's definition on this server, so it affects items dropped after the
    // call.
    EntityDef refusing = item_entity_def();
    refusing.on_activate = [this](Entity& self, const std::string&, double) { server.engine().entities.remove(&self); };
    server.engine().entities.register_entity(refusing);
  }
  std::vector<std::string> chat_to(const std::string& name) {
    std::vector<std::string> out;
    for (const Json& e : server.events)
      if (e.value("event", "") == "chat" && e.value("player", "") == name) out.push_back(e.value("message", ""));
    return out;
  }
  Actions& actions() { return server.api().actions(); }

  // Must stay above world, which is bound to a part of it: members are built in the order of
  // declaration. The players below are released before the server for the same reason.
  TestServer server;
  World& world;
  PlayerPtr ann, bob;
};

} // namespace vk::test
