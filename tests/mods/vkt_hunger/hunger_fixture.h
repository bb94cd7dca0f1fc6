/*
 * Starts a server for a test with an extra module of foods, then feeds players by calling an
 * item's own use handler. start has to run before join, use, hunger or hb, because it creates the
 * server and looks up both tables once the engine has loaded. Meals depend on the wall time, a
 * plain member read through a callback, so a test can pass the gap between two meals by adding to
 * it without stepping the server.
 */
#pragma once
// A server with hudbars, vkt_hunger and a module of test foods that eat
// through the engine's eat handlers, with a wall clock the test sets.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/registry.h"
#include "engine/players/eating.h"
#include "engine/players/player_manager.h"
#include "mods/hudbars/hb.h"
#include "mods/module_list.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "support/test_server.h"

namespace vk::test {

class HungerFixture : public ::testing::Test {
protected:
  std::unique_ptr<TestServer> ts;
  VktHunger* hunger = nullptr;
  Hb* hb = nullptr;
  double wall = 1.8e9;

  // The server is built unstarted so that the wall source and the food module are in place before
  // the modules load.
  void start(std::vector<std::pair<std::string, std::string>> settings = {}, bool with_help = false) {
    ts = std::make_unique<TestServer>(TestServerOptions{.settings = std::move(settings), .start = false});
    // The lambda reads the member on every call, so wall += 2 in a test counts from the next query
    // on.
    ts->engine().clock.set_wall_source([this] { return wall; });
    std::vector<std::string> modules{"hudbars", "vkt_hunger"};
    if (with_help) modules.insert(modules.end(), {"doc", "doc_items"});
    auto list = select_modules(modules);
    // The food module exists only here, so it is appended by hand instead of being selected by
    // name.
    list.push_back({"food", register_foods});
    ts->engine().start(list, load_order_rules());
    hunger = find_vkt_hunger(ts->api());
    hb = find_hb(ts->api());
  }

  PlayerPtr join(const std::string& name) { return ts->api().players().join(name); }
  void set_hp(Player& p, int hp) { ts->api().players().set_hp(p, hp); }

  // Eats through the item's own use handler, as the engine would.
  ItemStack use(Player& p, ItemStack stack, const PointedThing& pointed = PointedThing::nothing()) {
    // The item must be registered and have an on_use handler, as neither is checked; the chest and
    // the bowl have none.
    const ItemDef* def = ts->api().items().find(stack.name());
    return *def->on_use(std::move(stack), &p, pointed);
  }

  static void register_foods(Api& api) {
    Eating& eating = api.eating();
    auto food = [&](const std::string& name, double points, std::string replace = "", Json custom = Json::object(),
                    Groups groups = {}) {
      ItemDef d;
      d.name = name;
      // Takes what follows the first colon: food:bread gives food_bread.png.
      d.inventory_image = "food_" + name.substr(name.find(':') + 1) + ".png";
      d.custom = std::move(custom);
      d.groups = std::move(groups);
      d.on_use = eating.item_eat(points, std::move(replace));
      api.items().register_craftitem(d);
    };
    food("food:bread", 5);
    food("food:steak", 8, "", {{"_vkt_saturation", 12.8}});
    food("food:golden_apple", 4, "", {{"_vkt_saturation", 9.6}}, {{"can_eat_when_full", 1}});
    food("food:rotten", -5);
    food("food:soup", 6, "food:bowl");
    food("food:milk", 0, "", Json::object(), {{"food", 3}});
    // The leading colon registers the item under another module's prefix; tests then name it
    // without the colon, as vkt_mobitems:spider_eye.
    food(":vkt_mobitems:spider_eye", 2);
    food(":vkt_mobitems:rotten_flesh", 4);
    ItemDef bowl;
    bowl.name = "food:bowl";
    bowl.description = "Bowl";
    bowl.custom = {{"_doc_items_hidden", true}}; // shown in the help once revealed
    api.items().register_craftitem(bowl);
    ItemDef chest;
    chest.name = "food:chest";
    chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack, const PointedThing&) {
      return ItemStack("food:bowl", 9);
    };
    api.items().register_node(chest);
    ItemDef block;
    block.name = "food:bowl_block";
    api.items().register_node(block);
    ItemDef broken;
    broken.name = "food:broken";
    broken.on_use = eating.item_eat(std::nullopt);
    api.items().register_craftitem(broken);
  }
};

} // namespace vk::test
